// The rules of the maintenance screens without their windows: whole numbers to every digit, the
// web addresses the carrier's web field opens, the description screen's switches, the special-
// instruction code of a consignee, and Remove All of the carriers, also while a second program
// holds the carrier file open.
#include "tests/ladex/masterdata/masterfolder.h"
#include "ladex/masterdata/descriptionlayout.h"
#include "ladex/masterdata/masterrules.h"
#include "platform/tables/tableerror.h"
#include "platform/ui/messageservice.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <limits>

namespace {

using ladex::MasterRules;

// Tests MasterRules and DescriptionLayout in two groups: pure functions checked case by case, and
// rules run against the seeded master folder. Parsing whole numbers and web addresses returns an
// empty optional on refusal, and the layout maps five switch values to field widths and
// visibility. The folder tests cover the questions asked before deleting, Remove All of the
// carriers, the special-instruction lookup and how a refused post is reported. One test starts a
// probe process that holds the carrier file and waits for its holding line before acting.
TEST(WholeNumber, EveryDigitKeptAndNothingElseTaken) {
    struct Case {
        const char* text;
        bool ok;
        qint64 value;
        bool null;
    };
    // Spaces around the number and thousands separators are accepted, and empty text is a valid
    // null rather than zero. A value past the 64-bit range, a letter or a decimal point makes the
    // text refused.
    const Case cases[] = {
        {"1234567890123456789", true, 1234567890123456789LL, false},
        {"9223372036854775807", true, std::numeric_limits<qint64>::max(), false},
        {"-9223372036854775808", true, std::numeric_limits<qint64>::min(), false},
        {" 1,234 ", true, 1234, false},
        {"", true, 0, true},
        {"9223372036854775808", false, 0, false},
        {"99999999999999999999", false, 0, false},
        {"12AB", false, 0, false},
        {"1.5", false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<QVariant> v = MasterRules::wholeNumber(QString::fromLatin1(c.text));
        ASSERT_EQ(v.has_value(), c.ok);
        if (!c.ok) continue;
        // Empty text gives a null QVariant, distinct from a stored 0.
        EXPECT_EQ(v->isNull(), c.null);
        if (!c.null) {
            EXPECT_EQ(v->toLongLong(), c.value);
        }
    }
}

TEST(WebAddress, OnlyHttpAndHttpsAreOpened) {
    struct Case {
        const char* text;
        const char* opened;  // nullptr: refused
    };
    const Case cases[] = {
        {"www.example.com", "http://www.example.com"},
        {"example.com:8080/track", "http://example.com:8080/track"},
        {"https://carrier.example/track?p=1", "https://carrier.example/track?p=1"},
        {"HTTP://CARRIER.EXAMPLE", "http://carrier.example"},
        {"ftp://carrier.example", nullptr},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"mailto:desk@carrier.example", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QString reason;
        const std::optional<QUrl> url = MasterRules::webAddress(QString::fromLatin1(c.text), &reason);
        if (c.opened) {
            ASSERT_TRUE(url.has_value()) << reason.toStdString();
            EXPECT_EQ(url->toString(), QString::fromLatin1(c.opened));
        } else {
            EXPECT_FALSE(url.has_value());
            EXPECT_FALSE(reason.isEmpty());
        }
    }
}

TEST(DescriptionLayout, TheSwitchesInTheirOrder) {
    using ladex::DescriptionLayout;
    struct Case {
        const char* twoUnits;
        const char* hazmat;
        QVariant productIds;
        const char* capitalize;
        const char* nmfc;
        bool unit2, unit2Label, hm, upper;
        int desc, desc2, prodId;
        bool nmfcShown, hmInNmfcPlace;
    };
    const QVariant none;
    // Only an exact upper-case Y or N counts: in the second row 'y' and 'n' give the same layout
    // as empty text. A null product-ID switch acts like false.
    const Case cases[] = {
        // Neither "Y" nor "N" anywhere: as designed.
        {"", "", none, "", "", false, true, true, true, 75, 75, 20, true, false},
        {"?", "x", none, "y", "n", false, true, true, true, 75, 75, 20, true, false},
        {"Y", "Y", false, "Y", "Y", true, true, true, true, 75, 75, 20, true, false},
        {"N", "N", true, "N", "Y", false, false, false, false, 60, 60, 15, true, false},
        {"Y", "Y", true, "Y", "N", true, true, true, true, 60, 60, 20, false, true},
        {"", "", true, "", "", false, true, true, true, 60, 60, 15, true, false},
        {"N", "Y", false, "N", "N", false, false, true, false, 75, 75, 20, false, true},
    };
    // Traced from the rows, product IDs cut both descriptions from 75 to 60, and the product ID
    // from 20 to 15 unless NMFC is N. NMFC at N hides the NMFC field and puts hazmat in its place.
    // An N for two units, hazmat or capitalize turns off the unit-2 label, the hazmat field or
    // upper case.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.twoUnits) + "/" + c.hazmat + "/" + c.productIds.toString().toStdString() + "/" +
                     c.capitalize + "/" + c.nmfc);
        const DescriptionLayout l =
            DescriptionLayout::adapt({QString::fromLatin1(c.twoUnits), QString::fromLatin1(c.hazmat), c.productIds,
                                      QString::fromLatin1(c.capitalize), QString::fromLatin1(c.nmfc)});
        EXPECT_EQ(l.unit2Shown, c.unit2);
        EXPECT_EQ(l.unit2LabelShown, c.unit2Label);
        EXPECT_EQ(l.hazmatShown, c.hm);
        EXPECT_EQ(l.descriptionsUpperCase, c.upper);
        EXPECT_EQ(l.descriptionLength, c.desc);
        EXPECT_EQ(l.description2Length, c.desc2);
        EXPECT_EQ(l.productIdLength, c.prodId);
        EXPECT_EQ(l.nmfcShown, c.nmfcShown);
        EXPECT_EQ(l.hazmatInNmfcPlace, c.hmInNmfcPlace);
    }
}

class MasterRulesOnFolder : public testsupport::MasterFolder {
protected:
    MasterRules rulesOf(const char* className) {
        // rulesOf builds the rules for one screen's declaration over the fixture's data module and
        // scripted messages; findMasterScreen must know the class name.
        return MasterRules(*ladex::findMasterScreen(QString::fromLatin1(className)), dm, messages);
    }
    void addCarrier(const char* name) { add(dm.dbCarrier, {{"ACarrier", name}}); }
};

TEST_F(MasterRulesOnFolder, AnExactInstructionCodeBecomesItsDescription) {
    // FRAGX shares FRAG's beginning, so only an exact code match may pick a description.
    add(dm.dbSI, {{"SICode", "FRAG"}, {"SIDesc", "FRAGILE - HANDLE WITH CARE"}});
    add(dm.dbSI, {{"SICode", "FRAGX"}, {"SIDesc", "EXTRA FRAGILE"}});
    MasterRules rules = rulesOf("Tfmmntconsignment");
    struct Case {
        const char* typed;
        const char* stored;
        bool replaced;
    };
    const Case cases[] = {
        {"FRAG", "FRAGILE - HANDLE WITH CARE", true},
        {"FRAGILE - HANDLE WITH CARE", "FRAGILE - HANDLE WITH CARE", false},
        {"FRA", "FRA", false},  // a code's beginning is no code
        {"NOSUCH", "NOSUCH", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dm.dbConsigned.append();
        dm.dbConsigned.setValue("BConsigned", QStringLiteral("CONS %1").arg(c.typed));
        dm.dbConsigned.setValue("BSpecInst", c.typed);
        // When the code is replaced, the exit saves the record itself; otherwise the test posts it
        // so the stored value can be read back.
        EXPECT_EQ(rules.specialInstructionExit(QString::fromLatin1(c.typed)), c.replaced);
        if (c.replaced) {
            EXPECT_EQ(dm.dbConsigned.state(), tables::Dataset::State::Browse);  // saved
        } else {
            dm.dbConsigned.post();
        }
        // As stored in the file.
        tables::Dataset check(dm.AdsConnection1, "cons");
        check.open();
        ASSERT_TRUE(check.locate({"BConsigned"}, {QStringLiteral("CONS %1").arg(c.typed)}));
        EXPECT_EQ(check.asString("BSpecInst"), QString::fromLatin1(c.stored));
    }
}

TEST_F(MasterRulesOnFolder, DeleteOfAnyDatasetAsksAndDeletesOnlyOnYes) {
    // The users keep a table of their own, not a maintenance screen's: the same question and delete.
    openSetupDatasets();
    add(dm.dbflpw, {{"UNAME", "TEMP"}, {"ULVL", "U"}});
    add(dm.dbflpw, {{"UNAME", "TEMP2"}, {"ULVL", "U"}});
    struct Case {
        ui::Button answer;
        bool deleted;
    };
    // Cancel runs first and Yes second, both against the same TEMP record, so the cancelled case
    // leaves the record for the second.
    for (const Case& c : {Case{ui::Button::Cancel, false}, Case{ui::Button::Yes, true}}) {
        SCOPED_TRACE(int(c.answer));
        ASSERT_TRUE(dm.dbflpw.locate({"UNAME"}, {"TEMP"}));
        const qint64 before = dm.dbflpw.recordCount();
        const std::size_t shown = messages.shown().size();
        // The scripted service answers the next question with this button.
        messages.answer(c.answer);
        EXPECT_EQ(MasterRules::deleteRecord(dm.dbflpw, messages), c.deleted);
        EXPECT_EQ(dm.dbflpw.recordCount(), c.deleted ? before - 1 : before);
        EXPECT_EQ(dm.dbflpw.locate({"UNAME"}, {"TEMP"}), !c.deleted);
        ASSERT_EQ(messages.shown().size(), shown + 1);
        EXPECT_EQ(messages.shown().back().text, MasterRules::deleteQuestion());
        EXPECT_EQ(messages.shown().back().type, ui::MessageType::Warning);
        EXPECT_EQ(messages.shown().back().buttons, ui::Button::Yes | ui::Button::Cancel);
    }
    EXPECT_TRUE(dm.dbflpw.locate({"UNAME"}, {"TEMP2"})) << "only the current record goes";
}

TEST_F(MasterRulesOnFolder, RemoveAllAsksAndEmptiesTheCarrierFile) {
    addCarrier("FIRST FREIGHT");
    addCarrier("SECOND FREIGHT");
    const qint64 before = dm.dbCarrier.recordCount();
    ASSERT_GE(before, 2);
    MasterRules rules = rulesOf("TfmMntShipper");

    // No declines without touching the file; this question offers Yes and No, unlike the delete
    // question's Yes and Cancel.
    messages.answer(ui::Button::No);
    EXPECT_FALSE(rules.removeAllCarriers());
    EXPECT_EQ(dm.dbCarrier.recordCount(), before);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, MasterRules::removeAllQuestion());
    EXPECT_EQ(messages.shown()[0].type, ui::MessageType::Warning);
    EXPECT_EQ(messages.shown()[0].buttons, ui::Button::Yes | ui::Button::No);

    messages.answer(ui::Button::Yes);
    EXPECT_TRUE(rules.removeAllCarriers());
    EXPECT_TRUE(dm.dbCarrier.isOpen());
    // After the file is emptied, the dataset ends open and not held exclusively.
    EXPECT_FALSE(dm.dbCarrier.exclusive());
    EXPECT_EQ(dm.dbCarrier.recordCount(), 0);
    // countRecords reads the file in the folder itself, so the zero is the file's count, not just
    // the dataset's view.
    EXPECT_EQ(tables::countRecords(dir.path(), "CARR"), 0);
    // Again on the empty file: still empty and open.
    messages.answer(ui::Button::Yes);
    EXPECT_TRUE(rules.removeAllCarriers());
    EXPECT_TRUE(dm.dbCarrier.isOpen());
    EXPECT_EQ(dm.dbCarrier.recordCount(), 0);
    // The three shown messages are the three questions: neither run reported an error, not even
    // the one on the empty file.
    EXPECT_EQ(messages.shown().size(), 3u);  // only the questions
}

TEST_F(MasterRulesOnFolder, RemoveAllWhileAnotherProgramHoldsTheCarriersRemovesNothing) {
    addCarrier("FIRST FREIGHT");
    const qint64 before = dm.dbCarrier.recordCount();
    QProcess holder;
    // The probe opens the carrier file in the same folder and prints holding once it has it.
    holder.start(QStringLiteral(CARRIERHOLD_PROBE), {dir.path()});
    ASSERT_TRUE(holder.waitForStarted());
    ASSERT_TRUE(holder.waitForReadyRead(20000)) << holder.readAllStandardError().toStdString();
    ASSERT_EQ(holder.readLine().trimmed(), "holding");

    MasterRules rules = rulesOf("TfmMntShipper");
    messages.answer(ui::Button::Yes);
    EXPECT_FALSE(rules.removeAllCarriers());
    // The messages are the question and one error, and the file in the folder still holds every
    // record.
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(messages.shown()[1].type, ui::MessageType::Error);
    EXPECT_EQ(tables::countRecords(dir.path(), "CARR"), before);
    // This workstation's carriers stay usable.
    ASSERT_TRUE(dm.dbCarrier.isOpen());
    EXPECT_EQ(dm.dbCarrier.recordCount(), before);
    // Adding a record after the refusal shows the dataset was not left closed or locked for this
    // workstation.
    addCarrier("THIRD FREIGHT");
    EXPECT_EQ(dm.dbCarrier.recordCount(), before + 1);

    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(20000));
    EXPECT_EQ(holder.exitCode(), 0);
}

TEST_F(MasterRulesOnFolder, AKeyStoredMeanwhileIsToldInTheScreensWordsAndTheNewRecordCanBeAbandoned) {
    MasterRules rules = rulesOf("TfmMntShipper");
    dm.dbCarrier.append();
    dm.dbCarrier.setValue("ACarrier", "LATE FREIGHT");
    // Another workstation stores the same name after the record was begun; nothing checks before
    // this post, so the table layer's unique index refuses the write.
    {
        tables::Database other(dir.path());
        tables::Dataset carr(other, "CARR");
        carr.open();
        carr.append();
        carr.setValue("ACarrier", "LATE FREIGHT");
        carr.post();
    }
    const qint64 stored = tables::countRecords(dir.path(), "CARR");
    // postPending reports the unique-key refusal in the screen's words, with the name typed, and
    // keeps the record in Insert so it can be changed.
    EXPECT_FALSE(rules.postPending());
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text,
              "Name \"LATE FREIGHT\" already exists.  Enter another, or press Esc to abandon the new record.");
    EXPECT_EQ(messages.shown()[0].type, ui::MessageType::Error);
    EXPECT_EQ(dm.dbCarrier.state(), tables::Dataset::State::Insert);
    // cancelPending abandons the pending insert and returns true; with nothing pending it returns
    // false. The file keeps only the other workstation's record.
    EXPECT_TRUE(rules.cancelPending());
    EXPECT_EQ(dm.dbCarrier.state(), tables::Dataset::State::Browse);
    EXPECT_FALSE(rules.cancelPending());
    EXPECT_EQ(tables::countRecords(dir.path(), "CARR"), stored);
    // Another refusal keeps the table layer's own words.
    EXPECT_FALSE(rules.run(
        [] { throw tables::TableError(tables::TableError::Kind::RecordLocked, "CARR", "held by another user"); }));
    EXPECT_EQ(messages.shown().back().text, "held by another user");
}

TEST_F(MasterRulesOnFolder, AWholeNumberOutOfRangeRefusesThePost) {
    addCarrier("RANGE FREIGHT");
    MasterRules rules = rulesOf("TfmMntShipper");
    QObject guard;
    // checkBeforePost is hooked on beforePost, so the range check also runs when post() is called
    // directly; the connection ends when guard is destroyed with the test.
    QObject::connect(&dm.dbCarrier, &tables::Dataset::beforePost, &guard, [&] { rules.checkBeforePost(); });
    // One past the 64-bit maximum is refused and leaves the dataset in Edit; post then throws, and
    // the record stays in Edit.
    EXPECT_FALSE(rules.typedWholeNumber("ALastPro", "Last Pro#:", "9223372036854775808"));
    EXPECT_EQ(dm.dbCarrier.state(), tables::Dataset::State::Edit);
    EXPECT_THROW(dm.dbCarrier.post(), tables::TableError);
    EXPECT_EQ(dm.dbCarrier.state(), tables::Dataset::State::Edit);
    // An in-range value typed afterwards clears the refusal, and the post goes through with all
    // nineteen digits kept.
    EXPECT_TRUE(rules.typedWholeNumber("ALastPro", "Last Pro#:", "1234567890123456789"));
    dm.dbCarrier.post();
    tables::Dataset check(dm.AdsConnection1, "carr");
    check.open();
    ASSERT_TRUE(check.locate({"ACarrier"}, {"RANGE FREIGHT"}));
    EXPECT_EQ(check.value("ALastPro").toLongLong(), 1234567890123456789LL);
}

}  // namespace
