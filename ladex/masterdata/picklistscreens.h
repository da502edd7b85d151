// The ten pick-list screens (Tfmmntuser01 ... Tfmmntuser09, Tfmmntuser11): one maintenance
// screen per pick list USER01 ... USER09 and USER11, built by the master-screen engine from one
// declaration each. A screen's caption is "Maintain " + the caption of its user field in the
// captions record + " File", read afresh at each opening; the same text heads the grid column and
// labels the edit. A value already in a list with a unique tag is refused with a message that
// says so, and stays in the edit for correction.
#pragma once

#include "ladex/masterdata/masterscreen.h"
#include "ladex/masterdata/screendescription.h"

#include <QString>
#include <QVector>
#include <memory>

namespace ladex {

class TDM;

struct PickListScreenDecl {
    int number;                // 1 ... 9, 11
    const char* captionField;  // the field of lbls that captions the user field
    MasterScreenDecl screen;
};

class PickListScreens {
public:
    // The ten screens in list order.
    static const QVector<PickListScreenDecl>& all();
    // By class name ("Tfmmntuser04") or by list number; nullptr when there is none.
    static const PickListScreenDecl* find(const QString& className);
    static const PickListScreenDecl* find(int number);
    static bool isPickListScreen(const QString& className) { return find(className) != nullptr; }

    // "Maintain " + the caption field of lbls + " File", as the table holds it now.
    static QString caption(TDM& dm, const PickListScreenDecl& decl);
    // What a new value already in a list is told.
    static QString duplicateMessage(const QString& value);

    // The screen of a class name, captioned; std::logic_error for a name that is no pick-list screen.
    static std::unique_ptr<MasterScreen> create(const QString& className, const MasterContext& context,
                                                QWidget* parent);
    // Creates the screen and shows it modally; returns when it has closed.
    static void showModal(const QString& className, const MasterContext& context, QWidget* parent);
    // A Maintenance menu item: the list moves to its first record, then its screen opens modally.
    static void maintain(int number, const MasterContext& context, QWidget* parent);
};

}  // namespace ladex
