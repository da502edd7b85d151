// The data-folder setting of a workstation: what the form shows, what Set Location, manual entry,
// Exit and the close box store, and the window's own placement.
#include "tests/platform/system/testsupport.h"

#include "common/datafolder.h"
#include "platform/system/settings.h"
#include "platform/tables/table.h"
#include "platform/ui/folderdialog.h"
#include "platform/ui/messageservice.h"
#include "tools/uncpoint/tfmmain.h"
#include "tools/uncpoint/workstationlocation.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <optional>
#include <ostream>

namespace {

using testing_system::SettingsFolderTest;
using ui::Button;

constexpr const char* kKey = common::kDataFolderKey;

// A folder with a real control table, under the file name given (letter case as given).
QString folderWithControlTable(const QString& folder, const QString& fileName) {
    QDir().mkpath(folder);
    tables::createTable(folder, {"ctrl", {tables::charField("Cshpno", 10)}, {}});
    if (fileName != QLatin1String("ctrl.adt"))
        QFile::rename(QDir(folder).filePath("ctrl.adt"), QDir(folder).filePath(fileName));
    return folder;
}

enum class Folder { None, Empty, WithTables, WithCapitalTables, Relative };

struct Case {
    const char* name;
    std::optional<const char*> stored = std::nullopt;  // stored before the form opens; none: nothing stored
    Folder chosen = Folder::None;                      // picked with Set Location (None: not used)
    Folder typed = Folder::None;                       // keyed in after manual entry (None: not used)
    std::optional<Button> answer = std::nullopt;       // answer to the question, when one is expected
    bool closeBox = false;                             // closed by the close box instead of Exit
    // Expected afterwards.
    Folder storedFolder = Folder::None;  // None with keepsOld: unchanged
    bool keepsOld = false;
    bool formOpen = false;
    const char* label = nullptr;  // error label text, or nullptr when hidden
    bool warned = false;          // a warning message instead of the question
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class UncpointForm : public SettingsFolderTest, public ::testing::WithParamInterface<Case> {
protected:
    QString path(Folder f) {
        switch (f) {
            case Folder::None:
            case Folder::Empty:
                return data.filePath("empty");
            case Folder::WithTables:
                return data.filePath("withtables");
            case Folder::WithCapitalTables:
                return data.filePath("capitals");
            case Folder::Relative:
                return QStringLiteral("bol/data");
        }
        return {};
    }
    void SetUp() override {
        SettingsFolderTest::SetUp();
        ASSERT_TRUE(data.isValid());
        QDir().mkpath(path(Folder::Empty));
        folderWithControlTable(path(Folder::WithTables), "ctrl.adt");
        folderWithControlTable(path(Folder::WithCapitalTables), "CTRL.ADT");
    }
    QTemporaryDir data;
};

TEST_P(UncpointForm, StoresWhatTheCaseCallsFor) {
    const Case& c = GetParam();
    if (c.stored) {
        ASSERT_TRUE(sys::Settings().setValue(kKey, QString::fromLatin1(*c.stored)));
    }

    sys::Settings settings;
    ui::ScriptedMessageService messages;
    if (c.answer) messages.answer(*c.answer);
    ui::ScriptedFolderDialog dialog(c.chosen == Folder::None ? QString() : path(c.chosen));
    uncpoint::Tfmmain form(settings, messages, dialog);
    form.show();

    // Shown: the stored folder (empty when none), read-only, its button hidden.
    EXPECT_EQ(form.ladex->text(), QString::fromLatin1(c.stored.value_or("")));
    EXPECT_FALSE(form.ladex->isEnabled());
    EXPECT_FALSE(form.browseButton->isVisible());
    EXPECT_FALSE(form.lblerror->isVisible());

    if (c.chosen != Folder::None) {
        form.btnSet->click();
        EXPECT_EQ(dialog.calls, 1);
        EXPECT_EQ(form.ladex->text(), path(c.chosen));
    }
    if (c.typed != Folder::None) {
        form.ManuallykeyintheUNCpath1->trigger();
        EXPECT_TRUE(form.ladex->isEnabled());
        EXPECT_FALSE(form.ladex->isReadOnly());
        EXPECT_TRUE(form.browseButton->isVisible());
        form.ladex->setText(path(c.typed));
    }
    if (c.closeBox)
        form.close();
    else
        form.btnExit->click();

    EXPECT_EQ(form.isVisible(), c.formOpen);
    if (c.label) {
        EXPECT_FALSE(form.lblerror->isHidden());
        EXPECT_EQ(form.lblerror->text(), QString::fromLatin1(c.label));
    } else {
        EXPECT_TRUE(form.lblerror->isHidden());
    }

    sys::Settings after;
    if (c.keepsOld) {
        EXPECT_EQ(after.contains(kKey), c.stored.has_value());
        EXPECT_EQ(after.string(kKey), QString::fromLatin1(c.stored.value_or("")));
    } else {
        ASSERT_TRUE(after.contains(kKey));
        EXPECT_EQ(after.string(kKey), c.storedFolder == Folder::None ? QString() : path(c.storedFolder));
    }

    // The question comes exactly when a typed folder lacks the tables; a refusal warns instead.
    QStringList asked, warnings;
    for (const auto& m : messages.shown()) {
        if (m.type == ui::MessageType::Confirmation) {
            asked << m.text;
            EXPECT_EQ(m.buttons, Button::Yes | Button::Cancel);
        } else {
            warnings << m.text;
        }
    }
    EXPECT_EQ(asked.size(), c.answer ? 1 : 0);
    if (c.answer) {
        EXPECT_EQ(asked.first(), QString::fromLatin1(uncpoint::kUseAnyway));
    }
    EXPECT_EQ(warnings.size(), c.warned ? 1 : 0) << warnings.join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UncpointForm,
    ::testing::Values(Case{.name = "FirstRunStoresEmpty", .storedFolder = Folder::None},
                      Case{.name = "SetLocationWithoutTablesWarnsYetExitStoresIt",
                           .stored = "/old",
                           .chosen = Folder::Empty,
                           .storedFolder = Folder::Empty,
                           .formOpen = false,
                           .label = uncpoint::kTablesMissing},
                      Case{.name = "SetLocationWithTables",
                           .stored = "/old",
                           .chosen = Folder::WithTables,
                           .storedFolder = Folder::WithTables,
                           .label = uncpoint::kLocationSet},
                      Case{.name = "ManualWithoutTablesCancelKeepsOldAndWindow",
                           .stored = "/old",
                           .typed = Folder::Empty,
                           .answer = Button::Cancel,
                           .keepsOld = true,
                           .formOpen = true,
                           .label = uncpoint::kTypedTablesMissing},
                      Case{.name = "ManualWithoutTablesYesStores",
                           .stored = "/old",
                           .typed = Folder::Empty,
                           .answer = Button::Yes,
                           .storedFolder = Folder::Empty,
                           .label = uncpoint::kTypedTablesMissing},
                      Case{.name = "ManualWithCapitalTablesStoresWithoutQuestion",
                           .stored = "/old",
                           .typed = Folder::WithCapitalTables,
                           .storedFolder = Folder::WithCapitalTables},
                      Case{.name = "ManualRelativePathRefused",
                           .stored = "/old",
                           .typed = Folder::Relative,
                           .keepsOld = true,
                           .formOpen = true,
                           .warned = true},
                      Case{.name = "CloseBoxStoresNothing",
                           .stored = "/old",
                           .chosen = Folder::WithTables,
                           .closeBox = true,
                           .keepsOld = true,
                           .label = uncpoint::kLocationSet},
                      Case{.name = "CloseBoxOnFirstRunStoresNothing", .closeBox = true, .keepsOld = true}));

using UncpointLocation = SettingsFolderTest;

// A cancelled dialog tests the remembered folder again; only a folder with tables is remembered,
// and the next dialog starts there.
TEST_F(UncpointLocation, CancelledDialogFallsBackToTheRememberedFolder) {
    QTemporaryDir data;
    const QString tablesFolder = folderWithControlTable(data.filePath("a"), "ctrl.adt");
    ASSERT_TRUE(sys::Settings().setValue(kKey, tablesFolder));
    sys::Settings settings;
    ui::ScriptedMessageService messages;
    uncpoint::WorkstationLocation location(settings, messages);
    EXPECT_EQ(location.load(), tablesFolder);

    const auto cancelled = location.choose(location.remembered());
    EXPECT_TRUE(cancelled.found);
    EXPECT_EQ(cancelled.folder, tablesFolder);

    QDir().mkpath(data.filePath("b"));
    const auto empty = location.choose(data.filePath("b"));
    EXPECT_FALSE(empty.found);
    EXPECT_EQ(empty.message, QString::fromLatin1(uncpoint::kTablesMissing));
    EXPECT_EQ(location.remembered(), tablesFolder);
}

// A typed path is stored cleaned; a store that cannot be written says so and stores nothing.
TEST_F(UncpointLocation, TypedPathIsCleanedAndAnUnwritableStoreIsReported) {
    QTemporaryDir data;
    const QString tablesFolder = folderWithControlTable(data.filePath("a"), "ctrl.adt");
    {
        sys::Settings settings;
        ui::ScriptedMessageService messages;
        uncpoint::WorkstationLocation location(settings, messages);
        location.load();
        location.startManualEntry();
        QString label;
        ASSERT_TRUE(location.store("  " + data.path() + "//x/../a/  ", &label));
        EXPECT_TRUE(messages.shown().empty());
        EXPECT_EQ(sys::Settings().string(kKey), tablesFolder);
    }
    // A folder where the settings file should be: no user can write the store.
    QTemporaryDir other;
    sys::Settings::useFolder(other.path());
    QDir().mkpath(other.filePath("Halvex/Varnel Bill of Lading.ini"));
    sys::Settings settings;
    ui::ScriptedMessageService messages;
    uncpoint::WorkstationLocation location(settings, messages);
    location.load();
    EXPECT_FALSE(location.store(tablesFolder, nullptr));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].type, ui::MessageType::Error);
    EXPECT_TRUE(messages.shown()[0].text.contains("could not be stored"));
    EXPECT_FALSE(sys::Settings().contains(kKey));
}

// Left, Top and Width are kept in a group of the tool's own and restored by the next form.
TEST_F(UncpointLocation, WindowPlacementIsKeptInItsOwnGroup) {
    ui::ScriptedMessageService messages;
    ui::ScriptedFolderDialog dialog({});
    {
        sys::Settings settings;
        uncpoint::Tfmmain form(settings, messages, dialog);
        form.show();
        form.move(140, 90);
        form.resize(700, form.height());
        form.close();
    }
    sys::Settings stored;
    EXPECT_EQ(stored.value("uncpoint/Left").toInt(), 140);
    EXPECT_EQ(stored.value("uncpoint/Top").toInt(), 90);
    EXPECT_EQ(stored.value("uncpoint/Width").toInt(), 700);
    EXPECT_FALSE(stored.contains(kKey));

    sys::Settings settings;
    uncpoint::Tfmmain again(settings, messages, dialog);
    EXPECT_EQ(again.pos(), QPoint(140, 90));
    EXPECT_EQ(again.width(), 700);
}

// The form's captions, hints and menu shortcuts, and the edit's button that runs Set Location.
TEST_F(UncpointLocation, FormCarriesItsCaptionsHintsAndShortcuts) {
    QTemporaryDir data;
    sys::Settings settings;
    ui::ScriptedMessageService messages;
    ui::ScriptedFolderDialog dialog(data.path());
    uncpoint::Tfmmain form(settings, messages, dialog);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Set Workstation Configuration for Halvex Software"));
    EXPECT_EQ(form.Label2->text(), QStringLiteral("Currently Stored Database Location:"));
    EXPECT_TRUE(form.Label1->text().startsWith("Click on the Set Location button below"));
    EXPECT_EQ(form.btnSet->toolTip(), QStringLiteral("This option will set the location of the data files."));
    EXPECT_EQ(form.btnExit->toolTip(), QStringLiteral("Click to Exit and store the location."));
    const struct {
        QAction* action;
        const char* text;
        QKeySequence keys;
    } menus[] = {{form.SettheDatabaseLocation1, "&Set the Database Location", QKeySequence("Ctrl+S")},
                 {form.Exit1, "E&xit", QKeySequence("Alt+F4")},
                 {form.ManuallykeyintheUNCpath1, "&Manually key in the UNC path.", QKeySequence("Ctrl+M")}};
    for (const auto& m : menus) {
        EXPECT_EQ(m.action->text(), QString::fromLatin1(m.text));
        EXPECT_EQ(m.action->shortcut(), m.keys) << m.text;
    }

    form.ManuallykeyintheUNCpath1->trigger();
    form.browseButton->trigger();
    EXPECT_EQ(dialog.calls, 1);
    EXPECT_EQ(form.ladex->text(), data.path());
    EXPECT_EQ(form.lblerror->text(), QString::fromLatin1(uncpoint::kTablesMissing));
    form.SettheDatabaseLocation1->trigger();
    EXPECT_EQ(dialog.calls, 2);
}

// A location that is no full path is refused on Exit, and the message names a way to give one that
// the form offers at that moment: while the box is read-only, Set Location or the manual-entry
// command (both as the form captions them); while manual entry is on, keying the path in.
TEST_F(UncpointLocation, ARefusedLocationNamesTheWayToGiveAFullPath) {
    const struct {
        const char* name;
        const char* stored;
        const char* typed;  // keyed in after manual entry; nullptr: not used
    } cases[] = {
        {"StoredRelative", "bol/data", nullptr},
        {"StoredWindowsDrive", "C:\\BOL\\Data", nullptr},
        {"StoredWindowsShare", "\\\\server\\bol", nullptr},
        {"TypedRelative", "/old", "bol/data"},
        {"TypedWindowsDrive", "/old", "C:\\BOL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(sys::Settings().setValue(kKey, QString::fromLatin1(c.stored)));
        sys::Settings settings;
        ui::ScriptedMessageService messages;
        ui::ScriptedFolderDialog dialog({});
        uncpoint::Tfmmain form(settings, messages, dialog);
        form.show();
        if (c.typed) {
            form.ManuallykeyintheUNCpath1->trigger();
            form.ladex->setText(QString::fromLatin1(c.typed));
        }
        form.btnExit->click();

        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(sys::Settings().string(kKey), QString::fromLatin1(c.stored));
        ASSERT_EQ(messages.shown().size(), 1u);
        const QString text = messages.shown()[0].text;
        EXPECT_EQ(messages.shown()[0].type, ui::MessageType::Warning);
        EXPECT_TRUE(text.startsWith('"' + form.ladex->text() + "\" is not a full folder path.")) << text.toStdString();
        QString menuCaption = form.ManuallykeyintheUNCpath1->text();
        menuCaption.remove('&');
        const bool namesSetLocation = text.contains(form.btnSet->text());
        const bool namesManualEntry = text.contains("Edit > \"" + menuCaption + '"');
        if (c.typed) {
            // The box is open for typing: keying in is the way.
            EXPECT_TRUE(form.ladex->isEnabled() && !form.ladex->isReadOnly());
            EXPECT_TRUE(text.contains("Key in the whole path")) << text.toStdString();
            EXPECT_FALSE(namesSetLocation || namesManualEntry) << text.toStdString();
        } else {
            // The box takes no typing: both ways that do are named.
            EXPECT_FALSE(form.ladex->isEnabled());
            EXPECT_TRUE(namesSetLocation) << text.toStdString();
            EXPECT_TRUE(namesManualEntry) << text.toStdString();
            EXPECT_FALSE(text.contains("Key in the whole path")) << text.toStdString();
        }
    }
}

}  // namespace
