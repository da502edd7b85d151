/*
 * Builds the table of pick-list fields once from the common user field list, pairing each field
 * with its TDM list dataset. Before any dialog or drop-down acts, the field's switch is read from
 * the captions dataset.
 */
#include "ladex/billentry/picklistfields.h"

#include "common/userfields.h"
#include "ladex/startup/tdm.h"
#include "platform/tables/dataset.h"

namespace ladex {

PickListFields::PickListFields(TDM& dm) : dm_(dm) {}

const QVector<PickListField>& PickListFields::all() {
    // Built on the first call and kept for the program's run; find and findControl search it in
    // order and return nullptr for an unknown number or name.
    static const QVector<PickListField> fields = [] {
        QVector<PickListField> all;
        for (const common::UserField& f : common::pickLists())
            all.push_back({f.number, f.control.data(), f.field.data(), f.width, f.switchField, TDM::userList(f.number),
                           f.screen.data()});
        return all;
    }();
    return fields;
}

const PickListField* PickListFields::findControl(const QString& control) {
    for (const PickListField& f : all())
        if (control == QLatin1String(f.control)) return &f;
    return nullptr;
}

const PickListField* PickListFields::find(int number) {
    for (const PickListField& f : all())
        if (f.number == number) return &f;
    return nullptr;
}

bool PickListFields::switchOn(const PickListField& f) const {
    tables::Dataset& lbls = dm_.dblbls;
    if (!lbls.isOpen()) return false;
    // The options screen or another workstation may have switched it since.
    if (lbls.state() == tables::Dataset::State::Browse) {
        if (lbls.bookmark() == 0)
            lbls.first();
        else
            lbls.refresh();
    }
    return lbls.bookmark() != 0 && lbls.asBool(f.switchField);
}

bool PickListFields::prepareDialog(const PickListField& f) {
    if (!switchOn(f)) return false;
    // The list is a pointer to a TDM dataset member and is opened on demand.
    tables::Dataset& list = dm_.*f.list;
    if (!list.isOpen()) list.open();
    list.first();
    return true;
}

}  // namespace ladex
