/*
 * Builds the modal e-mail settings dialog from a declared list of rows bound to the accounts
 * dataset, plus one unbound password box whose typed text goes to the settings rules instead of to
 * a field. The constructor lays out the menu, the bold heading, the form and the Close button.
 * showEvent runs the rules' begin step on the first show only and fills the password box from the
 * stored form. done clears focus so the focused entry writes its text, then runs the rules' finish
 * step once and cancels the dataset's edit when it throws. Errors from the rules are caught and
 * shown through the message service.
 */
#include "ladex/setup/tfmemailconfig.h"

#include "ladex/startup/tdm.h"
#include "platform/ui/dbcheckbox.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/formbehaviour.h"
#include "platform/ui/formbuilder.h"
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
using K = ui::ControlKind;
// A function-local static, so controlNames and the constructor read the same twelve rows in the
// same order.
const QVector<ui::ControlDecl>& emailConfigControls() {
    static const QVector<ui::ControlDecl> list = {
        {.name = "eemailname",
         .field = "EFromName",
         .caption = "From Name:",
         .hint = "From name of who the email is coming from.",
         .focusColour = true},
        {.name = "eemailaddress",
         .field = "EMailFrom",
         .caption = "From Email Address:",
         .hint = "shipping@yourcompany.com",
         .focusColour = true},
        {.name = "eemailreply",
         .field = "EReplyto",
         .caption = "Email Reply-To Email Address:",
         .hint = "customerservice@yourcompany.com",
         .focusColour = true},
        {.name = "eemailusername",
         .field = "EUser",
         .caption = "Email Account User Name:",
         .hint = "Your email account User Name.",
         .focusColour = true},
        // Not bound to the field: the record holds the sealed form, the box the password.
        {.name = "eemailpassword",
         .kind = K::Password,
         .caption = "Account Password:",
         .hint = "Your Email account password.",
         .maxLength = EmailSettingsRules::kPasswordLength,
         .focusColour = true},
        {.name = "eemailsmtp",
         .field = "Esmtp",
         .caption = "SMTP Address:",
         .hint = "Your email SMTP address.",
         .focusColour = true},
        {.name = "eport",
         .kind = K::WholeNumber,
         .field = "Eport",
         .caption = "Port:",
         .hint = "This is the port to use when sending email.",
         .focusColour = true},
        {.name = "eeSubject",
         .field = "EMSubject",
         .caption = "Email Tracking Subject:",
         .hint = "Email Subject to be sent."},
        {.name = "eemsgpart1",
         .kind = K::Memo,
         .field = "EMMsg1",
         .caption = "Email Tracking Message Part 1:",
         .hint = "Email Message Part 1 to be sent."},
        {.name = "eemsgpart2",
         .kind = K::Memo,
         .field = "EMMsg2",
         .caption = "Email Tracking Message Part 2:",
         .hint = "Email Message Part 2 to be sent. (optional)"},
        {.name = "echkshowcustomerorderno",
         .kind = K::Check,
         .field = "EMShowCustOrder",
         .caption = "Show Customer Order#:",
         .hint = "Show Customer Order Number on the Email."},
        {.name = "echkshowwebtracking",
         .kind = K::Check,
         .field = "EMShowWebTracking",
         .caption = "Show Web Tracking :",
         .hint = "Show Web Tracking on the Email."},
    };
    return list;
}

}  // namespace

// The names come only from the declaration, so btnClose, which the constructor adds to controls_
// by hand, is not in this list.
QStringList Tfmemailconfig::controlNames() {
    QStringList names;
    for (const ui::ControlDecl& c : emailConfigControls()) names << QString::fromLatin1(c.name);
    return names;
}

// context.dm is dereferenced in the initializer list, so it must be set before the screen is
// built.
Tfmemailconfig::Tfmemailconfig(const EmailSetupContext& context, QWidget* parent)
    : QDialog(parent), context_(context), rules_(context.dm->dbaccounts, context.dataFolder) {
    setObjectName(QStringLiteral("fmemailconfig"));
    setWindowTitle(kCaption);
    tables::Dataset& eacc = context_.dm->dbaccounts;

    auto* outer = new QVBoxLayout(this);
    auto* menus = new QMenuBar(this);
    outer->setMenuBar(menus);
    // MenuBuilder files the File > Close command in actions_ under "Close1". close() on a QDialog
    // ends in done(), so this way out also stores the changes.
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
    // Stretch factor 1 gives the form all the extra height when the dialog grows.
    outer->addLayout(form, 1);
    ui::FormBuilder builder(this, &eacc);
    QWidget* previous = builder.addRows(form, emailConfigControls());
    // Copied before the Close button exists; the button is inserted by hand further down.
    controls_ = builder.controls();
    auto* port = controls_.value(QStringLiteral("eport"));
    // Caps the port box at ten digit widths, e.g. 70 pixels when '0' is 7 pixels wide.
    port->setMaximumWidth(port->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 10);
    for (const char* name : {"eemsgpart1", "eemsgpart2"}) {
        // The cast relies on the builder making a DbMemo for each Memo row.
        auto* m = static_cast<ui::DbMemo*>(controls_.value(QLatin1String(name)));
        // No wrapping and scroll bars that are always on, so a long line of the message scrolls
        // sideways instead of folding.
        m->setLineWrapMode(QPlainTextEdit::NoWrap);
        m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m->setMinimumHeight(90);
    }
    // The cast relies on the builder making a QLineEdit for the Password row.
    password_ = static_cast<QLineEdit*>(controls_.value(QStringLiteral("eemailpassword")));
    // textEdited fires only when the user types, not on setText, so filling the box in showEvent
    // does not feed the stored password back into the rules.
    connect(password_, &QLineEdit::textEdited, this, [this](const QString& text) {
        try {
            // Caught here so a refused password never escapes the signal handler; it is shown
            // instead.
            rules_.setTypedPassword(text);
        } catch (const std::exception& e) {
            context_.messages->show(ui::MessageType::Error, QString::fromUtf8(e.what()), ui::Button::Ok);
        }
    });

    auto* bottom = new QHBoxLayout;
    outer->addLayout(bottom);
    bottom->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setToolTip(QStringLiteral("Close this screen."));
    // Not auto-default, so Enter in the dialog does not press Close as the default button.
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    controls_.insert(close->objectName(), close);
    bottom->addWidget(close);
    // Close follows the widget addRows returned in tab order.
    setTabOrder(previous, close);

    ui::FormBehaviour::enterMovesFocus(this);
    ui::FormBehaviour::setMessageService(this, context_.messages);
    resize(640, 620);
    // The five setting keys under which the dialog's position, size and window state are kept.
    ui::PlacementStore::attach(this, ui::PlacementKeys{.left = QStringLiteral("(EmailS)_Left"),
                                                       .top = QStringLiteral("(EmailS)_Top"),
                                                       .width = QStringLiteral("(EmailS)Width"),
                                                       .height = QStringLiteral("(EmailS)Height"),
                                                       .windowState = QStringLiteral("(EmailS)_WindowState")});
}

Tfmemailconfig::~Tfmemailconfig() = default;

void Tfmemailconfig::showModal(const EmailSetupContext& context, QWidget* parent) {
    // A stack object: exec blocks until done, and the screen is destroyed on return.
    Tfmemailconfig screen(context, parent);
    screen.exec();
}

void Tfmemailconfig::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The flag keeps begin and the password load to the first show, even if the dialog is hidden
    // and shown again.
    if (opened_) return;
    opened_ = true;
    // The layout scales with the font by itself: nothing to switch off for large fonts.
    try {
        // A failing begin is reported, but the password is still loaded and the screen stays open.
        rules_.begin();
    } catch (const std::exception& e) {
        context_.messages->show(ui::MessageType::Error, QString::fromUtf8(e.what()), ui::Button::Ok);
    }
    QString problem;
    // storedPassword reports trouble through the out string; a non-empty one is shown only as a
    // warning and the box keeps whatever text came back.
    password_->setText(rules_.storedPassword(&problem));
    if (!problem.isEmpty()) context_.messages->show(ui::MessageType::Warning, problem, ui::Button::Ok);
    // Focus starts on the first declared row.
    controls_.value(QStringLiteral("eemailname"))->setFocus();
}

void Tfmemailconfig::done(int result) {
    // Every way out, the close box too: the focused entry writes its text, then what was changed
    // is stored. A post the table refuses is shown and the edit dropped.
    if (!finished_) {
        // Set before finish runs, so a second pass through done skips storing while the base done
        // still runs.
        finished_ = true;
        if (QWidget* focused = focusWidget()) focused->clearFocus();
        tables::Dataset& eacc = context_.dm->dbaccounts;
        try {
            rules_.finish();
        } catch (const std::exception& e) {
            context_.messages->show(ui::MessageType::Error, QString::fromUtf8(e.what()), ui::Button::Ok);
            // Drops the pending edit so the accounts dataset is not left in edit state with
            // refused values.
            eacc.cancel();
        }
    }
    QDialog::done(result);
}

}  // namespace ladex

#include "moc_tfmemailconfig.cpp"
