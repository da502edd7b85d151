#include "ladex/setup/tfmemailconfig.h"

#include "ladex/startup/tdm.h"
#include "platform/ui/dbcheckbox.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/formbehaviour.h"
#include "platform/ui/messageservice.h"
#include "platform/ui/placementstore.h"
#include "platform/ui/menu.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace ladex {

const QString Tfmemailconfig::kCaption = QStringLiteral("Email Configuration Setup");
const QString Tfmemailconfig::kHeading =
    QStringLiteral("Be sure to fill out the following fields to activate the email system.");

namespace {

// The screen's controls, declared once, in focus order.
enum class Kind { Edit, Password, Number, Memo, Check };
struct EmailControl {
    const char* name;
    const char* field;
    Kind kind;
    const char* label;
    const char* hint;
    bool silver = false;  // one of the account fields that turn silver while focused
};
constexpr EmailControl kControls[] = {
    {.name = "eemailname",
     .field = "EFromName",
     .kind = Kind::Edit,
     .label = "From Name:",
     .hint = "From name of who the email is coming from.",
     .silver = true},
    {.name = "eemailaddress",
     .field = "EMailFrom",
     .kind = Kind::Edit,
     .label = "From Email Address:",
     .hint = "shipping@yourcompany.com",
     .silver = true},
    {.name = "eemailreply",
     .field = "EReplyto",
     .kind = Kind::Edit,
     .label = "Email Reply-To Email Address:",
     .hint = "customerservice@yourcompany.com",
     .silver = true},
    {.name = "eemailusername",
     .field = "EUser",
     .kind = Kind::Edit,
     .label = "Email Account User Name:",
     .hint = "Your email account User Name.",
     .silver = true},
    {.name = "eemailpassword",
     .field = "EPass",
     .kind = Kind::Password,
     .label = "Account Password:",
     .hint = "Your Email account password.",
     .silver = true},
    {.name = "eemailsmtp",
     .field = "Esmtp",
     .kind = Kind::Edit,
     .label = "SMTP Address:",
     .hint = "Your email SMTP address.",
     .silver = true},
    {.name = "eport",
     .field = "Eport",
     .kind = Kind::Number,
     .label = "Port:",
     .hint = "This is the port to use when sending email.",
     .silver = true},
    {.name = "eeSubject",
     .field = "EMSubject",
     .kind = Kind::Edit,
     .label = "Email Tracking Subject:",
     .hint = "Email Subject to be sent."},
    {.name = "eemsgpart1",
     .field = "EMMsg1",
     .kind = Kind::Memo,
     .label = "Email Tracking Message Part 1:",
     .hint = "Email Message Part 1 to be sent."},
    {.name = "eemsgpart2",
     .field = "EMMsg2",
     .kind = Kind::Memo,
     .label = "Email Tracking Message Part 2:",
     .hint = "Email Message Part 2 to be sent. (optional)"},
    {.name = "echkshowcustomerorderno",
     .field = "EMShowCustOrder",
     .kind = Kind::Check,
     .label = "Show Customer Order#:",
     .hint = "Show Customer Order Number on the Email."},
    {.name = "echkshowwebtracking",
     .field = "EMShowWebTracking",
     .kind = Kind::Check,
     .label = "Show Web Tracking :",
     .hint = "Show Web Tracking on the Email."},
};

}  // namespace

QStringList Tfmemailconfig::controlNames() {
    QStringList names;
    for (const EmailControl& c : kControls) names << QString::fromLatin1(c.name);
    return names;
}

Tfmemailconfig::Tfmemailconfig(const EmailSetupContext& context, QWidget* parent)
    : QDialog(parent), context_(context), rules_(context.dm->dbaccounts, context.dataFolder) {
    setObjectName(QStringLiteral("fmemailconfig"));
    setWindowTitle(kCaption);
    tables::Dataset& eacc = context_.dm->dbaccounts;

    auto* outer = new QVBoxLayout(this);
    auto* menus = new QMenuBar(this);
    outer->setMenuBar(menus);
    ui::MenuBuilder(*this, actions_)
        .build(menus,
               {ui::submenu({}, QStringLiteral("&File"),
                            {ui::command(QStringLiteral("Close1"), QStringLiteral("&Close"), [this] { close(); })}),
                ui::helpMenu(context_.help, context_.about)});

    auto* heading = new QLabel(kHeading, this);
    heading->setObjectName(QStringLiteral("Label13"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    outer->addWidget(heading);

    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    outer->addLayout(form, 1);
    QWidget* previous = nullptr;
    for (const EmailControl& c : kControls) {
        const QString field = QString::fromLatin1(c.field);
        QWidget* w = nullptr;
        switch (c.kind) {
            case Kind::Edit:
            case Kind::Number: {
                auto* e = new ui::DbEdit(this);
                e->setUpperCase(false);
                e->setDataField(&eacc, field);
                if (c.kind == Kind::Number)
                    e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 10);
                w = e;
                break;
            }
            case Kind::Password:
                // Not bound to the field: the record holds the sealed form, the box the password.
                password_ = new QLineEdit(this);
                password_->setEchoMode(QLineEdit::Password);
                // Every character shows as "*" whatever the platform's own mask.
                password_->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
                password_->setMaxLength(EmailSettingsRules::kPasswordLength);
                connect(password_, &QLineEdit::textEdited, this, [this](const QString& text) {
                    try {
                        rules_.setTypedPassword(text);
                    } catch (const std::exception& e) {
                        context_.messages->show(ui::MessageType::Error, QString::fromUtf8(e.what()), ui::Button::Ok);
                    }
                });
                w = password_;
                break;
            case Kind::Memo: {
                auto* m = new ui::DbMemo(this);
                m->setUpperCase(false);
                m->setDataField(&eacc, field);
                m->setLineWrapMode(QPlainTextEdit::NoWrap);
                m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
                m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
                m->setMinimumHeight(90);
                w = m;
                break;
            }
            case Kind::Check: {
                auto* b = new ui::DbCheckBox(this);
                b->setDataField(&eacc, field);
                w = b;
                break;
            }
        }
        w->setObjectName(QString::fromLatin1(c.name));
        w->setToolTip(QString::fromLatin1(c.hint));
        if (c.silver) ui::FormBehaviour::focusColourIn(w);
        controls_.insert(w->objectName(), w);
        form->addRow(QString::fromLatin1(c.label), w);
        if (previous) setTabOrder(previous, w);
        previous = w;
    }

    auto* bottom = new QHBoxLayout;
    outer->addLayout(bottom);
    bottom->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setToolTip(QStringLiteral("Close this screen."));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    controls_.insert(close->objectName(), close);
    bottom->addWidget(close);
    setTabOrder(previous, close);

    ui::FormBehaviour::enterMovesFocus(this);
    ui::FormBehaviour::setMessageService(this, context_.messages);
    resize(640, 620);
    ui::PlacementStore::attach(this, ui::PlacementKeys{.left = QStringLiteral("(EmailS)_Left"),
                                                       .top = QStringLiteral("(EmailS)_Top"),
                                                       .width = QStringLiteral("(EmailS)Width"),
                                                       .height = QStringLiteral("(EmailS)Height"),
                                                       .windowState = QStringLiteral("(EmailS)_WindowState")});
}

Tfmemailconfig::~Tfmemailconfig() = default;

void Tfmemailconfig::showModal(const EmailSetupContext& context, QWidget* parent) {
    Tfmemailconfig screen(context, parent);
    screen.exec();
}

void Tfmemailconfig::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (opened_) return;
    opened_ = true;
    // The layout scales with the font by itself: nothing to switch off for large fonts.
    try {
        rules_.begin();
    } catch (const std::exception& e) {
        context_.messages->show(ui::MessageType::Error, QString::fromUtf8(e.what()), ui::Button::Ok);
    }
    QString problem;
    password_->setText(rules_.storedPassword(&problem));
    if (!problem.isEmpty()) context_.messages->show(ui::MessageType::Warning, problem, ui::Button::Ok);
    controls_.value(QStringLiteral("eemailname"))->setFocus();
}

void Tfmemailconfig::done(int result) {
    // Every way out, the close box too: the focused entry writes its text, then what was changed
    // is stored. A post the table refuses is shown and the edit dropped.
    if (!finished_) {
        finished_ = true;
        if (QWidget* focused = focusWidget()) focused->clearFocus();
        tables::Dataset& eacc = context_.dm->dbaccounts;
        try {
            rules_.finish();
        } catch (const std::exception& e) {
            context_.messages->show(ui::MessageType::Error, QString::fromUtf8(e.what()), ui::Button::Ok);
            eacc.cancel();
        }
    }
    QDialog::done(result);
}

}  // namespace ladex
