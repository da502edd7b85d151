/*
 * Holds the one table of the eleven user fields, with two lookups over it. pickLists filters that
 * table once, and findUserField searches it by number. Both return references or pointers into
 * function-local statics that are built on first call, so what they return stays valid for the
 * rest of the program's run.
 */
#include "common/userfields.h"

#include "common/codes.h"

namespace common {

namespace {

using L = QLatin1StringView;
namespace pf = pickflag;

}  // namespace

// Built once on first call and kept in number order, which pickLists inherits. Each entry follows
// UserField's member order. Field 10 gives empty names for its list, its dataset and its screen,
// and a list width of 0, and hasPickList tests exactly that emptiness. Field 11 holds 15
// characters on the bill but only 10 in its list.
const QVector<UserField>& userFields() {
    static const QVector<UserField> fields{
        {1, L("ecustorder"), L("HCustOrderNo"), 30, L("yCustOrderLabel"), L("ypCustOrderLabel"), pf::kUser01,
         L("USER01"), L("user01"), 30, L("dbuser01"), L("Tfmmntuser01")},
        {2, L("eourorder"), L("HOurOrderNo"), 30, L("yOurOrderLabel"), L("ypOurOrderLabel"), pf::kUser02, L("USER02"),
         L("user02"), 30, L("dbuser02"), L("Tfmmntuser02")},
        {3, L("eShipperPer"), L("HShipperPer"), 30, L("yPerLabel"), L("ypPerLabel"), pf::kUser03, L("USER03"),
         L("user03"), 30, L("dbuser03"), L("Tfmmntuser03")},
        {4, L("eCarrierNo"), L("HCarrierNo"), 10, L("yCarrierLabel"), L("ypCarrierLabel"), pf::kUser04, L("USER04"),
         L("user04"), 10, L("dbuser04"), L("Tfmmntuser04")},
        {5, L("eTrailerNo"), L("HTrailerNo"), 20, L("yTrailerLabel"), L("ypTrailerLabel"), pf::kUser05, L("USER05"),
         L("user05"), 20, L("dbuser05"), L("Tfmmntuser05")},
        {6, L("eSeal"), L("HSeal"), 20, L("ySealLabel"), L("ypSealLabel"), pf::kUser06, L("USER06"), L("user06"), 20,
         L("dbuser06"), L("Tfmmntuser06")},
        {7, L("eDept"), L("HDept"), 20, L("yDept"), L("ypDept"), pf::kUser07, L("USER07"), L("user07"), 20,
         L("dbuser07"), L("Tfmmntuser07")},
        {8, L("eDOTHazRegNo"), L("HHazmatRegNo"), 20, L("yDOTHazLabel"), L("ypDOTHazLabel"), pf::kUser08, L("USER08"),
         L("user08"), 20, L("dbuser08"), L("Tfmmntuser08")},
        {9, L("eroute"), L("HRoute"), 100, L("yRoute"), L("ypRoute"), pf::kUser09, L("USER09"), L("user09"), 100,
         L("dbuser09"), L("Tfmmntuser09")},
        {10, L("eSpecInst"), L("HSpecIns"), 100, L("ySpecInst"), L("ypSpecInst"), L(), L(), L(), 0, L(), L()},
        {11, L("eTotalQty"), L("DTQty"), 15, L("yLabel3"), L("ypLabel3"), pf::kUser11, L("USER11"), L("user11"), 10,
         L("dbuser11"), L("Tfmmntuser11")},
    };
    return fields;
}

// Copies, in order, every entry that names a table into a second static on first call; with the
// table above that is all but field 10, so ten entries.
const QVector<UserField>& pickLists() {
    static const QVector<UserField> lists = [] {
        QVector<UserField> withList;
        for (const UserField& f : userFields())
            if (f.hasPickList()) withList << f;
        return withList;
    }();
    return lists;
}

// A linear search over the eleven entries; the pointer returned points into the static vector, so
// it stays valid. Any number outside 1 to 11, for example 0 or 12, gives nullptr.
const UserField* findUserField(int number) {
    for (const UserField& f : userFields())
        if (f.number == number) return &f;
    return nullptr;
}

}  // namespace common
