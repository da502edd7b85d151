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

void Tfmprintsetup::FormShow() {
    // 1. LargeFonts switches nothing off: the toolkit scales the form.
    // 2, 3.
    printing_->printsetup();
    // 4.
    control(QStringLiteral("lblprintmsg"))->setVisible(false);
    address_->setVisible(false);
    address_->clearEditText();
    control(QStringLiteral("lblemail"))->setVisible(false);
    // 5.
    const int stored = dm_.dbctrl.isOpen() ? int(dm_.dbctrl.asInt(QStringLiteral("CNoCopies"))) : 1;
    const int copies = std::clamp(stored, 1, 6);
    spin_->setMaximum(6);
    spin_->setValue(copies);
    spin_->setEnabled(true);
    for (const char* n : {"btnPrintBOL", "btnemail1", "btnPrint2File"}) {
        control(QString::fromLatin1(n))->setVisible(true);
        control(QString::fromLatin1(n))->setEnabled(true);
    }
    control(QStringLiteral("btnemail2"))->setVisible(false);
    static_cast<QPushButton*>(control(QStringLiteral("btnCancel")))->setText(QStringLiteral("Cancel"));
    // 6.
    const QString dot = fieldOf(dm_.dbsys, common::sysflag::kPreprintedForms);
    if (common::isNo(dot)) spin_->setValue(copies);
    if (common::isYes(dot) || common::isYes(fieldOf(dm_.dbsys, common::sysflag::kBlankFormsDotMatrix))) {
        spin_->setMaximum(1);
        spin_->setValue(1);
        spin_->setEnabled(false);
    }
    // 7.
    const QString email = fieldOf(dm_.dbsys, common::sysflag::kEmailButton);
    if (common::isNo(email) || common::isYes(email)) {
        control(QStringLiteral("btnemail1"))->setVisible(common::isYes(email));
        control(QStringLiteral("btnemail1"))->setEnabled(common::isYes(email));
    }
    if (common::isNo(fieldOf(dm_.dbctrl, common::shipflag::kShowPdf))) {
        control(QStringLiteral("btnPrint2File"))->setVisible(false);
        control(QStringLiteral("btnPrint2File"))->setEnabled(false);
    }
    // 8.
    if (state_.BatchPrintMode) {
        for (const char* n : {"btnemail1", "lblemail", "btnPrint2File", "btnemail2", "btnPrintBOL"})
            control(QString::fromLatin1(n))->setVisible(false);
        control(QStringLiteral("btnBatchPrint"))->setVisible(true);
    }
    // 9.
    if (state_.EmailBillMode && emailSetup_) emailSetup_(*this);
    // 10.
    control(QStringLiteral("lblBlindShipment"))->setVisible(false);
    menuItem(QStringLiteral("SelectBlindShipmentBOL1"))->setChecked(false);
    printing_->setBlindShipment(false);
    // 11.
    if (!state_.BatchPrintMode && !state_.EmailBillMode) {
        control(QStringLiteral("btnBatchPrint"))->setVisible(false);
        control(QStringLiteral("btnPrintBOL"))->setFocus();
    }
}

void Tfmprintsetup::sendMode() {
    control(QStringLiteral("btnemail2"))->setVisible(true);
    for (const char* n : {"btnemail1", "btnPrintBOL", "btnPrint2File"})
        control(QString::fromLatin1(n))->setVisible(false);
    spin_->setValue(1);
}

int Tfmprintsetup::showModal() {
    FormShow();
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
    state_.EmailBillMode = false;
    close();
}

void Tfmprintsetup::Close1Click() {
    close();
}

void Tfmprintsetup::SelectBlindShipmentBOL1Click() {
    QAction* a = menuItem(QStringLiteral("SelectBlindShipmentBOL1"));
    control(QStringLiteral("lblBlindShipment"))->setVisible(a->isChecked());
    printing_->setBlindShipment(a->isChecked());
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
    state_.EmailBillMode = false;
    QDialog::done(result);
}

void Tfmprintsetup::closeEvent(QCloseEvent* event) {
    state_.EmailBillMode = false;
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
