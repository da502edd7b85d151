// The e-mail settings screen: the shop's mail account, its sender and the subject and texts of
// the mail of a bill, in the one record of EACC. Created by Setup > "Email System Setup" for each
// use, shown modally and destroyed when closed; every way out stores what was changed.
#pragma once

#include "ladex/setup/emailsettings.h"

#include <QDialog>
#include <QHash>
#include <functional>

class QAction;
class QLineEdit;

namespace ui {
class MessageService;
}

namespace ladex {

class TDM;

struct EmailSetupContext {
    TDM* dm = nullptr;
    ui::MessageService* messages = nullptr;
    QString dataFolder = {};           // where the password's key file lives
    std::function<void()> help = {};   // the main window's help topic
    std::function<void()> about = {};  // the about box
    bool largeFonts = false;
};

class Tfmemailconfig : public QDialog {
    Q_OBJECT
public:
    Tfmemailconfig(const EmailSetupContext& context, QWidget* parent = nullptr);
    ~Tfmemailconfig() override;

    static void showModal(const EmailSetupContext& context, QWidget* parent);

    static const QString kCaption;  // "Email Configuration Setup"
    static const QString kHeading;

    // The controls in focus order, by name; menu items by name.
    static QStringList controlNames();
    QWidget* control(const QString& name) const { return controls_.value(name); }
    QAction* menuItem(const QString& name) const { return actions_.value(name); }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    EmailSetupContext context_;
    EmailSettingsRules rules_;
    QHash<QString, QWidget*> controls_;
    QHash<QString, QAction*> actions_;
    QLineEdit* password_ = nullptr;
    bool opened_ = false;
    bool finished_ = false;
};

}  // namespace ladex
