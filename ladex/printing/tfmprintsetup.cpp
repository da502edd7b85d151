/*
 * Runs the bill-of-lading print dialog as a Qt dialog that draws whatever the print setup rules
 * decide. The constructor creates the bill report, then the printing service over that report and
 * the terms report. It builds the menu and the controls, then routes each change in the rules into
 * draw. draw sets the visibility, enablement, captions, copies, address box, notices and focus. A
 * showing starts in FormShow, which lets the printing service set up, reads the switches from the
 * system and shipper records and hands them to the rules. The buttons then print, print to PDF, or
 * pass the batch and e-mail work to callbacks the dialog holds. Cancel, closing and done() each
 * return the rules to single mode.
 */
#include "ladex/printing/tfmprintsetup.h"

#include "common/codes.h"
#include "ladex/startup/programstate.h"
#include "ladex/startup/tdm.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menu.h"
#include "platform/ui/messageservice.h"
#include "platform/ui/placementstore.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace ladex {

namespace {

// Gives the field as text, or empty when the dataset is closed, so FormShow can read switches
// without checking each table first.
QString fieldOf(tables::Dataset& ds, QLatin1StringView field) {
    return ds.isOpen() ? ds.asString(QString(field)) : QString();
}

// The dialog's controls, in focus order; the mode of each showing decides which buttons show.
const QVector<ui::ControlDecl>& controls() {
    using K = ui::ControlKind;
    auto text = [](const char* name, const char* caption, bool visible) {
        return ui::ControlDecl{.name = name, .kind = K::Text, .caption = caption, .visible = visible};
    };
    auto button = [](const char* name, const char* caption, const char* hint, bool visible) {
        return ui::ControlDecl{.name = name, .kind = K::Button, .caption = caption, .hint = hint, .visible = visible};
    };
    // Built once. The controls marked not visible stay hidden until a view shows them, and the
    // spin range of 1 to 6 matches the view's largest copiesMax.
    static const QVector<ui::ControlDecl> list = {
        text("Label2", "Select the Number of BOL Sheets Needed.", true),
        text("Label1", "Number of BOL Sheets to  Print:", true),
        {.name = "SpinEdit1", .kind = K::Spin, .minimum = 1, .maximum = 6},
        button("btnPrintBOL", "Print", "Print Bill", true),
        button("btnemail1", "E-Mail Bill", "Email Bill", true),
        button("btnPrint2File", "Print 2 PDF", "Create PDF of Bill", true),
        button("btnBatchPrint", "Batch Print", "This button will print all the BOL's marked for Batch Printing.",
               false),
        button("btnemail2", "Send Email", "Send Email", false),
        button("btnCancel", "Cancel", "Cancel and Close screen.", true),
        text("lblemail", "Enter E-mail address to send this Bill to::", false),
        {.name = "eemailaddress", .kind = K::TypedChoice, .visible = false},
        text("lblprintmsg", "Sending Email - Please wait....", false),
        text("lblBlindShipment", "Blind Shipment Bill of Lading is about to print !", false),
    };
    return list;
}

}  // namespace

Tfmprintsetup::Tfmprintsetup(TDM& dm, ProgramState& state, ui::MessageService& messages, QWidget* parent)
    : QDialog(parent), dm_(dm), state_(state), messages_(messages) {
    setObjectName(QStringLiteral("fmprintsetup"));
    setWindowTitle(QString::fromLatin1(kCaption));
    // bol_ must exist before printing_, which is given it together with the terms report.
    bol_ = std::make_unique<BolReport>(dm_, state_);
    printing_ = std::make_unique<BolPrinting>(dm_, state_, messages_, *bol_, terms_.report());
    build();
    // The listener is set only after build, because draw looks up the controls that build created.
    rules_.setListener([this](const PrintSetupView& view) { draw(view); });
    ui::PlacementStore::attach(this, QStringLiteral("Print"));
}

Tfmprintsetup::~Tfmprintsetup() = default;

void Tfmprintsetup::build() {
    auto* menuBar = new QMenuBar(this);
    ui::MenuBuilder(*this, actions_, ui::MenuBuilder::Keys::MenuBar)
        .build(
            menuBar,
            {ui::submenu({}, QStringLiteral("&File"),
                         // "&&" shows one "&".
                         {ui::command(QStringLiteral("PrintTermsConditions1"),
                                      QStringLiteral("Print Terms && Conditions Document"),
                                      [this] { PrintTermsConditions1Click(); }),
                          ui::command(QStringLiteral("SelectBlindShipmentBOL1"),
                                      QStringLiteral("Select a Blind Shipment Bill of Lading to print."),
                                      [this] { SelectBlindShipmentBOL1Click(); })
                              .withCheck(),
                          ui::command(QStringLiteral("PrintBOL1"), QStringLiteral("Print Bill of Lading"),
                                      [this] { BitBtn1Click(); }),
                          ui::command(QStringLiteral("SendBillofLadingviaEmail1"),
                                      QStringLiteral("Send Bill of Lading via Email"), [this] { btnemail1Click(); }),
                          ui::command(QStringLiteral("PrintBOL2PDFFile1"), QStringLiteral("Print BOL 2 PDF File"),
                                      [this] { btnPrint2FileClick(); }),
                          ui::separator(),
                          ui::command(QStringLiteral("Close1"), QStringLiteral("&Close"), [this] { Close1Click(); })}),
             // Help has no pages here; the item stays hidden.
             ui::submenu({}, QStringLiteral("&Help"),
                         {ui::command(QStringLiteral("Help1"), QStringLiteral("Help")).hidden(),
                          ui::command(QStringLiteral("About1"), QStringLiteral("About..."), [this] {
                              // About does something only when a handler has been set.
                              if (about_) about_();
                          })})});

    ui::FormBuilder builder(this, nullptr);
    for (const ui::ControlDecl& c : controls()) builder.build(c);
    // The lookups by name below go through these controls.
    controls_ = builder.controls();
    // The cast assumes the name was declared as a Button. Each click calls the given handler
    // through the member pointer.
    auto button = [this](const char* name, void (Tfmprintsetup::*handler)()) {
        auto* b = static_cast<QPushButton*>(control(QString::fromLatin1(name)));
        connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
        return b;
    };

    auto* top = new QVBoxLayout(this);
    top->setMenuBar(menuBar);
    top->addWidget(control(QStringLiteral("Label2")));
    auto* copies = new QHBoxLayout;
    copies->addWidget(control(QStringLiteral("Label1")));
    spin_ = static_cast<QSpinBox*>(control(QStringLiteral("SpinEdit1")));
    // Starts at 4, the view's default number of copies; each showing then sets its own value.
    spin_->setValue(4);
    spin_->installEventFilter(this);
    // Typed copies go back to the rules without a redraw. typeCopies does not call changed(), so
    // draw's own setValue cannot start a loop.
    connect(spin_, &QSpinBox::valueChanged, this, [this](int value) { rules_.typeCopies(value); });
    copies->addWidget(spin_);
    copies->addStretch();
    top->addLayout(copies);

    auto* buttons = new QGridLayout;
    // Batch Print shares its place with Print, Send Email with E-Mail Bill: one of each pair shows.
    buttons->addWidget(button("btnPrintBOL", &Tfmprintsetup::BitBtn1Click), 0, 0);
    buttons->addWidget(button("btnBatchPrint", &Tfmprintsetup::btnBatchPrintClick), 0, 0);
    buttons->addWidget(button("btnemail1", &Tfmprintsetup::btnemail1Click), 0, 1);
    buttons->addWidget(button("btnemail2", &Tfmprintsetup::btnemail2Click), 0, 1);
    buttons->addWidget(button("btnPrint2File", &Tfmprintsetup::btnPrint2FileClick), 0, 2);
    buttons->addWidget(button("btnCancel", &Tfmprintsetup::BitBtn2Click), 0, 3);
    top->addLayout(buttons);

    top->addWidget(control(QStringLiteral("lblemail")));
    address_ = static_cast<QComboBox*>(control(QStringLiteral("eemailaddress")));
    // The typed address goes back the same way, also without a redraw.
    connect(address_, &QComboBox::editTextChanged, this, [this](const QString& text) { rules_.typeAddress(text); });
    top->addWidget(address_);
    // The status line and the blind-shipment warning share this yellow notice style.
    const QString yellow = QStringLiteral("QLabel { color: #806000; background: #ffff80; font-weight: bold; }");
    for (const char* name : {"lblprintmsg", "lblBlindShipment"}) {
        QWidget* notice = control(QString::fromLatin1(name));
        notice->setStyleSheet(yellow);
        top->addWidget(notice);
    }
}

void Tfmprintsetup::FormShow(PrintSetupMode mode) {
    // LargeFonts switches nothing off: the toolkit scales the form.
    // The shipper's display rules and the version caption.
    printing_->printsetup();
    // When a table is closed, its switch stays empty.
    PrintSetupSwitches switches;
    switches.preprinted = fieldOf(dm_.dbsys, common::sysflag::kPreprintedForms);
    switches.blankForms = fieldOf(dm_.dbsys, common::sysflag::kBlankFormsDotMatrix);
    switches.emailButton = fieldOf(dm_.dbsys, common::sysflag::kEmailButton);
    switches.showPdf = fieldOf(dm_.dbctrl, common::shipflag::kShowPdf);
    // The value is narrowed to int and falls back to 1 when the shipper table is closed. show then
    // clamps it, so 0 becomes 1 and 9 becomes 6.
    switches.copies = dm_.dbctrl.isOpen() ? int(dm_.dbctrl.asInt(QStringLiteral("CNoCopies"))) : 1;
    // The e-mail part runs inside show while the rules hold back redraws, so its changes arrive in
    // the single draw at the end of the showing.
    rules_.show(switches, mode, [this] {
        if (emailSetup_) emailSetup_(*this);
    });
}

// Takes the view by value because the spin box and address box signals below write into the rules'
// view during drawing. This copy keeps draw working from the state it was called with.
void Tfmprintsetup::draw(PrintSetupView v) {
    auto set = [this](const char* name, bool visible, bool enabled) {
        QWidget* w = control(QString::fromLatin1(name));
        w->setVisible(visible);
        w->setEnabled(enabled);
    };
    set("btnPrintBOL", v.print, v.printEnabled);
    set("btnemail1", v.email, v.emailEnabled);
    set("btnPrint2File", v.pdf, v.pdfEnabled);
    // Batch Print has no enabled flag; only its visibility follows the view.
    control(QStringLiteral("btnBatchPrint"))->setVisible(v.batch);
    set("btnemail2", v.send, v.sendEnabled);
    static_cast<QPushButton*>(control(QStringLiteral("btnCancel")))->setText(v.cancelCaption);
    // The maximum is set before the value. If a blank-forms showing left the maximum at 1, setting
    // 4 first would be clamped to 1.
    spin_->setMaximum(v.copiesMax);
    spin_->setValue(v.copies);
    spin_->setEnabled(v.copiesEnabled);
    // Refilling the list sends the box's own text changes back to the rules; the view's text wins.
    QStringList items;
    // The list is refilled only when it differs, so a redraw for another reason does not clear the
    // box while the user types in it.
    for (int i = 0; i < address_->count(); ++i) items << address_->itemText(i);
    if (items != v.addresses) {
        address_->clear();
        address_->addItems(v.addresses);
    }
    // clear() may have emptied the text. This puts the view's text back, as in "x" to "" to "x".
    if (address_->currentText() != v.addressText) address_->setEditText(v.addressText);
    // The box turns red while the address is in error and has no style otherwise.
    address_->setStyleSheet(v.addressError ? QStringLiteral("QComboBox { background: #ff8080; color: black; }")
                                           : QString());
    address_->setVisible(v.address);
    control(QStringLiteral("lblemail"))->setVisible(v.addressLabel);
    auto* status = static_cast<QLabel*>(control(QStringLiteral("lblprintmsg")));
    status->setText(v.statusText);
    status->setVisible(v.status);
    // The menu tick, the warning label and the printing service all follow the same blind flag.
    menuItem(QStringLiteral("SelectBlindShipmentBOL1"))->setChecked(v.blind);
    control(QStringLiteral("lblBlindShipment"))->setVisible(v.blind);
    printing_->setBlindShipment(v.blind);
    // Focus is applied once: changed() resets it to None right after each draw, so later redraws
    // leave the user's focus where it is.
    switch (v.focus) {
        case PrintSetupFocus::Print:
            control(QStringLiteral("btnPrintBOL"))->setFocus();
            break;
        case PrintSetupFocus::Address:
            address_->setFocus();
            break;
        case PrintSetupFocus::Send:
            control(QStringLiteral("btnemail2"))->setFocus();
            break;
        case PrintSetupFocus::Cancel:
            control(QStringLiteral("btnCancel"))->setFocus();
            break;
        case PrintSetupFocus::None:
            break;
    }
}

// The first draw happens in FormShow, before exec opens the modal loop; the result is exec's.
int Tfmprintsetup::showModal(PrintSetupMode mode) {
    FormShow(mode);
    return exec();
}

void Tfmprintsetup::BitBtn1Click() {
    // Closes only on Done. Any other outcome leaves the dialog open for another try.
    if (printing_->print(spin_->value(), this) == BolPrinting::Outcome::Done) close();
}

void Tfmprintsetup::btnPrint2FileClick() {
    const BolPrinting::Outcome outcome = printing_->printToPdf(this);
    // Here only Failed keeps the dialog open; every other outcome closes it.
    if (outcome != BolPrinting::Outcome::Failed) close();
}

void Tfmprintsetup::BitBtn2Click() {
    // end() runs before close. closeEvent runs it again, which changes nothing more.
    rules_.end();
    close();
}

void Tfmprintsetup::Close1Click() {
    close();
}

void Tfmprintsetup::SelectBlindShipmentBOL1Click() {
    // Reads the item's check as the click left it; the draw that follows sets the same value back.
    rules_.setBlind(menuItem(QStringLiteral("SelectBlindShipmentBOL1"))->isChecked());
}

void Tfmprintsetup::PrintTermsConditions1Click() {
    printing_->printTerms(this);
}

void Tfmprintsetup::btnBatchPrintClick() {
    // The batch step and both e-mail steps are callbacks; when one is unset, its click does
    // nothing.
    if (batchPrint_) batchPrint_(*this);
}

void Tfmprintsetup::btnemail1Click() {
    if (email1_) email1_(*this);
}

void Tfmprintsetup::btnemail2Click() {
    if (email2_) email2_(*this);
}

void Tfmprintsetup::done(int result) {
    // Esc rejects the dialog without a close event.
    rules_.end();
    // end() comes before the base call, so the mode is Single by the time exec returns.
    QDialog::done(result);
}

void Tfmprintsetup::closeEvent(QCloseEvent* event) {
    // Close, the close box and each close() from the buttons come through here.
    rules_.end();
    QDialog::closeEvent(event);
}

bool Tfmprintsetup::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the copies field moves on instead of pressing a button.
    if (watched == spin_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Returning true consumes the key, so the dialog's default button never receives it.
            focusNextChild();
            return true;
        }
    }
    // Every other event takes the dialog's normal path.
    return QDialog::eventFilter(watched, event);
}

}  // namespace ladex

#include "moc_tfmprintsetup.cpp"
