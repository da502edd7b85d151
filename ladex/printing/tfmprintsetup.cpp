#include "ladex/printing/tfmprintsetup.h"

#include "common/codes.h"
#include "ladex/startup/programstate.h"
#include "ladex/startup/tdm.h"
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

QString fieldOf(tables::Dataset& ds, QLatin1StringView field) {
    return ds.isOpen() ? ds.asString(QString(field)) : QString();
}

}  // namespace

Tfmprintsetup::Tfmprintsetup(TDM& dm, ProgramState& state, ui::MessageService& messages, QWidget* parent)
    : QDialog(parent), dm_(dm), state_(state), messages_(messages) {
    setObjectName(QStringLiteral("fmprintsetup"));
    setWindowTitle(QString::fromLatin1(kCaption));
    bol_ = std::make_unique<BolReport>(dm_, state_);
    printing_ = std::make_unique<BolPrinting>(dm_, state_, messages_, *bol_, terms_.report());
    build();
    rules_.setListener([this](const PrintSetupView& view) { draw(view); });
    ui::PlacementStore::attach(this, QStringLiteral("Print"));
}

Tfmprintsetup::~Tfmprintsetup() = default;

QPushButton* Tfmprintsetup::button(const char* name, const QString& caption, const QString& hint) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setAutoDefault(false);
    controls_.insert(b->objectName(), b);
    return b;
}

QLabel* Tfmprintsetup::label(const char* name, const QString& caption) {
    auto* l = new QLabel(caption, this);
    l->setObjectName(QString::fromLatin1(name));
    controls_.insert(l->objectName(), l);
    return l;
}

QAction* Tfmprintsetup::item(QMenu* menu, const char* name, const QString& caption) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    actions_.insert(a->objectName(), a);
    return a;
}

void Tfmprintsetup::build() {
    auto* menuBar = new QMenuBar(this);
    QMenu* file = menuBar->addMenu(QStringLiteral("&File"));
    // "&&" shows one "&".
    connect(item(file, "PrintTermsConditions1", QStringLiteral("Print Terms && Conditions Document")),
            &QAction::triggered, this, [this] { PrintTermsConditions1Click(); });
    QAction* blind =
        item(file, "SelectBlindShipmentBOL1", QStringLiteral("Select a Blind Shipment Bill of Lading to print."));
    blind->setCheckable(true);
    connect(blind, &QAction::triggered, this, [this] { SelectBlindShipmentBOL1Click(); });
    connect(item(file, "PrintBOL1", QStringLiteral("Print Bill of Lading")), &QAction::triggered, this,
            [this] { BitBtn1Click(); });
    connect(item(file, "SendBillofLadingviaEmail1", QStringLiteral("Send Bill of Lading via Email")),
            &QAction::triggered, this, [this] { btnemail1Click(); });
    connect(item(file, "PrintBOL2PDFFile1", QStringLiteral("Print BOL 2 PDF File")), &QAction::triggered, this,
            [this] { btnPrint2FileClick(); });
    file->addSeparator();
    connect(item(file, "Close1", QStringLiteral("&Close")), &QAction::triggered, this, [this] { Close1Click(); });
    QMenu* help = menuBar->addMenu(QStringLiteral("&Help"));
    // Help has no pages here; the item stays hidden.
    item(help, "Help1", QStringLiteral("Help"))->setVisible(false);
    connect(item(help, "About1", QStringLiteral("About...")), &QAction::triggered, this, [this] {
        if (about_) about_();
    });

    auto* top = new QVBoxLayout(this);
    top->setMenuBar(menuBar);
    top->addWidget(label("Label2", QStringLiteral("Select the Number of BOL Sheets Needed.")));
    auto* copies = new QHBoxLayout;
    copies->addWidget(label("Label1", QStringLiteral("Number of BOL Sheets to  Print:")));
    spin_ = new QSpinBox(this);
    spin_->setObjectName(QStringLiteral("SpinEdit1"));
    spin_->setRange(1, 6);
    spin_->setValue(4);
    spin_->installEventFilter(this);
    connect(spin_, &QSpinBox::valueChanged, this, [this](int value) { rules_.typeCopies(value); });
    controls_.insert(spin_->objectName(), spin_);
    copies->addWidget(spin_);
    copies->addStretch();
    top->addLayout(copies);

    auto* buttons = new QGridLayout;
    QPushButton* print = button("btnPrintBOL", QStringLiteral("Print"), QStringLiteral("Print Bill"));
    connect(print, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    QPushButton* email = button("btnemail1", QStringLiteral("E-Mail Bill"), QStringLiteral("Email Bill"));
    connect(email, &QPushButton::clicked, this, [this] { btnemail1Click(); });
    QPushButton* pdf = button("btnPrint2File", QStringLiteral("Print 2 PDF"), QStringLiteral("Create PDF of Bill"));
    connect(pdf, &QPushButton::clicked, this, [this] { btnPrint2FileClick(); });
    QPushButton* batch = button("btnBatchPrint", QStringLiteral("Batch Print"),
                                QStringLiteral("This button will print all the BOL's marked for Batch Printing."));
    batch->setVisible(false);
    connect(batch, &QPushButton::clicked, this, [this] { btnBatchPrintClick(); });
    QPushButton* send = button("btnemail2", QStringLiteral("Send Email"), QStringLiteral("Send Email"));
    send->setVisible(false);
    connect(send, &QPushButton::clicked, this, [this] { btnemail2Click(); });
    QPushButton* cancel = button("btnCancel", QStringLiteral("Cancel"), QStringLiteral("Cancel and Close screen."));
    connect(cancel, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    buttons->addWidget(print, 0, 0);
    buttons->addWidget(batch, 0, 0);
    buttons->addWidget(email, 0, 1);
    buttons->addWidget(send, 0, 1);
    buttons->addWidget(pdf, 0, 2);
    buttons->addWidget(cancel, 0, 3);
    top->addLayout(buttons);

    QLabel* emailLabel = label("lblemail", QStringLiteral("Enter E-mail address to send this Bill to::"));
    emailLabel->setVisible(false);
    top->addWidget(emailLabel);
    address_ = new QComboBox(this);
    address_->setObjectName(QStringLiteral("eemailaddress"));
    address_->setEditable(true);
    address_->setVisible(false);
    connect(address_, &QComboBox::editTextChanged, this, [this](const QString& text) { rules_.typeAddress(text); });
    controls_.insert(address_->objectName(), address_);
    top->addWidget(address_);
    const QString yellow = QStringLiteral("QLabel { color: #806000; background: #ffff80; font-weight: bold; }");
    QLabel* status = label("lblprintmsg", QStringLiteral("Sending Email - Please wait...."));
    status->setStyleSheet(yellow);
    status->setVisible(false);
    top->addWidget(status);
    QLabel* warning = label("lblBlindShipment", QStringLiteral("Blind Shipment Bill of Lading is about to print !"));
    warning->setStyleSheet(yellow);
    warning->setVisible(false);
    top->addWidget(warning);
}

void Tfmprintsetup::FormShow(PrintSetupMode mode) {
    // LargeFonts switches nothing off: the toolkit scales the form.
    // The shipper's display rules and the version caption.
    printing_->printsetup();
    PrintSetupSwitches switches;
    switches.preprinted = fieldOf(dm_.dbsys, common::sysflag::kPreprintedForms);
    switches.blankForms = fieldOf(dm_.dbsys, common::sysflag::kBlankFormsDotMatrix);
    switches.emailButton = fieldOf(dm_.dbsys, common::sysflag::kEmailButton);
    switches.showPdf = fieldOf(dm_.dbctrl, common::shipflag::kShowPdf);
    switches.copies = dm_.dbctrl.isOpen() ? int(dm_.dbctrl.asInt(QStringLiteral("CNoCopies"))) : 1;
    rules_.show(switches, mode, [this] {
        if (emailSetup_) emailSetup_(*this);
    });
}

void Tfmprintsetup::draw(PrintSetupView v) {
    auto set = [this](const char* name, bool visible, bool enabled) {
        QWidget* w = control(QString::fromLatin1(name));
        w->setVisible(visible);
        w->setEnabled(enabled);
    };
    set("btnPrintBOL", v.print, v.printEnabled);
    set("btnemail1", v.email, v.emailEnabled);
    set("btnPrint2File", v.pdf, v.pdfEnabled);
    control(QStringLiteral("btnBatchPrint"))->setVisible(v.batch);
    set("btnemail2", v.send, v.sendEnabled);
    static_cast<QPushButton*>(control(QStringLiteral("btnCancel")))->setText(v.cancelCaption);
    spin_->setMaximum(v.copiesMax);
    spin_->setValue(v.copies);
    spin_->setEnabled(v.copiesEnabled);
    // Refilling the list sends the box's own text changes back to the rules; the view's text wins.
    QStringList items;
    for (int i = 0; i < address_->count(); ++i) items << address_->itemText(i);
    if (items != v.addresses) {
        address_->clear();
        address_->addItems(v.addresses);
    }
    if (address_->currentText() != v.addressText) address_->setEditText(v.addressText);
    address_->setStyleSheet(v.addressError ? QStringLiteral("QComboBox { background: #ff8080; color: black; }")
                                           : QString());
    address_->setVisible(v.address);
    control(QStringLiteral("lblemail"))->setVisible(v.addressLabel);
    auto* status = static_cast<QLabel*>(control(QStringLiteral("lblprintmsg")));
    status->setText(v.statusText);
    status->setVisible(v.status);
    menuItem(QStringLiteral("SelectBlindShipmentBOL1"))->setChecked(v.blind);
    control(QStringLiteral("lblBlindShipment"))->setVisible(v.blind);
    printing_->setBlindShipment(v.blind);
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

int Tfmprintsetup::showModal(PrintSetupMode mode) {
    FormShow(mode);
    return exec();
}

void Tfmprintsetup::BitBtn1Click() {
    if (printing_->print(spin_->value(), this) == BolPrinting::Outcome::Done) close();
}

void Tfmprintsetup::btnPrint2FileClick() {
    const BolPrinting::Outcome outcome = printing_->printToPdf(this);
    if (outcome != BolPrinting::Outcome::Failed) close();
}

void Tfmprintsetup::BitBtn2Click() {
    rules_.end();
    close();
}

void Tfmprintsetup::Close1Click() {
    close();
}

void Tfmprintsetup::SelectBlindShipmentBOL1Click() {
    rules_.setBlind(menuItem(QStringLiteral("SelectBlindShipmentBOL1"))->isChecked());
}

void Tfmprintsetup::PrintTermsConditions1Click() {
    printing_->printTerms(this);
}

void Tfmprintsetup::btnBatchPrintClick() {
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
    QDialog::done(result);
}

void Tfmprintsetup::closeEvent(QCloseEvent* event) {
    rules_.end();
    QDialog::closeEvent(event);
}

bool Tfmprintsetup::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the copies field moves on instead of pressing a button.
    if (watched == spin_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace ladex
