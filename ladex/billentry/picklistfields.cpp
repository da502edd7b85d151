#include "ladex/billentry/picklistfields.h"

#include "common/codes.h"
#include "ladex/startup/tdm.h"
#include "platform/tables/dataset.h"

namespace ladex {

namespace pf = common::pickflag;

PickListFields::PickListFields(TDM& dm) : dm_(dm) {}

const QVector<PickListField>& PickListFields::all() {
    static const QVector<PickListField> fields{
        {1, "ecustorder", "HCustOrderNo", 30, pf::kUser01, &TDM::dbuser01, "Tfmmntuser01"},
        {2, "eourorder", "HOurOrderNo", 30, pf::kUser02, &TDM::dbuser02, "Tfmmntuser02"},
        {3, "eShipperPer", "HShipperPer", 30, pf::kUser03, &TDM::dbuser03, "Tfmmntuser03"},
        {4, "eCarrierNo", "HCarrierNo", 10, pf::kUser04, &TDM::dbuser04, "Tfmmntuser04"},
        {5, "eTrailerNo", "HTrailerNo", 20, pf::kUser05, &TDM::dbuser05, "Tfmmntuser05"},
        {6, "eSeal", "HSeal", 20, pf::kUser06, &TDM::dbuser06, "Tfmmntuser06"},
        {7, "eDept", "HDept", 20, pf::kUser07, &TDM::dbuser07, "Tfmmntuser07"},
        {8, "eDOTHazRegNo", "HHazmatRegNo", 20, pf::kUser08, &TDM::dbuser08, "Tfmmntuser08"},
        {9, "eroute", "HRoute", 100, pf::kUser09, &TDM::dbuser09, "Tfmmntuser09"},
        {11, "eTotalQty", "DTQty", 15, pf::kUser11, &TDM::dbuser11, "Tfmmntuser11"},
    };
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
    tables::Dataset& list = dm_.*f.list;
    if (!list.isOpen()) list.open();
    list.first();
    return true;
}

}  // namespace ladex
