// The rules of the login form, apart from its window: the checks of "Log In", the messages and
// the edit that is marked, the user level, the shipper the user starts on, and the hand-over to
// the main window.
#pragma once

#include "ladex/startup/programstate.h"

#include <QString>
#include <functional>

namespace ladex {

class TDM;

// What the login needs of its form and of the main window.
class LoginView {
public:
    enum class Edit { None, UserName, Password };
    virtual ~LoginView() = default;
    virtual void setStatusText(const QString& text) = 0;
    virtual void setEditRed(Edit edit, bool red) = 0;
    virtual void focusEdit(Edit edit) = 0;
    // The main window: its display configuration, the level's restrictions ("A" keeps
    // everything) and its modal run, which returns when it closes.
    virtual void prcSetDisplay() = 0;
    virtual void applyUserLevel(const QString& level) = 0;
    virtual void showMainModal() = 0;
};

class LoginRules {
public:
    static constexpr int kLastAttempt = 5;  // the press that ends the program

    LoginRules(ProgramState& state, TDM& dm, LoginView& view) : state_(state), dm_(dm), view_(view) {}

    enum class Result { Refused, LoggedIn };
    // "Log In" with the typed entries. Throws ProgramEnd at the fifth press, and after the main
    // window of a good login has closed.
    Result btnEnterClick(const QString& userName, const QString& password);

    static const QString kInvalidUserName;
    static const QString kInvalidPassword;
    static const QString kBlankPassword;
    static const QString kBlankUserName;

private:
    void startOnDefaultShipper(const QString& shipperNo);
    void refuse(const QString& text, LoginView::Edit edit);

    ProgramState& state_;
    TDM& dm_;
    LoginView& view_;
    bool userNameRed_ = false;
};

// Trailing blanks are not part of a user name or a password, as the stored fields never keep them.
QString withoutTrailingBlanks(const QString& text);

}  // namespace ladex
