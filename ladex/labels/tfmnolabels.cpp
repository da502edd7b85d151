#include "ladex/labels/tfmnolabels.h"

#include "common/labelstocks.h"
#include "ladex/labels/labelinputs.h"
#include "platform/ui/formbehaviour.h"
#include "platform/ui/messageservice.h"
#include "platform/ui/placementstore.h"
#include "platform/ui/menu.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <exception>

namespace ladex::labels {

namespace {

QSpinBox* spin(const char* name, int maximum, int minimum) {
    auto* s = new QSpinBox;
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(minimum, maximum);
    s->setSingleStep(1);
    // An emptied box takes the nearest bound.
    s->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    return s;
}

}  // namespace

TfmNoLabels::TfmNoLabels(TDM& dm, std::function<QStringList()> toBlock, QWidget* parent)
    : QDialog(parent), dm_(dm), toBlock_(std::move(toBlock)) {
    setObjectName(QStringLiteral("fmNoLabels"));
    setWindowTitle(QStringLiteral("Number of Shipping Labels"));
    setWindowFlag(Qt::Window);
    setModal(false);

    auto* bar = new QMenuBar(this);
    // No help viewer exists: the help item is hidden, as on the main window.
    QHash<QString, QAction*> items;
    ui::MenuBuilder(*this, items, ui::MenuBuilder::Keys::MenuBar)
        .build(bar, {ui::submenu(
                         {}, QStringLiteral("&File"),
                         {ui::command(QStringLiteral("Print1"), QStringLiteral("&Print"), [this] { btnPrintClick(); }),
                          ui::command(QStringLiteral("Exit1"), QStringLiteral("&Close"), [this] { reject(); })}),
                     ui::submenu({}, QStringLiteral("&Help"),
                                 {ui::command(QStringLiteral("Help2"), QStringLiteral("&Help")).hiddenAndDisabled(),
                                  ui::command(QStringLiteral("About1"), QStringLiteral("&About..."),
                                              [this] { emit aboutRequested(); })})});
    for (const char* name : {"Print1", "Exit1", "Help2", "About1"}) actions_ << items.value(QString::fromLatin1(name));

    auto* heading = new QLabel(QStringLiteral("Please select the number of labels to print."));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    lblPrinterType_ = new QLabel;
    lblPrinterType_->setObjectName(QStringLiteral("lblPrinterType"));
    lblPrinterType_->setFont(bold);
    lblPrinterType_->setStyleSheet(QStringLiteral("color: yellow; background-color: navy; padding: 2px;"));
    eNoLabels_ = spin("eNoLabels", 99, 1);
    totalCtns_ = spin("e5165totalctns", 999, 0);
    skid1_ = spin("e5165skid1", 999, 0);
    skid2_ = spin("e5165skid2", 999, 0);

    btnPrint_ = new QPushButton(QStringLiteral("Print"));
    btnPrint_->setObjectName(QStringLiteral("btnPrint"));
    btnPrint_->setAutoDefault(true);
    btnClose_ = new QPushButton(QStringLiteral("Close"));
    btnClose_->setObjectName(QStringLiteral("btnClose"));
    btnClose_->setAutoDefault(true);
    connect(btnPrint_, &QPushButton::clicked, this, [this] { btnPrintClick(); });
    connect(btnClose_, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(bar);
    layout->addWidget(heading);
    auto* type = new QHBoxLayout;
    type->addWidget(new QLabel(QStringLiteral("Printer type:")));
    type->addWidget(lblPrinterType_);
    type->addStretch(1);
    layout->addLayout(type);
    auto* count = new QHBoxLayout;
    count->addWidget(eNoLabels_);
    count->addWidget(new QLabel(QStringLiteral("Enter the number of labels to print.")));
    count->addStretch(1);
    layout->addLayout(count);

    cartonRow_ = new QWidget;
    cartonRow_->setObjectName(QStringLiteral("pnlCartons"));
    auto* cartons = new QHBoxLayout(cartonRow_);
    cartons->setContentsMargins(0, 0, 0, 0);
    cartons->addWidget(new QLabel(QStringLiteral("Printed on labels")));
    cartons->addWidget(new QLabel(QStringLiteral("Total Ctns:")));
    cartons->addWidget(totalCtns_);
    cartons->addWidget(new QLabel(QStringLiteral("Skid:")));
    cartons->addWidget(skid1_);
    cartons->addWidget(new QLabel(QStringLiteral("of")));
    cartons->addWidget(skid2_);
    cartons->addStretch(1);
    layout->addWidget(cartonRow_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnPrint_);
    buttons->addWidget(btnClose_);
    layout->addLayout(buttons);

    setTabOrder(eNoLabels_, totalCtns_);
    setTabOrder(totalCtns_, skid1_);
    setTabOrder(skid1_, skid2_);
    setTabOrder(skid2_, btnPrint_);
    setTabOrder(btnPrint_, btnClose_);
    for (QSpinBox* s : {eNoLabels_, totalCtns_, skid1_, skid2_}) ui::FormBehaviour::enterMovesFocusIn(s);
    ui::PlacementStore::attach(this, QStringLiteral("NoLabels"));
}

QAction* TfmNoLabels::menuItem(const QString& name) const {
    for (QAction* a : actions_)
        if (a->objectName() == name) return a;
    return nullptr;
}

bool TfmNoLabels::cartonRowShown() const {
    return !cartonRow_->isHidden();
}

ui::MessageService& TfmNoLabels::messages() {
    static ui::DialogMessageService dialogs;
    return messages_ ? *messages_ : dialogs;
}

void TfmNoLabels::showOrRaise() {
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    show();
}

void TfmNoLabels::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TfmNoLabels::FormShow() {
    cartonRow_->hide();
    const LabelLayout* layout = layoutForStock(currentStock(dm_));
    if (layout) {
        eNoLabels_->setValue(layout->defaultCount);
        lblPrinterType_->setText(layout->stockText);
        if (layout->stock == common::labelstock::kLaser5165 && skidCountsOn(dm_) && pieceTextsOn(dm_)) {
            cartonRow_->show();
            for (QSpinBox* s : {totalCtns_, skid1_, skid2_}) s->setValue(1);
        }
    }
    // Large fonts need nothing of their own: the layout sizes the form to its font.
    adjustSize();
    eNoLabels_->setFocus();
    eNoLabels_->selectAll();
}

QString TfmNoLabels::unknownStockMessage(const QString& stock) {
    return QStringLiteral(
               "The label type \"%1\" of this shipper is not one of the label types. Choose the label "
               "type in the shipper setup, then print the labels again.")
        .arg(stock);
}

bool TfmNoLabels::btnPrintClick() {
    for (QSpinBox* s : {eNoLabels_, totalCtns_, skid1_, skid2_}) s->interpretText();
    LabelInputs in = readLabelInputs(dm_, toBlock_ ? toBlock_() : QStringList());
    in.count = eNoLabels_->value();
    in.cartons = totalCtns_->value();
    in.skidA = skid1_->value();
    in.skidB = skid2_->value();
    bool printed = false;
    if (!layoutForStock(in.stock)) {
        messages().show(ui::MessageType::Information, unknownStockMessage(in.stock), ui::Button::Ok);
    } else {
        try {
            printed = run_.print(in, this).jobs > 0;
        } catch (const std::exception& e) {
            messages().error(QString::fromUtf8(e.what()));
        }
    }
    reject();  // the run ends by closing the form
    return printed;
}

}  // namespace ladex::labels
