#include "ladex/billentry/tfmebolno.h"

#include "ladex/billentry/billcommands.h"
#include "platform/ui/formbehaviour.h"
#include "platform/ui/placementstore.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <exception>

namespace ladex {

TfmeBOLNo::TfmeBOLNo(BillCommands& commands, QWidget* parent) : QDialog(parent), commands_(commands) {
    setObjectName(QStringLiteral("fmeBOLNo"));
    setWindowTitle(QStringLiteral("Enter BOL #"));
    setModal(false);

    auto* bar = new QMenuBar(this);
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    QAction* close = file->addAction(QStringLiteral("&Close"));
    close->setObjectName(QStringLiteral("Close1"));
    connect(close, &QAction::triggered, this, &QDialog::reject);
    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    QAction* helpItem = help->addAction(QStringLiteral("&Help"));
    helpItem->setObjectName(QStringLiteral("Help1"));
    // No help viewer exists: the item is hidden, as on the main window.
    helpItem->setVisible(false);
    helpItem->setEnabled(false);
    QAction* about = help->addAction(QStringLiteral("&About..."));
    about->setObjectName(QStringLiteral("About1"));
    connect(about, &QAction::triggered, this, &TfmeBOLNo::aboutRequested);
    actions_ << close << helpItem << about;

    auto* label = new QLabel(QStringLiteral("Enter Bill of Lading Number"));
    label->setObjectName(QStringLiteral("lblBOLno"));
    eBOLno_ = new QLineEdit;
    eBOLno_->setObjectName(QStringLiteral("eBOLno"));
    eBOLno_->setMaxLength(10);
    eBOLno_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), eBOLno_));
    eBOLno_->setToolTip(QStringLiteral("Key in your BOL#"));
    btnOK_ = new QPushButton(QStringLiteral("OK"));
    btnOK_->setObjectName(QStringLiteral("btnOK"));
    btnOK_->setToolTip(QStringLiteral("Process entered BOL#."));
    // Enter on a focused button presses it (in the number box it moves on to OK).
    btnOK_->setAutoDefault(true);
    btnCancel_ = new QPushButton(QStringLiteral("Cancel"));
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    btnCancel_->setAutoDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(bar);
    layout->addWidget(label);
    layout->addWidget(eBOLno_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK_);
    buttons->addWidget(btnCancel_);
    layout->addLayout(buttons);

    connect(btnOK_, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
    ui::FormBehaviour::enterMovesFocus(this);
    ui::FormBehaviour::focusColourForm(this);
    ui::PlacementStore::attach(this, QStringLiteral("BOLNo"), ui::PlacementStore::What::PositionOnly);
}

QAction* TfmeBOLNo::menuItem(const QString& name) const {
    for (QAction* a : actions_)
        if (a->objectName() == name) return a;
    return nullptr;
}

void TfmeBOLNo::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Large fonts need nothing of their own here: the layout sizes the form to its font.
    eBOLno_->setText(QStringLiteral("0"));
    eBOLno_->selectAll();
    eBOLno_->setFocus();
}

qint64 TfmeBOLNo::btnOKClick() {
    qint64 number = 0;
    try {
        number = commands_.enterKeyedNumber(eBOLno_->text());
    } catch (const std::exception& e) {
        emit failed(QString::fromUtf8(e.what()));
        return 0;
    }
    if (number == 0) {
        eBOLno_->setFocus();
        eBOLno_->selectAll();
        return 0;
    }
    accept();
    emit billCreated(number);
    return number;
}

}  // namespace ladex
