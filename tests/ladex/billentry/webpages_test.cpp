// The web pages of the Help menu and the update check. A page is a setting: its item shows only
// while the setting holds an http or https address, and choosing it hands that address to the
// browser. The update check asks a real web server on this machine; its answer's first line is
// compared as numbers with the running version, and only a newer version shows "New Version".
#include "tests/support/mainwindow.h"
#include "tests/support/seededfolder.h"
#include "ladex/billentry/tfmmain.h"
#include "ladex/billentry/updatecheck.h"
#include "ladex/billentry/webcommands.h"
#include "ladex/startup/tdm.h"
#include "platform/system/settings.h"
#include "platform/ui/browser.h"
#include "platform/ui/lookupcombo.h"
#include "platform/ui/messageservice.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Each test gets a fresh temporary folder. Settings are kept under "settings" and a seeded data
// folder under "data", and one bill header (shipper "1", BOL 1001) is appended so the main window
// has a bill to show.
class WebPages : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        sys::Settings::useFolder(dir.filePath("settings"));
        ASSERT_TRUE(QDir().mkpath(dir.filePath("data")));
        testsupport::seedFolder(dm, dir.filePath("data"));
        testsupport::openBillEntryDatasets(dm);
        testsupport::appendRecord(dm.dbbolh, {{"HShipperNo", "1"}, {"HBOLNO", 1001}, {"HFlag01", "A"}});
    }
    // The window is dropped before the data module disconnects, because the window holds a pointer
    // to dm given through setDataModule.
    void TearDown() override {
        window.reset();
        dm.disconnect();
    }

    // The window as start-up makes it, shown; the update check's request is then on its way.
    ladex::Tfmmain& open(const QString& level = QStringLiteral("A")) {
        // The scripted browser is installed before initmain, so every address the window hands on
        // lands in browser.opened. Calling open() again replaces and destroys the previous window.
        state.UserLevel = level;
        window = std::make_unique<ladex::Tfmmain>(state);
        window->setDataModule(&dm);
        window->setMessageService(&messages);
        window->webCommands().setBrowser(&browser);
        window->initmain();
        window->prcSetDisplay();
        window->applyUserLevel(level);
        window->show();
        return *window;
    }

    // Both events go straight to the widget through sendEvent, so the click takes effect before
    // click() returns. The release carries Qt::NoButton as the held buttons because none is still
    // down.
    static void click(QWidget* w) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }

    // The members are built in declaration order. dm comes after state and messages because its
    // constructor takes both, and window comes last so it is destroyed first.
    QTemporaryDir dir;
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    ui::ScriptedBrowser browser;
    ladex::TDM dm{state, messages};
    std::unique_ptr<ladex::Tfmmain> window;
};

// ---------------------------------------------------------------- the home and contact pages

TEST_F(WebPages, EachPageItemShowsOnlyForAWebAddressAndOpensIt) {
    const struct {
        std::optional<QString> stored;  // none: the setting was never written
        const char* opens;              // empty: the item is hidden
    } cases[] = {
        {std::nullopt, ""},
        {QString(), ""},
        {QStringLiteral("   "), ""},
        {QStringLiteral("http://halvex.example/"), "http://halvex.example/"},
        {QStringLiteral("https://halvex.example/contact?from=ladex"), "https://halvex.example/contact?from=ladex"},
        {QStringLiteral("  HTTPS://Halvex.Example/support  "), "https://halvex.example/support"},
        {QStringLiteral("file:///etc/passwd"), ""},
        {QStringLiteral("javascript:alert(1)"), ""},
        {QStringLiteral("ftp://halvex.example/"), ""},
        {QStringLiteral("mailto:support@halvex.example"), ""},
        {QStringLiteral("halvex.example"), ""},
        {QStringLiteral("www.halvex.example/support"), ""},
        {QStringLiteral("http://"), ""},
        {QStringLiteral("https:///nohost"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or(QStringLiteral("(not set)")).toStdString());
        // Both pages get the same value in each case. std::nullopt removes the setting instead of
        // writing an empty one, to cover a setting never written.
        for (const auto* setting : {&ladex::kHomePage, &ladex::kContactPage}) {
            if (c.stored)
                setting->set(*c.stored);
            else
                setting->remove();
        }
        // A new window is opened for each case, so the items' visibility reflects the settings as
        // they stand at start-up.
        ladex::Tfmmain& w = open();
        for (const char* item : {"BrenwickHomePage1", "SendFeedback1"}) {
            SCOPED_TRACE(item);
            QAction* a = w.menuItem(item);
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->isVisible(), *c.opens != '\0');
            if (!a->isVisible()) continue;
            // browser.opened is cleared before each trigger so that exactly one address is
            // attributed to each item.
            browser.opened.clear();
            a->trigger();
            ASSERT_EQ(browser.opened.size(), 1);
            EXPECT_EQ(browser.opened.front().toString(), QString::fromLatin1(c.opens));
        }
        // No case shows a message: a rejected address hides the item silently.
        EXPECT_TRUE(messages.shown().empty()) << messages.texts().join(" | ").toStdString();
    }
}

// The trigger order is kept in browser.opened, which shows the home page item uses kHomePage and
// the feedback item uses kContactPage, not each other's.
TEST_F(WebPages, EachPageGoesToItsOwnAddress) {
    ladex::kHomePage.set(QStringLiteral("https://halvex.example/"));
    ladex::kContactPage.set(QStringLiteral("https://halvex.example/contact"));
    ladex::Tfmmain& w = open();
    w.menuItem("BrenwickHomePage1")->trigger();
    w.menuItem("SendFeedback1")->trigger();
    EXPECT_EQ(browser.opened, (QList<QUrl>{QUrl("https://halvex.example/"), QUrl("https://halvex.example/contact")}));
}

// With the scripted browser refusing, the window shows one error naming the address and stays
// open.
TEST_F(WebPages, APageTheBrowserRefusesIsNamed) {
    ladex::kContactPage.set(QStringLiteral("https://halvex.example/contact"));
    browser.accepts = false;
    ladex::Tfmmain& w = open();
    w.menuItem("SendFeedback1")->trigger();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown().back().text,
              QStringLiteral("https://halvex.example/contact could not be opened in the browser."));
    EXPECT_EQ(messages.shown().back().type, ui::MessageType::Error);
    EXPECT_TRUE(w.isVisible());
}

// ---------------------------------------------------------------- the update check

// A web server on 127.0.0.1 that serves the files of a folder, on a port of its own choosing.
class LocalWebServer {
public:
    // python3's http.server is started on port 0, so the system picks a free port, which the
    // server reports as "port N". The -u flag keeps that line from waiting in a buffer, and
    // merging the channels reads it whichever one carries it. The port stays 0 if the folder, the
    // start or the read fails.
    LocalWebServer() {
        if (!folder.isValid()) return;
        process.setProgram(QStringLiteral("/usr/bin/python3"));
        process.setArguments({"-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", folder.path()});
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start();
        if (!process.waitForStarted(10000)) return;
        static const QRegularExpression served(QStringLiteral("port (\\d+)"));
        QByteArray said;
        // Output is gathered until the pattern matches, because the line may arrive in several
        // pieces. Each wait gives up after 10 seconds without output.
        while (port == 0 && process.waitForReadyRead(10000)) {
            said += process.readAll();
            if (const auto m = served.match(QString::fromUtf8(said)); m.hasMatch()) port = m.captured(1).toInt();
        }
    }
    // The server is killed outright, with up to 5 seconds for the process to end.
    ~LocalWebServer() {
        process.kill();
        process.waitForFinished(5000);
    }
    // The file goes into the served folder. If it cannot be opened, nothing is written and the
    // request gets no such file.
    void serve(const QString& name, const QByteArray& contents) const {
        QFile file(QDir(folder.path()).filePath(name));
        if (file.open(QIODevice::WriteOnly)) file.write(contents);
    }
    QUrl address(const QString& name) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(port).arg(name));
    }

    QTemporaryDir folder;
    QProcess process;
    int port = 0;
};

// A server that takes the connection and never answers.
class SilentServer {
public:
    // The server listens on a free local port. held keeps every accepted socket, so each
    // connection stays open with nothing written, and a request hangs until the asker's own
    // timeout.
    SilentServer() {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server.nextPendingConnection()) held << s;
        });
    }
    // serverPort() reads 0 once the server has stopped listening, so take the address while it
    // listens.
    QUrl address() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/version.txt").arg(server.serverPort())); }
    QTcpServer server;
    QList<QTcpSocket*> held;
};

// Whether asking `address` finds a version newer than "10.10"; the check always finishes.
bool findsNewer(const QUrl& address, int timeoutMs = 5000) {
    // The running version is always "10.10". finished is awaited for up to 20 seconds, well past
    // the timeout.
    ladex::UpdateCheck check;
    check.setTimeout(timeoutMs);
    QSignalSpy newer(&check, &ladex::UpdateCheck::newerVersion);
    QSignalSpy finished(&check, &ladex::UpdateCheck::finished);
    check.ask(address, QStringLiteral("10.10"));
    EXPECT_TRUE(finished.wait(20000)) << address.toString().toStdString();
    // Newer means newerVersion was emitted at least once before finished.
    return !newer.isEmpty();
}

// The version parts compare as numbers, with a missing part as zero. "10.10.1" beats "10.10"
// because its third part 1 beats 0, while "10.10.0" ties. "99999999999.0" is expected not to count
// as newer.
TEST(UpdateCheck, OnlyANewerVersionOnTheFirstLineIsFound) {
    LocalWebServer server;
    ASSERT_NE(server.port, 0) << "the local web server did not start";
    const struct {
        const char* answer;
        bool newer;
    } cases[] = {
        {"10.11\n", true},
        {"11", true},
        {"10.10.1\n", true},
        {"10.100\n", true},  // parts are numbers: 100 > 10
        {"10.11\r\nbug fixes\r\n", true},
        {"  10.11  \n", true},
        {"10.10\n", false},
        {"10.10.0\n", false},
        {"10.9\n", false},  // as text "10.9" > "10.10"; as numbers older
        {"9.99\n", false},
        {"", false},
        {"\n10.11\n", false},  // the first line names no version
        {"newest: 10.11\n", false},
        {"10.x\n", false},
        {"<html><body>10.11</body></html>\n", false},
        {"10..11\n", false},
        {"-11\n", false},
        {"99999999999.0\n", false},
    };
    // Each case is served from its own file (version0.txt, version1.txt, and so on), so no answer
    // comes from an earlier case's file.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        const QString name = QStringLiteral("version%1.txt").arg(n++);
        server.serve(name, c.answer);
        EXPECT_EQ(findsNewer(server.address(name)), c.newer);
    }
}

// Three kinds of silence: a missing file, a server that never answers, and a closed port.
TEST(UpdateCheck, NoAnswerShowsNothing) {
    LocalWebServer server;
    ASSERT_NE(server.port, 0);
    EXPECT_FALSE(findsNewer(server.address(QStringLiteral("missing.txt"))));  // 404
    SilentServer silent;
    ASSERT_TRUE(silent.server.isListening());
    // The 300 ms timeout ends the hanging request quickly. The wait in findsNewer still sees
    // finished.
    EXPECT_FALSE(findsNewer(silent.address(), 300));
    // Nothing listening on the port.
    const QUrl closed = silent.address();
    // The address was taken above while the server listened, since the closed server reports port
    // 0.
    silent.server.close();
    EXPECT_FALSE(findsNewer(closed));
}

// A file address is refused at once: the check is not running, and finished is never emitted, even
// after pending events run. findsNewer would wait here for nothing, so the spy is read directly.
TEST(UpdateCheck, OnlyWebAddressesAreAsked) {
    QTemporaryDir folder;
    QFile file(QDir(folder.path()).filePath("version.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("99.0\n");
    file.close();
    ladex::UpdateCheck check;
    QSignalSpy finished(&check, &ladex::UpdateCheck::finished);
    check.ask(QUrl::fromLocalFile(file.fileName()), QStringLiteral("10.10"));
    EXPECT_FALSE(check.running());
    QApplication::processEvents();
    EXPECT_TRUE(finished.isEmpty());
}

// The window asks when it is shown and goes on without the answer; a newer version then shows
// "New Version", and the item, "Check for Updates" and the edition label open the download page.
TEST_F(WebPages, ANewerVersionShowsTheItemAndTheLabelAfterTheWindowIsShown) {
    // The check address points at the local server, which offers "999.1", newer than any running
    // version. The download address is what every update entry opens.
    LocalWebServer server;
    ASSERT_NE(server.port, 0);
    server.serve("version.txt", "999.1\n");
    ladex::kUpdateCheckAddress.set(server.address("version.txt").toString());
    ladex::kUpdateDownloadAddress.set(QStringLiteral("https://halvex.example/download"));
    const QUrl download(QStringLiteral("https://halvex.example/download"));

    ladex::Tfmmain& w = open();
    // Shown, and the answer not yet in.
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.webCommands().updateCheck().running());
    EXPECT_FALSE(w.menuItem("mnuupdateavailable")->isVisible());
    // Until the answer arrives, the state's flag, the item and the label all show nothing new.
    EXPECT_FALSE(state.UpdateAvailable);

    QSignalSpy finished(&w.webCommands().updateCheck(), &ladex::UpdateCheck::finished);
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_TRUE(state.UpdateAvailable);
    EXPECT_TRUE(w.menuItem("mnuupdateavailable")->isVisible());
    EXPECT_TRUE(w.menuItem("mnuupdateavailableSep")->isVisible());
    auto* edition = static_cast<QLabel*>(w.control("lblmainedition"));
    EXPECT_EQ(edition->text(), "New Version Available");
    EXPECT_EQ(edition->toolTip(), "There is a New Version of this software available.");
    QApplication::processEvents();  // the tool bar lays out its widgets
    // With the edition label showing the notice, the tool bar hides lblShipperName and the shipper
    // look-up is 135 pixels wide.
    EXPECT_FALSE(w.control("lblShipperName")->isVisible());
    EXPECT_EQ(w.shipperLookup()->width(), 135);

    w.menuItem("mnuupdateavailable")->trigger();
    w.menuItem("CheckforUpdates1")->trigger();
    click(edition);
    // The new-version item, "Check for Updates" and the label each open the download address once,
    // in that order.
    EXPECT_EQ(browser.opened, (QList<QUrl>{download, download, download}));
    EXPECT_TRUE(messages.shown().empty());
}

// The same state serves every window in the loop, so UpdateAvailable is reset before each level's
// window is opened.
TEST_F(WebPages, TheNewVersionItemAndTheLabelServeEveryLevel) {
    LocalWebServer server;
    ASSERT_NE(server.port, 0);
    server.serve("version.txt", "999.1\n");
    ladex::kUpdateCheckAddress.set(server.address("version.txt").toString());
    ladex::kUpdateDownloadAddress.set(QStringLiteral("https://halvex.example/download"));
    for (const char* level : {"A", "U", "L", "V"}) {
        SCOPED_TRACE(level);
        state.UpdateAvailable = false;
        browser.opened.clear();
        ladex::Tfmmain& w = open(level);
        QSignalSpy finished(&w.webCommands().updateCheck(), &ladex::UpdateCheck::finished);
        ASSERT_TRUE(finished.wait(20000));
        // "Check for Updates" is the administrator's; the bar item and the label are everyone's.
        EXPECT_EQ(w.menuItem("CheckforUpdates1")->isVisible(), QLatin1String(level) == QLatin1String("A"));
        EXPECT_TRUE(w.menuItem("mnuupdateavailable")->isVisible());
        w.menuItem("mnuupdateavailable")->trigger();
        click(w.control("lblmainedition"));
        // Two opens per level, one from the item and one from the label, whatever the level
        // restricts.
        EXPECT_EQ(browser.opened.size(), 2);
    }
}

// Serving the program's own version gives an equal answer, so nothing is newer.
TEST_F(WebPages, WithoutANewerVersionTheLabelOpensTheAboutBox) {
    LocalWebServer server;
    ASSERT_NE(server.port, 0);
    server.serve("version.txt", (ladex::UpdateCheck::programVersion() + "\n").toUtf8());
    ladex::kUpdateCheckAddress.set(server.address("version.txt").toString());
    ladex::kUpdateDownloadAddress.set(QStringLiteral("https://halvex.example/download"));
    ladex::Tfmmain& w = open();
    QSignalSpy finished(&w.webCommands().updateCheck(), &ladex::UpdateCheck::finished);
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_FALSE(state.UpdateAvailable);
    EXPECT_FALSE(w.menuItem("mnuupdateavailable")->isVisible());
    EXPECT_TRUE(static_cast<QLabel*>(w.control("lblmainedition"))->text().isEmpty());
    // Without a newer version, a click on the label triggers the About item and opens no address.
    QSignalSpy about(w.menuItem("About2"), &QAction::triggered);
    click(w.control("lblmainedition"));
    EXPECT_EQ(about.size(), 1);
    EXPECT_TRUE(browser.opened.isEmpty());
}

// Without both addresses nothing is asked and no update item shows.
TEST_F(WebPages, WithoutTheAddressesNothingIsAsked) {
    // A check address that is empty or not http, or an empty download address, blocks the check.
    // The "file:" case fails for its scheme alone.
    const struct {
        const char* check;
        const char* download;
    } cases[] = {{"", ""},
                 {"http://127.0.0.1:9/version.txt", ""},
                 {"", "https://halvex.example/download"},
                 {"file:///tmp/version.txt", "https://halvex.example/download"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.check) + " | " + c.download);
        ladex::kUpdateCheckAddress.set(QString::fromLatin1(c.check));
        ladex::kUpdateDownloadAddress.set(QString::fromLatin1(c.download));
        ladex::Tfmmain& w = open();
        // The check is not running right after open(), so no request was sent at start-up.
        EXPECT_FALSE(w.webCommands().updateCheck().running());
        EXPECT_FALSE(w.menuItem("CheckforUpdates1")->isVisible());
        EXPECT_FALSE(w.menuItem("mnuupdateavailable")->isVisible());
    }
}

}  // namespace
