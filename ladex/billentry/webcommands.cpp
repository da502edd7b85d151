/*
 * Builds the web menu items and starts the update check. Each page address is read from its
 * setting through pageOf whenever it is needed, so an item's visibility is decided when the item
 * is built while the address opened is read again at click time. The browser and the UpdateCheck
 * are both made on first use: a browser given by setBrowser is used in preference to an owned
 * DesktopBrowser, and the UpdateCheck is a child of owner_ rather than of this object.
 * checkForUpdate replaces the newerVersion connection before each request so only the latest
 * callback runs.
 */
#include "ladex/billentry/webcommands.h"

#include "ladex/billentry/updatecheck.h"
#include "platform/ui/browser.h"
#include "platform/ui/messageservice.h"

namespace ladex {

namespace {

// An item shown only while its page is set.
ui::MenuItem shownWhen(bool shown, ui::MenuItem item) {
    // hidden() is applied to the copy taken by value, so the caller's item is untouched.
    return shown ? item : item.hidden();
}

}  // namespace

WebCommands::WebCommands(ui::MessageService& messages, QObject* owner) : messages_(messages), owner_(owner) {}

WebCommands::~WebCommands() = default;

ui::Browser& WebCommands::browser() {
    // A browser given by setBrowser wins even after an owned one was made; the owned one is then
    // kept but unused.
    if (browser_) return *browser_;
    if (!ownBrowser_) ownBrowser_ = std::make_unique<ui::DesktopBrowser>();
    return *ownBrowser_;
}

QString WebCommands::notOpenedMessage(const QUrl& url) {
    return url.toString() + QStringLiteral(" could not be opened in the browser.");
}

QUrl WebCommands::pageOf(const sys::Setting<QString>& setting) {
    return ui::webPageAddress(setting.get());
}

bool WebCommands::updatesOffered() {
    return !pageOf(kUpdateCheckAddress).isEmpty() && !pageOf(kUpdateDownloadAddress).isEmpty();
}

bool WebCommands::openPage(const sys::Setting<QString>& setting) {
    const QUrl page = pageOf(setting);
    // An empty address means the setting names no web page; nothing is shown to the user in that
    // case.
    if (page.isEmpty()) return false;
    if (browser().open(page)) return true;
    // The error box appears only when a page exists but the browser refused it.
    messages_.show(ui::MessageType::Error, notOpenedMessage(page), ui::Button::Ok);
    return false;
}

UpdateCheck& WebCommands::updateCheck() {
    // The check's QObject parent is owner_; WebCommands keeps a raw pointer and never deletes it.
    if (!updateCheck_) updateCheck_ = new UpdateCheck(owner_);
    return *updateCheck_;
}

void WebCommands::checkForUpdate(std::function<void()> found) {
    if (!updatesOffered()) return;
    UpdateCheck& check = updateCheck();
    // Drops every earlier newerVersion connection so a repeated check runs only the newest
    // `found`, and runs it once.
    QObject::disconnect(&check, &UpdateCheck::newerVersion, nullptr, nullptr);
    // owner_ is the connection's context, so the lambda is not called once owner_ is destroyed; an
    // empty `found` is skipped.
    QObject::connect(&check, &UpdateCheck::newerVersion, owner_, [found = std::move(found)] {
        if (found) found();
    });
    // The answer is compared with this program's own version; a request already running is given
    // up by ask.
    check.ask(pageOf(kUpdateCheckAddress), UpdateCheck::programVersion());
}

// The click re-reads kHomePage, so a page changed after the item was built is still the one
// opened.
ui::MenuItem WebCommands::homePageItem() {
    return shownWhen(!pageOf(kHomePage).isEmpty(),
                     ui::command(QStringLiteral("BrenwickHomePage1"), QStringLiteral("Halvex Home Page"),
                                 [this] { openPage(kHomePage); }));
}

ui::MenuItem WebCommands::contactItem() {
    return shownWhen(!pageOf(kContactPage).isEmpty(),
                     ui::command(QStringLiteral("SendFeedback1"), QStringLiteral("Send Feedback/Contact Support"),
                                 [this] { openPage(kContactPage); }));
}

// Shown only when both update addresses are web pages; its click opens the download page and asks
// nothing over the network.
ui::MenuItem WebCommands::checkForUpdatesItem() {
    return shownWhen(updatesOffered(),
                     ui::command(QStringLiteral("CheckforUpdates1"), QStringLiteral("Check for Updates"),
                                 [this] { openDownloadPage(); }));
}

// Always built hidden, whatever the settings hold; nothing here shows it.
ui::MenuItem WebCommands::newVersionItem() {
    return ui::command(QStringLiteral("mnuupdateavailable"), QStringLiteral("New Version"),
                       [this] { openDownloadPage(); })
        .withHint(QStringLiteral("There is a New Version of this software available."))
        .hidden();
}

}  // namespace ladex
