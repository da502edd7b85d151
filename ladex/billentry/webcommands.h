// The main window's commands that open a web page: Help > "Halvex Home Page", "Send
// Feedback/Contact Support", "Check for Updates" and the bar item "New Version", and the update
// check made when the window is shown. Each page is a setting of the user's store; an item whose
// setting holds no http or https address is hidden, and no update is asked for while the check's
// address is not one. Nothing is downloaded or run: a newer version sends the user to its page.
#pragma once

#include "platform/system/settings.h"
#include "platform/ui/menu.h"

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QObject;

namespace ui {
class Browser;
class MessageService;
}  // namespace ui

namespace ladex {

class UpdateCheck;

// The maker's home page and contact page.
inline const sys::Setting<QString> kHomePage{"Web/HomePage", QString()};
inline const sys::Setting<QString> kContactPage{"Web/ContactPage", QString()};
// Where the newest version is asked for (its answer's first line is that version) and the page the
// user gets it from.
inline const sys::Setting<QString> kUpdateCheckAddress{"Update/CheckAddress", QString()};
inline const sys::Setting<QString> kUpdateDownloadAddress{"Update/DownloadAddress", QString()};

class WebCommands {
public:
    // `owner` keeps the update check's request.
    WebCommands(ui::MessageService& messages, QObject* owner);
    ~WebCommands();

    // The browser pages open in; without one, the desktop's.
    void setBrowser(ui::Browser* browser) { browser_ = browser; }

    // "<url> could not be opened in the browser."
    static QString notOpenedMessage(const QUrl& url);
    // The page the setting names, when it names one (ui::webPageAddress).
    static QUrl pageOf(const sys::Setting<QString>& setting);
    // Whether updates are looked for: the check's address and the download page are both web pages.
    static bool updatesOffered();

    // Opens the page the setting names; false when it names none or the browser refused it (said).
    bool openPage(const sys::Setting<QString>& setting);
    // The download page ("Check for Updates", "New Version", the edition label).
    bool openDownloadPage() { return openPage(kUpdateDownloadAddress); }

    // Asks whether a newer version exists, without waiting; `found` runs when one does.
    void checkForUpdate(std::function<void()> found);
    UpdateCheck& updateCheck();

    ui::MenuItem homePageItem();
    ui::MenuItem contactItem();
    ui::MenuItem checkForUpdatesItem();
    // The bar item, hidden until a newer version is found.
    ui::MenuItem newVersionItem();

private:
    ui::Browser& browser();

    ui::MessageService& messages_;
    QObject* owner_;
    ui::Browser* browser_ = nullptr;
    std::unique_ptr<ui::Browser> ownBrowser_;
    UpdateCheck* updateCheck_ = nullptr;
};

}  // namespace ladex
