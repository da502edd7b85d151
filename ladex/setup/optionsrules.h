// The options screen as data and its decisions without a window: the four pages with their
// controls, the rules that show, hide and re-caption rows from the
// switches and the captions record, the clicks that tie switches together, Close and the reset of
// the custom field names.
#pragma once

#include "common/switchrules.h"
#include "platform/ui/formbuilder.h"

#include <QHash>
#include <QString>
#include <QVector>

namespace ui {
class MessageService;
}

namespace ladex {

class TDM;

// An options page: its controls, each bound to a field of the shipper, system, captions or
// mandatory-fields record ("dbctrl", "dbsys", "dblbls", "dbman"). A switch is a check box or a
// No/Yes list as the switch table says for its field; on Field Settings the column is 0 for the
// displayed caption, 1 the printed one and 2 the pick-list switch.
struct OptionPage {
    const char* name;
    const char* caption;
    const char* heading;
    QVector<ui::ControlDecl> controls;
};

const QVector<OptionPage>& optionPages();
// A control by its name; nullptr when there is none.
const ui::ControlDecl* findOptionControl(const QString& name);
// Whether a control edits a caption of the captions record.
bool isCaptionEdit(const ui::ControlDecl& control);

// The screen's look from the records: which rows show, their captions and hints.
struct OptionsLook {
    QHash<QString, bool> visible;  // rows not named keep their visibility
    QHash<QString, QString> captions;
    QHash<QString, QString> hints;
};

class OptionsRules {
public:
    OptionsRules(TDM& dm, ui::MessageService& messages);

    static const QString kChangesAfterRestart;
    static const QString kHeading;
    static const QString kResetQuestion;

    // The show rules, run when the screen is shown.
    OptionsLook look() const;
    // The row whose visibility follows the detail-charges box, shown or hidden at once.
    static QStringList detailChargeDependents();

    // A check box of the shipper or system record was clicked: the interlocks, the records
    // posted at once, the refusal shown. A table error is shown, and a record the click could not
    // store shows what is stored.
    void boxClicked(const QString& field, bool ticked);
    // Leaving the "Use Blank Forms" list: whether the margin row shows (and takes the focus).
    bool marginShown() const;

    // Close: the detail-charges rule, then the shipper, captions, system and mandatory-field
    // records posted. A table error is shown and false returned: the screen stays open.
    bool close();

    // The custom field names back to their defaults, after the question. Whether it reset.
    bool resetFieldNames();
    // The 21 captions the reset writes, as (field, value).
    static const QVector<QPair<const char*, const char*>>& resetValues();

    // Posts a pending change of the captions record (any key in a Field Settings edit); a table
    // error is shown. Whether nothing is left pending.
    bool postCaptions();

private:
    TDM& dm_;
    ui::MessageService& messages_;
};

}  // namespace ladex
