// The messages about a record the table layer refused: named as the screen shows it, the layer's
// own words after them; every other message as it was given.
#include "platform/tables/tableerror.h"
#include "platform/ui/messageservice.h"
#include "platform/ui/recordmessage.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using tables::TableError;
using Kind = TableError::Kind;

const QString kLayerText = QStringLiteral("Record 1 of table BOLH is being edited by another user");

TEST(RecordMessage, NamesTheRecordInTheScreensWordsAndKeepsTheLayersTextForSupport) {
    const struct {
        Kind kind;
        const char* record;
        const char* whatNext;
        QString expected;
    } cases[] = {
        {Kind::RecordLocked, "Bill of Lading 5001", "",
         "Bill of Lading 5001 is being edited by another user. Try again when that user has finished with it.\n\n"
         "Details: " +
             kLayerText},
        {Kind::RecordChanged, "Consignee MÜLLER & SØN LTD", "",
         "Consignee MÜLLER & SØN LTD was changed by another user since you began editing it, so your changes were "
         "not saved.\n\nDetails: " +
             kLayerText},
        {Kind::RecordChanged, "Bill of Lading 5001", "Press Esc to discard them.",
         "Bill of Lading 5001 was changed by another user since you began editing it, so your changes were not "
         "saved. Press Esc to discard them.\n\nDetails: " +
             kLayerText},
        {Kind::RecordDeleted, "Bill of Lading 5001", "Press Esc to discard them.",
         "Bill of Lading 5001 was deleted by another user, so your changes were not saved.\n\nDetails: " + kLayerText},
        // No words for the record, or an error that is not about a record another program holds:
        // the layer's text as it stands.
        {Kind::RecordLocked, "", "", kLayerText},
        {Kind::KeyViolation, "Bill of Lading 5001", "", kLayerText},
        {Kind::Io, "Bill of Lading 5001", "", kLayerText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        const TableError error(c.kind, QStringLiteral("BOLH"), kLayerText);
        EXPECT_EQ(ui::recordMessage(error, QString::fromUtf8(c.record), QString::fromUtf8(c.whatNext)), c.expected);
    }
}

// A screen's service words the layer's text of the refused record being handled, and only that.
TEST(RecordMessages, WordsTheLayersTextOfTheErrorBeingHandledOnly) {
    ui::ScriptedMessageService shown;
    ui::RecordMessages messages(shown, [](const QString& table) {
        return table == QLatin1String("BOLH") ? QStringLiteral("Bill of Lading 5001") : QString();
    });
    const TableError held(Kind::RecordLocked, QStringLiteral("BOLH"), kLayerText);
    const TableError otherTable(Kind::RecordLocked, QStringLiteral("CTRL"),
                                QStringLiteral("Record 1 of table CTRL is being edited by another user"));

    try {
        throw held;
    } catch (const TableError& e) {
        messages.error(e.message());
    }
    try {
        throw held;
    } catch (const TableError&) {
        messages.error(QStringLiteral("Cannot Delete record, it does not exist"));
    }
    try {
        throw otherTable;
    } catch (const TableError& e) {
        messages.error(e.message());
    }
    try {
        throw std::runtime_error("disk full");
    } catch (const std::exception&) {
        messages.error(kLayerText);
    }
    messages.error(kLayerText);  // no error being handled

    ASSERT_EQ(shown.texts().size(), 5);
    EXPECT_TRUE(shown.texts()[0].startsWith("Bill of Lading 5001 is being edited by another user."));
    EXPECT_TRUE(shown.texts()[0].endsWith(kLayerText));
    EXPECT_EQ(shown.texts()[1], "Cannot Delete record, it does not exist");
    EXPECT_EQ(shown.texts()[2], otherTable.message());
    EXPECT_EQ(shown.texts()[3], kLayerText);
    EXPECT_EQ(shown.texts()[4], kLayerText);
    EXPECT_EQ(shown.shown()[0].type, ui::MessageType::Error);
}

}  // namespace
