/*
 * A dialog for keying a new bill number. OK passes the text to BillCommands::enterKeyedNumber. A
 * nonzero result accepts the dialog and emits billCreated. Zero leaves the dialog open with the
 * text selected. An exception is passed out through failed rather than shown here. Tfmmain keeps
 * one instance: it shows it modeless from New and exec()s it for the order loader, which takes the
 * number from billCreated.
 */
#include "ladex/billentry/tfmebolno.h"

#include "ladex/billentry/billcommands.h"
#include "platform/ui/formbehaviour.h"
#include "platform/ui/placementstore.h"
#include "platform/ui/menu.h"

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
    // No help viewer exists: the help item is hidden, as on the main window.
    QHash<QString, QAction*> items;
    // The builder fills the local items map. The Help item is built hidden and disabled.
    ui::MenuBuilder(*this, items, ui::MenuBuilder::Keys::MenuBar)
        .build(bar,
               {ui::submenu({}, QStringLiteral("&File"),
                            {ui::command(QStringLiteral("Close1"), QStringLiteral("&Close"), [this] { reject(); })}),
                ui::submenu({}, QStringLiteral("&Help"),
                            {ui::command(QStringLiteral("Help1"), QStringLiteral("&Help")).hiddenAndDisabled(),
                             ui::aboutCommand()})});
    // Only these three actions are kept; menuItem() finds them by object name.
    for (const char* name : {"Close1", "Help1", "About1"}) actions_ << items.value(QString::fromLatin1(name));

    auto* label = new QLabel(QStringLiteral("Enter Bill of Lading Number"));
    label->setObjectName(QStringLiteral("lblBOLno"));
    eBOLno_ = new QLineEdit;
    eBOLno_->setObjectName(QStringLiteral("eBOLno"));
    eBOLno_->setMaxLength(10);
    // Allows only digits, up to ten, and also an empty text, so enterKeyedNumber can receive "".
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
        // enterKeyedNumber returns 0 for a refused number.
        number = commands_.enterKeyedNumber(eBOLno_->text());
    } catch (const std::exception& e) {
        emit failed(QString::fromUtf8(e.what()));
        // The typed text stays in the box; the window that receives failed shows the error.
        return 0;
    }
    // A refusal keeps the form open, ready for another number.
    if (number == 0) {
        eBOLno_->setFocus();
        eBOLno_->selectAll();
        return 0;
    }
    // Accepting comes first, so listeners see a closed form. Under exec(), the emit still runs
    // before exec() returns, so the order loader's connection receives the number.
    accept();
    emit billCreated(number);
    return number;
}

}  // namespace ladex

#include "moc_tfmebolno.cpp"
