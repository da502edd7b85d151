// The print dialog's rules without a window: which buttons a showing offers by the switches and
// the mode, the copies, and what the e-mail of the bill changes on the view.
#include "ladex/printing/printsetuprules.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using ladex::PrintSetupFocus;
using ladex::PrintSetupMode;
using ladex::PrintSetupRules;
using ladex::PrintSetupSwitches;
using ladex::PrintSetupView;

// The buttons shown, as the letters P(rint) E(-Mail Bill) F(Print 2 PDF) B(atch Print) S(end Email).
std::string buttons(const PrintSetupView& v) {
    // The letters are added in a fixed order, so each expected string in the table names one exact
    // set of buttons. For example, a view with print and send on gives "PS".
    std::string s;
    if (v.print) s += 'P';
    if (v.email) s += 'E';
    if (v.pdf) s += 'F';
    if (v.batch) s += 'B';
    if (v.send) s += 'S';
    return s;
}

// Each case uses a fresh rules object, so no state leaks between cases. The case may first show
// once in another mode, then shows in its own mode and checks the one view drawn.
TEST(PrintSetupRules, AShowingOffersTheButtonsOfItsSwitchesAndMode) {
    struct Case {
        const char* name;
        // The case table uses four strings and then a stored copy count. "Y" in either of the
        // first two strings pins copies to 1 and disables them. "N" in the third or fourth string
        // hides the e-mail or PDF button, and any other value shows it.
        PrintSetupSwitches switches;
        PrintSetupMode mode;
        std::optional<PrintSetupMode> before;  // the mode of the showing before
        bool emailSetsUp;                      // the e-mail part switches to send mode
        const char* shown;
        int copies;
        // By the table, plain paper allows up to 6 copies. A stored 9 is expected as 6 and a
        // stored 0 as 1, so the stored count is held within 1..6.
        int copiesMax;
        bool copiesEnabled;
        PrintSetupFocus focus;
    };
    using M = PrintSetupMode;
    using F = PrintSetupFocus;
    // If the e-mail part does not set up send mode, the print buttons stay. After a batch showing,
    // e-mail mode shows Batch Print beside Send.
    const Case cases[] = {
        {"plain paper, e-mail and PDF on", {"N", "N", "Y", "Y", 3}, M::Single, {}, false, "PEF", 3, 6, true, F::Print},
        {"e-mail off", {"N", "N", "N", "Y", 3}, M::Single, {}, false, "PF", 3, 6, true, F::Print},
        {"e-mail switch neither Y nor N", {"N", "N", "", "Y", 3}, M::Single, {}, false, "PEF", 3, 6, true, F::Print},
        {"PDF off", {"N", "N", "Y", "N", 3}, M::Single, {}, false, "PE", 3, 6, true, F::Print},
        {"PDF switch empty", {"N", "N", "Y", "", 3}, M::Single, {}, false, "PEF", 3, 6, true, F::Print},
        {"pre-printed forms", {"Y", "N", "Y", "Y", 3}, M::Single, {}, false, "PEF", 1, 1, false, F::Print},
        {"blank forms", {"N", "Y", "Y", "Y", 3}, M::Single, {}, false, "PEF", 1, 1, false, F::Print},
        {"no copies stored", {"N", "N", "Y", "Y", 0}, M::Single, {}, false, "PEF", 1, 6, true, F::Print},
        {"nine copies stored", {"N", "N", "Y", "Y", 9}, M::Single, {}, false, "PEF", 6, 6, true, F::Print},
        {"batch", {"N", "N", "Y", "Y", 3}, M::Batch, {}, false, "B", 3, 6, true, F::None},
        {"batch on pre-printed forms", {"Y", "N", "Y", "Y", 3}, M::Batch, {}, false, "B", 1, 1, false, F::None},
        {"single after batch", {"N", "N", "Y", "Y", 3}, M::Single, M::Batch, false, "PEF", 3, 6, true, F::Print},
        {"e-mail, set up", {"N", "N", "Y", "Y", 3}, M::Email, {}, true, "S", 1, 6, true, F::None},
        {"e-mail, not set up", {"N", "N", "Y", "Y", 3}, M::Email, {}, false, "PEF", 3, 6, true, F::None},
        {"e-mail after batch keeps Batch Print",
         {"N", "N", "Y", "Y", 3},
         M::Email,
         M::Batch,
         true,
         "BS",
         1,
         6,
         true,
         F::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrintSetupRules rules;
        // The earlier showing runs before the listener is attached, so its draw is not counted.
        // Only the mode it leaves behind reaches the showing under test.
        if (c.before) rules.show(c.switches, *c.before);
        int drawn = 0;
        PrintSetupView last;
        rules.setListener([&](const PrintSetupView& v) {
            ++drawn;
            last = v;
        });
        bool emailPartRan = false;
        // The callback calls sendMode from inside the showing, yet the check below still expects
        // exactly one draw. So a mode change made inside the showing must fold into that showing's
        // single draw.
        rules.show(c.switches, c.mode, [&] {
            emailPartRan = true;
            if (c.emailSetsUp) rules.sendMode();
        });
        // The e-mail part must run in Email mode only, and never for Single or Batch.
        EXPECT_EQ(emailPartRan, c.mode == M::Email);
        EXPECT_EQ(drawn, 1);  // the whole showing is drawn once
        EXPECT_EQ(buttons(last), c.shown);
        EXPECT_EQ(last.copies, c.copies);
        EXPECT_EQ(last.copiesMax, c.copiesMax);
        EXPECT_EQ(last.copiesEnabled, c.copiesEnabled);
        EXPECT_EQ(last.focus, c.focus);
        EXPECT_EQ(last.cancelCaption, "Cancel");
        // The send-mode pieces stay hidden in every case, even when send mode was set inside the
        // showing.
        EXPECT_FALSE(last.address || last.addressLabel || last.status || last.blind);
        EXPECT_EQ(rules.mode(), c.mode);
        // Ending always returns the mode to Single, whatever mode the case showed in.
        rules.end();
        EXPECT_EQ(rules.mode(), M::Single);
    }
}

TEST(PrintSetupRules, ASendAndItsEndChangeTheViewAndAShowingPutsItBack) {
    // The PDF switch is "N" and 2 copies are stored, so print mode shows "PE" and copies start at
    // 2.
    const PrintSetupSwitches switches{"N", "N", "Y", "N", 2};
    PrintSetupRules rules;
    PrintSetupView last;
    rules.setListener([&](const PrintSetupView& v) { last = v; });
    rules.show(switches, PrintSetupMode::Single);
    rules.setBlind(true);
    rules.typeCopies(2);
    rules.proposeAddresses({"a@b.example", "c@d.example"}, "a@b.example");
    rules.showAddress(true);
    // Send mode shows only Send and forces copies to 1, even though 2 were typed just before.
    rules.sendMode();
    rules.setCancelCaption(QStringLiteral("Close"));
    rules.setFocus(PrintSetupFocus::Address);
    EXPECT_EQ(buttons(last), "S");
    EXPECT_EQ(last.copies, 1);
    EXPECT_TRUE(last.address && last.addressLabel && last.blind);
    EXPECT_EQ(last.focus, PrintSetupFocus::Address);
    EXPECT_EQ(last.cancelCaption, "Close");
    // The focus moves once: the next change leaves it where it went.
    rules.setStatus(QStringLiteral("Sending Email - Please wait...."));
    // The focus was set once; the status change draws again with the focus back at None.
    EXPECT_EQ(last.focus, PrintSetupFocus::None);
    EXPECT_TRUE(last.status);
    rules.setSending(true);
    // While sending, the Send button is disabled; the next line enables it again.
    EXPECT_FALSE(last.sendEnabled);
    rules.setSending(false);
    rules.typeAddress(QStringLiteral("typed@e.example"));
    // The typed text is read straight from view(), not from the last drawn view.
    EXPECT_EQ(rules.view().addressText, "typed@e.example");
    // Sent: back to print mode, Print 2 PDF as the shipper's switch says.
    rules.printMode(false);
    EXPECT_EQ(buttons(last), "PE");
    EXPECT_FALSE(last.address || last.addressLabel || last.status);
    EXPECT_EQ(last.cancelCaption, "Cancel");
    // The next showing clears the address and the blind shipment and keeps the list.
    rules.show(switches, PrintSetupMode::Single);
    EXPECT_TRUE(last.addressText.isEmpty());
    EXPECT_EQ(last.addresses, QStringList({"a@b.example", "c@d.example"}));
    EXPECT_FALSE(last.blind);
    EXPECT_EQ(last.copies, 2);
}

}  // namespace
