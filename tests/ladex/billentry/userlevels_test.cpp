// What the user levels take away in the main window, over the levels "A", "U", "L" and "V" with
// the status-reset switch qflag36 off and on, and that the display configuration never undoes it.
#include "tests/support/qtprinters.h"
#include "ladex/billentry/userlevels.h"

#include <gtest/gtest.h>

// The file's own names, apart from those of the other tests compiled in its batch.
namespace userlevels_test {

namespace {

using ladex::ControlState;
using ladex::DisplayModel;
using ladex::LevelRestrictions;
using ladex::UserLevels;

// One letter per attribute set: h hidden, s shown, d disabled, r read-only, n "N/A" on the
// look-up's "Add/Modify" button; "-" nothing; "!" anything else.
QString code(const QHash<QString, ControlState>& states, const QString& name) {
    // The letters add up in a fixed order, so an entry that is both hidden and disabled gives
    // "hd". Each table entry expects one letter, so any entry with two attributes set fails the
    // comparison.
    const auto it = states.constFind(name);
    if (it == states.cend()) return QStringLiteral("-");
    const ControlState& s = *it;
    QString c;
    if (s.visible) c += *s.visible ? 's' : 'h';
    // A level only ever disables. An enabled value that is set, even to true, therefore codes as
    // '!'.
    if (s.enabled) c += *s.enabled ? '!' : 'd';
    // Likewise a readOnly value set to false codes as '!', since levels only make controls
    // read-only.
    if (s.readOnly) c += *s.readOnly ? 'r' : '!';
    if (s.userButtonCaption) c += *s.userButtonCaption == QLatin1String("N/A") ? 'n' : '!';
    // Any attribute a level is not expected to touch adds '!'. An entry with only a caption change
    // therefore codes as "!", not "-".
    if (s.caption || s.hint || s.left || s.width || s.maxLength || s.upperCase || s.dropDownVisible) c += '!';
    return c.isEmpty() ? QStringLiteral("-") : c;
}

// The strings in each Row hold one character per level, in the order of kLevels. For example
// "---d" leaves "A", "U" and "L" untouched and disables the control for "V".
struct Row {
    bool menu;  // a menu item, else a control
    const char* name;
    const char* levels;        // "A", "U", "L", "V" with qflag36 off
    const char* levelsWith36;  // the same with qflag36 on; nullptr: as off
};

// The menu rows come first and the control rows follow. "mnuPrintStatusReset" is the only row that
// differs with qflag36: off, it is hidden for "U", "L" and "V"; on, it is shown for "U" and "L"
// and still hidden for "V".
const Row kTable[] = {
    {true, "ImportExport1", "-hhh", nullptr},
    {true, "Restore1", "-hhh", nullptr},
    {true, "Backup1", "---h", nullptr},
    {true, "Purge1", "-hhh", nullptr},
    {true, "Purge1Sep", "-hhh", nullptr},
    {true, "ChangeShipper1", "-hhh", nullptr},
    {true, "mntUsers", "-hhh", nullptr},
    {true, "mntUsersSep", "-hhh", nullptr},
    {true, "TBItem3", "-hhh", nullptr},
    {true, "Setup2", "-hhh", nullptr},
    {true, "CheckforUpdates1", "-hhh", nullptr},
    {true, "mnuPrintStatusReset", "-hhh", "-ssh"},
    {true, "Maintenance1", "--hh", nullptr},
    {true, "BatchProcessing1", "---h", nullptr},
    {true, "Preview1", "---h", nullptr},
    {true, "Print1", "---h", nullptr},
    {true, "Edit1", "---h", nullptr},
    {true, "PrintLabels1", "---h", nullptr},
    {true, "PrintLabels1Sep", "---h", nullptr},
    {true, "PrintBlankBOL1", "---h", nullptr},
    {true, "PrintBlankBOL1Sep", "---h", nullptr},
    {false, "lblChangeShipper", "-hhh", nullptr},
    {false, "wwDesc", "--n-", nullptr},
    {false, "wwItem", "--n-", nullptr},
    {false, "lblPrintLabels", "---h", nullptr},
    {false, "lblSendFrtBillto3rdParty", "---h", nullptr},
    {false, "lblLaunchLoadBill", "---h", nullptr},
    {false, "btnNew", "---d", nullptr},
    {false, "btnPrint", "---d", nullptr},
    {false, "btnBatch", "---d", nullptr},
    {false, "eDate", "---d", nullptr},
    {false, "eShipperName", "---d", nullptr},
    {false, "eProNo", "---d", nullptr},
    {false, "eSCAC", "---d", nullptr},
    {false, "eCarrierNo", "---d", nullptr},
    {false, "eTrailerNo", "---d", nullptr},
    {false, "eSeal", "---d", nullptr},
    {false, "eConsid", "---d", nullptr},
    {false, "eConsignedto", "---d", nullptr},
    {false, "eaddress1", "---d", nullptr},
    {false, "eaddress2", "---d", nullptr},
    {false, "eaddress3", "---d", nullptr},
    {false, "eConsContact", "---d", nullptr},
    {false, "eConsPhone", "---d", nullptr},
    {false, "edaddress", "---d", nullptr},
    {false, "eDaddress2", "---d", nullptr},
    {false, "eDaddress3", "---d", nullptr},
    {false, "eDaddress4", "---d", nullptr},
    {false, "eDelContact", "---d", nullptr},
    {false, "eDelPhone", "---d", nullptr},
    {false, "ecustorder", "---d", nullptr},
    {false, "eourorder", "---d", nullptr},
    {false, "eDept", "---d", nullptr},
    {false, "eShipperPer", "---d", nullptr},
    {false, "ePrepaid", "---d", nullptr},
    {false, "eCODAmount", "---d", nullptr},
    {false, "eCODFee", "---d", nullptr},
    {false, "eCODPP", "---d", nullptr},
    {false, "eCODCollect", "---d", nullptr},
    {false, "eDOTHazRegNo", "---d", nullptr},
    {false, "btnSelPlacards", "---d", nullptr},
    {false, "eDriverSuppliedPlacards", "---d", nullptr},
    {false, "eFrtCharges", "---d", nullptr},
    {false, "btnCOD", "---d", nullptr},
    {false, "eSec7", "---d", nullptr},
    {false, "eSpecInst", "---d", nullptr},
    {false, "eroute", "---d", nullptr},
    {false, "ebolmessage", "---d", nullptr},
    // Bill-editing controls outside the list above: a view-only user changes nothing through them.
    {false, "eShipperSuppliedPlacards", "---r", nullptr},
    {false, "equotedamount", "---r", nullptr},
    {false, "ehandlingcharge", "---r", nullptr},
    {false, "grdDetail", "---r", nullptr},
};

const char* const kLevels[] = {"A", "U", "L", "V"};

// The two flag values times the four levels give eight cases. Each case compares every row and
// then the size of both hashes.
TEST(UserLevels, EachLevelRestrictsExactlyItsItemsAndControls) {
    for (bool qflag36 : {false, true}) {
        for (int level = 0; level < 4; ++level) {
            SCOPED_TRACE(std::string(kLevels[level]) + (qflag36 ? " with qflag36" : ""));
            const LevelRestrictions r = UserLevels::forLevel(kLevels[level], qflag36);
            int menuRows = 0, controlRows = 0;
            for (const Row& row : kTable) {
                // The qflag36 column applies only when the flag is on and the row gives one;
                // otherwise the plain column serves both.
                const char* codes = qflag36 && row.levelsWith36 ? row.levelsWith36 : row.levels;
                // codes[level] picks the level's character. For "V" (index 3) on the row "btnNew"
                // that is 'd'.
                const QString expected(QChar(codes[level]));
                EXPECT_EQ(code(row.menu ? r.menuItems : r.controls, row.name), expected) << row.name;
                // Only rows expected to change are counted. An entry present in the hash with no
                // attribute set still codes as "-", but it raises the hash size above the count,
                // so the size checks below catch it.
                if (expected != "-") ++(row.menu ? menuRows : controlRows);
            }
            // Nothing restricted beyond the table.
            EXPECT_EQ(r.menuItems.size(), menuRows);
            EXPECT_EQ(r.controls.size(), controlRows);
        }
    }
}

// Lowercase "a" and "v" count as unknown just as "X" and "" do. Each falls back to the result of
// prcView(); here that is checked with qflag36 on.
TEST(UserLevels, AnUnknownLevelOnlyLooks) {
    for (const char* level : {"X", "", "a", "v"}) {
        SCOPED_TRACE(level);
        EXPECT_EQ(UserLevels::forLevel(level, true), UserLevels::prcView());
    }
}

// Every switch the display configuration reads, set to one value.
ladex::DisplayInputs allSwitches(const char* value, bool logical, int clientWidth) {
    // Every switch read as text gets the same value ("Y" or "N"). The switches read as true or
    // false get `logical`. So one call sets the whole display configuration at one extreme.
    ladex::DisplayInputs in;
    for (const char* f :
         {"cFlag02",     "cFlag03",       "cFlag04",        "cFlag05",      "cFlag08",    "cFlag09",      "cflag10",
          "cShowPro",    "cShowSCAC",     "cShowCarrierNo", "cShowTrailer", "cShowSeal",  "cShowSec7Sig", "cShowCOD",
          "cShowDOTReg", "cShowPlacards", "cShowFlag1",     "cShowFlag2",   "CShowFlag4", "cShowUM",      "cShowNMFC"})
        in.ctrl.insert(f, value);
    for (const char* f : {"qflag4", "qflag10", "qflag11", "qflag13", "qflag17", "qflag23", "qprtondot"})
        in.sys.insert(f, value);
    for (const char* f : {"qflag34", "qflag35", "qflag39"}) in.sys.insert(f, logical);
    // The names are padded to two digits: 1 gives "yusedb01" and 11 gives "yusedb11"; 10 is not
    // among them.
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11})
        in.lbls.insert(QString("yusedb%1").arg(n, 2, 10, QChar('0')), logical);
    in.clientWidth = clientWidth;
    in.coLogoEmpty = false;
    return in;
}

// An attribute the level sets is left alone by the display configuration, or set to the same.
void expectNoConflict(const QHash<QString, ControlState>& restricted, const QHash<QString, ControlState>& shown) {
    // Only the names the level restricts are checked; entries the display configuration sets on
    // other names are ignored.
    for (auto it = restricted.cbegin(); it != restricted.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        // A name the display configuration never mentions yields a default ControlState through
        // value().
        const ControlState d = shown.value(it.key());
        const ControlState& r = it.value();
        // Unset on either side is no conflict.
        EXPECT_TRUE(!r.visible || !d.visible || d.visible == r.visible);
        EXPECT_TRUE(!r.enabled || !d.enabled || d.enabled == r.enabled);
        EXPECT_TRUE(!r.readOnly || !d.readOnly || d.readOnly == r.readOnly);
        // A caption here conflicts whenever both sides set one, even the same text. The level's
        // "N/A" must be the only caption on that button.
        EXPECT_TRUE(!r.userButtonCaption || !d.userButtonCaption);
    }
}

// The two inputs sit at the extremes: every switch on at a client width of 600, and every switch
// off at 1000. Level "A" is left out because the first test shows it restricts nothing, with or
// without qflag36.
TEST(UserLevels, TheDisplayConfigurationUndoesNoRestriction) {
    const ladex::DisplayState onNarrow = DisplayModel::prcSetDisplay(allSwitches("Y", true, 600), {});
    const ladex::DisplayState offWide = DisplayModel::prcSetDisplay(allSwitches("N", false, 1000), {});
    for (const char* level : {"U", "L", "V"}) {
        for (bool qflag36 : {false, true}) {
            SCOPED_TRACE(std::string(level) + (qflag36 ? " with qflag36" : ""));
            const LevelRestrictions r = UserLevels::forLevel(level, qflag36);
            for (const ladex::DisplayState* s : {&onNarrow, &offWide}) {
                expectNoConflict(r.menuItems, s->menuItems);
                expectNoConflict(r.controls, s->controls);
            }
        }
    }
}

}  // namespace

}  // namespace userlevels_test
