#include "ladex/startup/startup.h"

#include "common/codes.h"
#include "common/datafolder.h"
#include "common/passwords.h"
#include "common/tablecreators.h"
#include "ladex/startup/seeding.h"
#include "ladex/startup/tdm.h"
#include "ladex/startup/upgrades.h"
#include "platform/system/inifile.h"
#include "platform/system/launcher.h"
#include "platform/system/screendensity.h"
#include "platform/system/settings.h"
#include "platform/system/userfolders.h"
#include "platform/tables/table.h"
#include "platform/tables/tableerror.h"
#include "platform/ui/folderdialog.h"
#include "platform/ui/messageservice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ladex {

namespace {

// The password of the administrator of a new users table, stored hashed only.
const sys::Setting<QString> kDefaultAdminPassword{common::kDefaultAdminPasswordKey,
                                                  QString::fromLatin1(common::kDefaultAdminPassword)};

// The folder itself when it exists, else its nearest existing parent, else the home folder: a
// folder dialog opened on a missing folder shows nothing to choose.
QString existingFolder(const QString& folder) {
    QString path = folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
    while (!path.isEmpty() && !QFileInfo(path).isDir()) {
        const QString parent = QFileInfo(path).path();
        path = parent == path ? QString() : parent;
    }
    return path.isEmpty() ? QDir::homePath() : path;
}

const char* kPrepareFirstRun =
    "<P><B><FONT color=\"#FF0000\">BOL10:E001</FONT></B></P> <P align=\"center\">Attempting to prepare data files for "
    "first run. <BR><BR>Please be Patient.</P> ";
const char* kConvertOlder =
    "<P><B><FONT color=\"#FF0000\">BOL10:E001</FONT></B></P> <P align=\"center\">Attempting to Convert data files from "
    "Older version to New version. <BR><BR>Please be Patient.</P> ";

}  // namespace

// Every message of the start-up: the main window's alert stays on top of every window, so it is
// hidden first rather than left covering the message box.
class Startup::MessagesAboveTheAlert : public ui::MessageService {
public:
    MessagesAboveTheAlert(ui::MessageService& inner, MainWindowStartup* window) : inner_(inner), window_(window) {}
    ui::Button show(ui::MessageType type, const QString& text, ui::Buttons buttons, const QString& caption) override {
        if (window_) window_->hideAlert();
        return inner_.show(type, text, buttons, caption);
    }

private:
    ui::MessageService& inner_;
    MainWindowStartup* window_;
};

Startup::Startup(ProgramState& state, TDM& dm, StartupServices services)
    : state_(state),
      dm_(dm),
      services_(std::move(services)),
      messages_(std::make_unique<MessagesAboveTheAlert>(*services_.messages, services_.mainWindow)) {
    creators_ = std::make_unique<common::TableCreators>([this](const QString& caption, const QString& text) {
        messages_->show(ui::MessageType::Error, text, ui::Button::Ok, caption);
    });
}

Startup::~Startup() = default;

bool holdsDataFiles(const QString& folder) {
    return !folder.isEmpty() && QFileInfo(folder).isDir() && tables::tableExists(folder, QStringLiteral("ctrl"));
}

QString Startup::defaultDataFolder() {
    return QDir(sys::commonDocumentsFolder()).filePath(QStringLiteral("Halvex/Varnel Bill of Lading/data"));
}

QString Startup::adminPasswordHash() {
    if (adminHash_.isEmpty()) {
        adminHash_ = common::hashPassword(kDefaultAdminPassword.get());
    }
    return adminHash_;
}

Upgrades& Startup::upgrades() {
    if (!upgrades_)
        upgrades_ = std::make_unique<Upgrades>(
            dm_, state_, *messages_, *creators_, [this] { services_.mainWindow->hideAlert(); },
            [this] { return adminPasswordHash(); });
    return *upgrades_;
}

void Startup::fatal(const QString& text, int buttons) {
    messages_->show(ui::MessageType::Error, text, ui::Buttons(buttons));
    throw ProgramEnd();
}

Startup::Outcome Startup::run() {
    state_.LargeFonts = sys::isLargeFonts(services_.dotsPerInch);
    logininit();
    upgrades().versioncheck();
    services_.mainWindow->initmain();
    if (services_.setHints) services_.setHints(dm_.dbsys.asBool(common::sysflag::kBalloonHints));
    if (!dm_.dbsys.asBool(common::sysflag::kPasswordSecurity)) {
        services_.mainWindow->prcSetDisplay();
        return Outcome::MainWindow;
    }
    state_.LoginAttempts = 0;
    return Outcome::Login;
}

void Startup::prcloaddb() {
    // The folder the program started in, where "ads.ini" and the companion programs' files are
    // looked for; the windows take it from here.
    state_.StartFolder = services_.currentDirectory;
    // 1-2: the stored folder, else a one-time "ads.ini" in the current directory, read as written
    // (a Windows path keeps its backslashes and commas).
    state_.DataFolderSetting = common::kDataFolder.get();
    const QString iniPath = QDir(services_.currentDirectory).filePath(QStringLiteral("ads.ini"));
    if (state_.DataFolderSetting.isEmpty() && QFileInfo::exists(iniPath)) {
        state_.DataFolderSetting = sys::readIniValue(iniPath, QStringLiteral("Databases"), QStringLiteral("ladex"));
        if (!state_.DataFolderSetting.isEmpty()) QFile::remove(iniPath);
    }
    // 3: a new folder, the default one or one the user picks.
    if (state_.DataFolderSetting.isEmpty()) {
        const ui::Button answer = messages_->show(
            ui::MessageType::None,
            QStringLiteral(
                "We are about to create the folder to store your data files for this application.  Would you "
                "like them placed in the default location?"),
            ui::Button::Yes | ui::Button::No);
        QString chosen;
        if (answer != ui::Button::Yes)
            chosen =
                services_.folderDialog->chooseFolder(QStringLiteral("Select/Create Varnel Bill of Lading Data Folder"),
                                                     QStringLiteral("Select the Varnel Bill of Lading Data Folder"),
                                                     existingFolder(sys::commonDocumentsFolder()));
        if (chosen.isEmpty()) {
            chosen = defaultDataFolder();
            QDir().mkpath(chosen);
        }
        state_.DataFolderSetting = chosen;
    }
    // 4: a folder without data files.
    if (!holdsDataFiles(state_.DataFolderSetting)) {
        QDir().mkpath(state_.DataFolderSetting);
        state_.OverwriteTables = true;
        if (messages_->confirm(QStringLiteral("The data files do not exist in the selected folder.  Would you "
                                              "like to create a new set of Bill of Lading files?"))) {
            creators_->CreateAllTables(state_.DataFolderSetting, state_.OverwriteTables);
        } else if (messages_->confirm(QStringLiteral(
                       "Would you like to clear out the invalid stored folder selection and continue?"))) {
            state_.DataFolderSetting.clear();
        } else {
            throw ProgramEnd();
        }
    }
    // 5: written back on every start, also when unchanged or empty.
    if (!common::kDataFolder.set(state_.DataFolderSetting))
        fatal(QStringLiteral("Unable to create key! Exiting."), int(ui::Button::Ok | ui::Button::Cancel));
    // 6: the connection.
    if (!state_.DataFolderSetting.isEmpty()) {
        try {
            dm_.connectTo(state_.DataFolderSetting);
        } catch (const tables::TableError&) {
            // A folder that cannot be reached leaves the path empty: reported below.
        }
    }
}

void Startup::logininit() {
    prcloaddb();
    // 7-8: the connected folder must hold the data files.
    state_.DataFolder = dm_.connectionPath();
    if (state_.DataFolder.isEmpty())
        fatal(QStringLiteral(
                  "E10998 - Database Location is invalid. The path to the files is blank. - Please re-run - The "
                  "current program will close."),
              int(ui::Button::Ok));
    if (!holdsDataFiles(state_.DataFolder))
        fatal(
            QStringLiteral("E10999 - Database Location is invalid. The BOL files do not exist in the defined location, "
                           "or the program cannot access the location. - Please re-run - The current program will "
                           "close."),
            int(ui::Button::Ok));
    // 9: the system table; an old one gains its switches. A table that cannot be opened for any
    // other reason ends the start-up with the reason, and nothing is changed.
    if (upgrades().open(dm_.dbsys, QStringLiteral("Error opening SYS File"), Upgrades::MendOldLayout) !=
        Upgrades::Opening::Opened) {
        upgrades().systemSwitchUpgrade();
        if (!dm_.dbsys.isOpen()) dm_.dbsys.open();
    }
    // 10: data older than "08.00" (compared as text).
    const QString version = dm_.dbsys.asString("qversion");
    if (!version.isEmpty() && version < QStringLiteral("08.00")) {
        services_.mainWindow->showAlert(QString::fromLatin1(kConvertOlder));
        upgrades().shipperNumberConversion();
    }
    // 11: a first run seeds the folder and hands over to the setup questionnaire.
    if (version.isEmpty()) {
        services_.mainWindow->showAlert(QString::fromLatin1(kPrepareFirstRun));
        prcloadfiledefaults(dm_, adminPasswordHash());
        if (services_.closeLoginForm) services_.closeLoginForm();
        dm_.disconnect();
        QString error;
        if (!services_.launcher->start(QStringLiteral("setupquiz"), {}, &error)) {
            messages_->show(ui::MessageType::Information,
                            QStringLiteral("setupquiz could not be started: %1\n\nThe data folder %2 is ready: "
                                           "the next start of this program opens it.")
                                .arg(error, QDir::toNativeSeparators(state_.DataFolderSetting)),
                            ui::Button::Ok);
        }
        throw ProgramEnd();
    }
    // 12: the users table, re-created with its administrator when it cannot be opened.
    dm_.dbflpw.setIndexName(QStringLiteral("UNAME"));
    if (upgrades().open(dm_.dbflpw, QString::fromLatin1(Upgrades::kUsersTableMessage),
                        Upgrades::MendOldLayout | Upgrades::MendMissing) != Upgrades::Opening::Opened)
        upgrades().crtflpwfile();
    dm_.dbflpw.setIndexName(QStringLiteral("UNAME"));
    // 13
    state_.UserLevel = common::level::kAdministrator;
}

}  // namespace ladex
