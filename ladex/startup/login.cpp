/*
 * Checks a press of "Log In": trailing blanks are cut from both entries, the press is counted, and
 * the name is looked up in the users dataset with the password checked against the stored hash. A
 * good login sets the user level and starting shipper, runs the main window modally and ends the
 * program; otherwise refuse marks each faulty edit, and the last refusal's message and focus win.
 */
#include "ladex/startup/login.h"

#include "common/codes.h"
#include "common/passwords.h"
#include "ladex/startup/tdm.h"

namespace ladex {

const QString LoginRules::kInvalidUserName = QStringLiteral("Error - Invalid User Name - Re-Enter");
const QString LoginRules::kInvalidPassword = QStringLiteral("Error - Invalid Password - Re-Enter");
const QString LoginRules::kBlankPassword = QStringLiteral("Error - Password cannot be blank");
const QString LoginRules::kBlankUserName = QStringLiteral("Error - User Name cannot be blank");

// Only spaces are cut, and only at the end: "ADMIN  " becomes "ADMIN", while an entry of spaces
// alone becomes empty and is then refused as blank.
QString withoutTrailingBlanks(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' ')) --end;
    return text.left(end);
}

// Each call replaces the status text and focus, but red marks add up, so with several refusals the
// last one's message shows while every refused edit stays red.
void LoginRules::refuse(const QString& text, LoginView::Edit edit) {
    view_.setStatusText(text);
    view_.setEditRed(edit, true);
    view_.focusEdit(edit);
    if (edit == LoginView::Edit::UserName) userNameRed_ = true;
}

LoginRules::Result LoginRules::btnEnterClick(const QString& typedName, const QString& typedPassword) {
    state_.UserLevel = common::level::kAdministrator;
    // Counted before any check: presses one to four are checked, and the fifth ends the program
    // even with a correct entry.
    if (++state_.LoginAttempts >= kLastAttempt) throw ProgramEnd();

    view_.setEditRed(LoginView::Edit::UserName, false);
    view_.setEditRed(LoginView::Edit::Password, false);
    userNameRed_ = false;

    const QString name = withoutTrailingBlanks(typedName);
    const QString password = withoutTrailingBlanks(typedPassword);
    tables::Dataset& users = dm_.dbflpw;
    if (!name.isEmpty() && !password.isEmpty()) {
        // The search finds the first record of that name; the name is then compared exactly.
        const bool hasRecord = users.isOpen() && !users.isEmpty();
        if (hasRecord) users.findKey({name});
        const QString storedName = hasRecord ? users.asString(QStringLiteral("UNAME")) : QString();
        const QString storedHash = hasRecord ? users.asString(QStringLiteral("UPW")) : QString();
        const bool nameMatches = hasRecord && storedName == name;
        const bool passwordMatches = hasRecord && common::verifyPassword(storedHash, password);
        if (nameMatches && passwordMatches) {
            state_.UserLevel = users.asString(QStringLiteral("ULVL"));
            const QString shipperNo = users.asString(QStringLiteral("UDFTSHIPPER"));
            if (!shipperNo.isEmpty()) startOnDefaultShipper(shipperNo);
            view_.prcSetDisplay();
            if (state_.UserLevel != common::level::kAdministrator) view_.applyUserLevel(state_.UserLevel);
            view_.showMainModal();
            throw ProgramEnd();
        }
        // A wrong name keeps the password message back through userNameRed_, so the user is told
        // about the name.
        if (!nameMatches) refuse(kInvalidUserName, LoginView::Edit::UserName);
        if (!passwordMatches && !userNameRed_) refuse(kInvalidPassword, LoginView::Edit::Password);
    }
    if (password.isEmpty()) refuse(kBlankPassword, LoginView::Edit::Password);
    // Run last so it overrides: with both entries blank the status reads the user-name message,
    // both edits are red and focus lands on the user name.
    if (name.isEmpty()) refuse(kBlankUserName, LoginView::Edit::UserName);
    return Result::Refused;
}

void LoginRules::startOnDefaultShipper(const QString& shipperNo) {
    // From the first shipper on; when none has the number the walk ends on the last one.
    tables::Dataset& ctrl = dm_.dbctrl;
    // A closed or empty shippers table leaves CurrentShipperNo as it was.
    if (!ctrl.isOpen() || !ctrl.first()) return;
    do {
        if (ctrl.asString(QStringLiteral("Cshpno")) == shipperNo) break;
    } while (ctrl.next());
    if (ctrl.eof()) ctrl.last();
    state_.CurrentShipperNo = ctrl.asString(QStringLiteral("Cshpno"));
}

}  // namespace ladex
