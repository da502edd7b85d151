/*
 * Builds the restrictions of each user level as two hashes of ControlState keyed by object name.
 * forLevel picks prcUser, prcLimited or prcView by the level code and gives the administrator an
 * empty set; each of the three starts from restrictedBase and adds to it. The helpers write
 * through QHash::operator[], so a name not yet in a hash gets a default ControlState before one
 * field changes, and later calls on the same name change only their own field: a name both hidden
 * and disabled keeps both.
 */
#include "ladex/billentry/userlevels.h"

#include "common/codes.h"

#include <initializer_list>

namespace ladex {

namespace {

using Names = std::initializer_list<const char*>;

// Only visible changes; a name listed twice is written twice with the same result.
void hide(QHash<QString, ControlState>& states, Names names) {
    for (const char* name : names) states[QString::fromLatin1(name)].visible = false;
}

// Only enabled changes; other fields of an existing entry keep what earlier calls set.
void disable(QHash<QString, ControlState>& states, Names names) {
    for (const char* name : names) states[QString::fromLatin1(name)].enabled = false;
}

// Only readOnly changes, so a control listed here can still be visible and enabled.
void makeReadOnly(QHash<QString, ControlState>& states, Names names) {
    for (const char* name : names) states[QString::fromLatin1(name)].readOnly = true;
}

// What every restricted level loses: data-folder maintenance, shippers, users, setup and updates.
LevelRestrictions restrictedBase() {
    // Every restricted level starts here, so a name hidden in this set cannot be shown again by
    // the per-level functions, which only add.
    LevelRestrictions r;
    hide(r.menuItems, {"ImportExport1", "Restore1", "Purge1", "Purge1Sep", "ChangeShipper1", "mntUsers", "mntUsersSep",
                       "TBItem3", "Setup2", "CheckforUpdates1"});
    hide(r.controls, {"lblChangeShipper"});
    return r;
}

// "U" and "L" may reset a printed bill's status only when the system allows it.
void statusReset(LevelRestrictions& r, bool qflag36) {
    // An entry is written whatever the flag is, with visible equal to qflag36.
    r.menuItems[QStringLiteral("mnuPrintStatusReset")].visible = qflag36;
}

}  // namespace

LevelRestrictions UserLevels::prcUser(bool qflag36) {
    LevelRestrictions r = restrictedBase();
    statusReset(r, qflag36);
    return r;
}

LevelRestrictions UserLevels::prcLimited(bool qflag36) {
    LevelRestrictions r = restrictedBase();
    statusReset(r, qflag36);
    // "L" keeps everything "U" has, minus the Maintenance menu and the look-ups' Add/Modify
    // buttons.
    hide(r.menuItems, {"Maintenance1"});
    // Only the caption of each look-up's button is set; its other ControlState fields stay at
    // their defaults.
    for (const char* lookUp : {"wwDesc", "wwItem"})
        r.controls[QString::fromLatin1(lookUp)].userButtonCaption = QStringLiteral("N/A");
    return r;
}

LevelRestrictions UserLevels::prcView() {
    LevelRestrictions r = restrictedBase();
    // statusReset is not called here, and mnuPrintStatusReset is hidden outright, so qflag36 makes
    // no difference to "V".
    hide(r.menuItems, {"Backup1", "mnuPrintStatusReset", "Maintenance1", "BatchProcessing1", "Preview1", "Print1",
                       "Edit1", "PrintLabels1", "PrintLabels1Sep", "PrintBlankBOL1", "PrintBlankBOL1Sep"});
    hide(r.controls, {"lblPrintLabels", "lblSendFrtBillto3rdParty", "lblLaunchLoadBill"});
    disable(r.controls, {"btnNew", "btnPrint", "btnBatch"});
    disable(r.controls, {"eDate",        "eShipperName", "eProNo",         "eSCAC",
                         "eCarrierNo",   "eTrailerNo",   "eSeal",          "eConsid",
                         "eConsignedto", "eaddress1",    "eaddress2",      "eaddress3",
                         "eConsContact", "eConsPhone",   "edaddress",      "eDaddress2",
                         "eDaddress3",   "eDaddress4",   "eDelContact",    "eDelPhone",
                         "ecustorder",   "eourorder",    "eDept",          "eShipperPer",
                         "ePrepaid",     "eCODAmount",   "eCODFee",        "eCODPP",
                         "eCODCollect",  "eDOTHazRegNo", "btnSelPlacards", "eDriverSuppliedPlacards",
                         "eFrtCharges",  "btnCOD",       "eSec7",          "eSpecInst",
                         "eroute",       "ebolmessage"});
    // The controls that edit the bill but were left out of the list above: a view-only user
    // changes nothing through them either.
    makeReadOnly(r.controls, {"eShipperSuppliedPlacards", "equotedamount", "ehandlingcharge"});
    // The grid is made read-only rather than disabled, like the three controls above.
    makeReadOnly(r.controls, {"grdDetail"});
    return r;
}

LevelRestrictions UserLevels::forLevel(const QString& userLevel, bool qflag36) {
    if (userLevel == common::level::kUser) return prcUser(qflag36);
    if (userLevel == common::level::kLimited) return prcLimited(qflag36);
    // An empty set: no menu item or control gets an entry at all.
    if (userLevel == common::level::kAdministrator) return {};
    // "V", and a level the users screen never writes, may only look.
    return prcView();
}

// Built on the first call and kept for the program's life, so the returned reference never
// dangles.
const QStringList& UserLevels::hiddenHelpItems() {
    static const QStringList items{QStringLiteral("Help4")};
    return items;
}

}  // namespace ladex
