// The user fields with a pick list, apart from the window: the nine header fields and the line's
// total quantity, each with its list, its switch in the captions record and its screen. A switch
// is read afresh at each double click and F2, so a change made elsewhere acts at once; the list
// then opens on its first record whatever the field holds. A field takes any value up to the width
// of its bill field, whether the list has it or not.
#pragma once

#include "ladex/masterdata/screendescription.h"

#include <QLatin1StringView>
#include <QString>
#include <QVector>

namespace ladex {

class TDM;

struct PickListField {
    int number;                     // 1 ... 9, 11
    const char* control;            // ecustorder ... eroute, eTotalQty
    const char* field;              // the bill field (BOLH; DTQty of BOLD)
    int width;                      // the most characters the bill field holds
    QLatin1StringView switchField;  // yusedb01 ... of lbls
    TdmDataset list;                // dbuser01 ...
    const char* screenClass;        // Tfmmntuser01 ...
};

class PickListFields {
public:
    explicit PickListFields(TDM& dm);

    // The ten fields in list order.
    static const QVector<PickListField>& all();
    static const PickListField* findControl(const QString& control);
    static const PickListField* find(int number);

    // The switch of a list, as the captions record holds it now.
    bool switchOn(const PickListField& f) const;
    // Double click and F2: with the switch on, the list moves to its first record and true says
    // that the dialog opens; with it off, nothing happens.
    bool prepareDialog(const PickListField& f);
    // Leaving the field: whether its drop-down button shows now (the switch is on). A button shown
    // stays until the display configuration is applied again.
    bool dropDownOnExit(const PickListField& f) const { return switchOn(f); }

private:
    TDM& dm_;
};

}  // namespace ladex
