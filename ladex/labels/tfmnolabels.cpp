/*
 * A non-modal dialog that asks how many labels to print. The constructor builds the controls from
 * a declaration list and a menu bar whose Print and Close items do what the buttons do, lays them
 * out, and attaches stored placement. Every show runs FormShow, which reads the current stock and
 * sets the default count and printer-type text. It shows the carton row only for the 5165 sheet
 * with skid counts and piece texts on. Print reads the inputs, takes the count and carton values
 * from the spin boxes, prints through the run, and closes the dialog whatever the outcome.
 */
#include "ladex/labels/tfmnolabels.h"

#include "common/labelstocks.h"
#include "ladex/labels/labelinputs.h"
#include "platform/ui/formbehaviour.h"
#include "platform/ui/formbuilder.h"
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

// The form's controls; the captions of the carton row stand beside its boxes.
const QVector<ui::ControlDecl>& controls() {
    using K = ui::ControlKind;
    // Builds a text declaration from a name and a caption.
    auto text = [](const char* name, const char* caption) {
        return ui::ControlDecl{.name = name, .kind = K::Text, .caption = caption};
    };
    // Builds a spin-box declaration with its range; the label count's 1 to 99 matches labelCount's
    // clamp.
    auto spin = [](const char* name, int minimum, int maximum) {
        return ui::ControlDecl{.name = name, .kind = K::Spin, .minimum = minimum, .maximum = maximum};
    };
    // The list is built once and shared by every instance; where each control sits is decided in
    // the constructor.
    static const QVector<ui::ControlDecl> list = {
        text("lblHeading", "Please select the number of labels to print."),
        text("lblPrinterTypeCaption", "Printer type:"),
        text("lblPrinterType", ""),
        spin("eNoLabels", 1, 99),
        text("lblNoLabels", "Enter the number of labels to print."),
        text("lblPrintedOn", "Printed on labels"),
        text("lblTotalCtns", "Total Ctns:"),
        spin("e5165totalctns", 0, 999),
        text("lblSkid", "Skid:"),
        spin("e5165skid1", 0, 999),
        text("lblSkidOf", "of"),
        spin("e5165skid2", 0, 999),
        {.name = "btnPrint", .kind = K::Button, .caption = "Print", .autoDefault = true},
        {.name = "btnClose", .kind = K::Button, .caption = "Close", .autoDefault = true},
    };
    return list;
}

}  // namespace

TfmNoLabels::TfmNoLabels(TDM& dm, std::function<QStringList()> toBlock, QWidget* parent)
    : QDialog(parent), dm_(dm), toBlock_(std::move(toBlock)) {
    setObjectName(QStringLiteral("fmNoLabels"));
    setWindowTitle(QStringLiteral("Number of Shipping Labels"));
    // The Window flag gives the dialog its own top-level window frame.
    setWindowFlag(Qt::Window);
    setModal(false);

    auto* bar = new QMenuBar(this);
    // No help viewer exists: the help item is hidden, as on the main window.
    QHash<QString, QAction*> items;
    // The builder fills items by object name; the four names below must match the names given
    // here.
    ui::MenuBuilder(*this, items, ui::MenuBuilder::Keys::MenuBar)
        .build(bar, {ui::submenu(
                         {}, QStringLiteral("&File"),
                         {ui::command(QStringLiteral("Print1"), QStringLiteral("&Print"), [this] { btnPrintClick(); }),
                          ui::command(QStringLiteral("Exit1"), QStringLiteral("&Close"), [this] { reject(); })}),
                     ui::submenu({}, QStringLiteral("&Help"),
                                 {ui::command(QStringLiteral("Help2"), QStringLiteral("&Help")).hiddenAndDisabled(),
                                  ui::command(QStringLiteral("About1"), QStringLiteral("&About..."),
                                              [this] { emit aboutRequested(); })})});
    // actions_ keeps the four items in this fixed order for menuItem().
    for (const char* name : {"Print1", "Exit1", "Help2", "About1"}) actions_ << items.value(QString::fromLatin1(name));

    ui::FormBuilder builder(this, nullptr);
    for (const ui::ControlDecl& c : controls()) builder.build(c);
    // The cast assumes the builder made a QLabel under that name.
    auto text = [&builder](const char* name) { return static_cast<QLabel*>(builder.control(QLatin1String(name))); };
    auto spin = [&builder](const char* name) {
        auto* s = static_cast<QSpinBox*>(builder.control(QLatin1String(name)));
        // An emptied box takes the nearest bound.
        s->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
        return s;
    };
    QLabel* heading = text("lblHeading");
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    lblPrinterType_ = text("lblPrinterType");
    lblPrinterType_->setFont(bold);
    // The printer type is drawn in yellow on navy so that the stock stands out.
    lblPrinterType_->setStyleSheet(QStringLiteral("color: yellow; background-color: navy; padding: 2px;"));
    eNoLabels_ = spin("eNoLabels");
    totalCtns_ = spin("e5165totalctns");
    skid1_ = spin("e5165skid1");
    skid2_ = spin("e5165skid2");
    btnPrint_ = static_cast<QPushButton*>(builder.control(QStringLiteral("btnPrint")));
    btnClose_ = static_cast<QPushButton*>(builder.control(QStringLiteral("btnClose")));
    connect(btnPrint_, &QPushButton::clicked, this, [this] { btnPrintClick(); });
    connect(btnClose_, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(bar);
    layout->addWidget(heading);
    auto* type = new QHBoxLayout;
    type->addWidget(text("lblPrinterTypeCaption"));
    type->addWidget(lblPrinterType_);
    type->addStretch(1);
    layout->addLayout(type);
    auto* count = new QHBoxLayout;
    count->addWidget(eNoLabels_);
    count->addWidget(text("lblNoLabels"));
    count->addStretch(1);
    layout->addLayout(count);

    // The carton row is built as one widget so that FormShow can hide or show the whole row at
    // once.
    cartonRow_ = new QWidget;
    cartonRow_->setObjectName(QStringLiteral("pnlCartons"));
    auto* cartons = new QHBoxLayout(cartonRow_);
    cartons->setContentsMargins(0, 0, 0, 0);
    cartons->addWidget(text("lblPrintedOn"));
    cartons->addWidget(text("lblTotalCtns"));
    cartons->addWidget(totalCtns_);
    cartons->addWidget(text("lblSkid"));
    cartons->addWidget(skid1_);
    cartons->addWidget(text("lblSkidOf"));
    cartons->addWidget(skid2_);
    cartons->addStretch(1);
    layout->addWidget(cartonRow_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnPrint_);
    buttons->addWidget(btnClose_);
    layout->addLayout(buttons);

    // Tab runs from the count through the carton and skid boxes to Print, then Close.
    setTabOrder(eNoLabels_, totalCtns_);
    setTabOrder(totalCtns_, skid1_);
    setTabOrder(skid1_, skid2_);
    setTabOrder(skid2_, btnPrint_);
    setTabOrder(btnPrint_, btnClose_);
    // Enter in any spin box moves focus on instead of pressing the default button.
    for (QSpinBox* s : {eNoLabels_, totalCtns_, skid1_, skid2_}) ui::FormBehaviour::enterMovesFocusIn(s);
    // The window's placement is stored and restored under the key "NoLabels".
    ui::PlacementStore::attach(this, QStringLiteral("NoLabels"));
}

QAction* TfmNoLabels::menuItem(const QString& name) const {
    for (QAction* a : actions_)
        if (a->objectName() == name) return a;
    return nullptr;
}

// isHidden reports the row's own hide state, which is correct even while the dialog itself is not
// shown.
bool TfmNoLabels::cartonRowShown() const {
    return !cartonRow_->isHidden();
}

// Without an injected service, one static dialog service is shared by every instance.
ui::MessageService& TfmNoLabels::messages() {
    static ui::DialogMessageService dialogs;
    return messages_ ? *messages_ : dialogs;
}

// A second request raises the open dialog instead of showing it again, so its values are not
// reset.
void TfmNoLabels::showOrRaise() {
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    show();
}

// FormShow runs on every show event, so each showing starts again from the current stock.
void TfmNoLabels::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TfmNoLabels::FormShow() {
    // The row is hidden first, so it only appears when this showing's stock calls for it.
    cartonRow_->hide();
    const LabelLayout* layout = layoutForStock(currentStock(dm_));
    if (layout) {
        eNoLabels_->setValue(layout->defaultCount);
        lblPrinterType_->setText(layout->stockText);
        if (layout->stock == common::labelstock::kLaser5165 && skidCountsOn(dm_) && pieceTextsOn(dm_)) {
            cartonRow_->show();
            // Each carton and skid box starts at 1.
            for (QSpinBox* s : {totalCtns_, skid1_, skid2_}) s->setValue(1);
        }
    }
    // Large fonts need nothing of their own: the layout sizes the form to its font.
    adjustSize();
    // Focus and selection on the count let a typed number replace the default.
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
    // interpretText commits any text still being typed before value() is read; an emptied box
    // takes its nearest bound.
    for (QSpinBox* s : {eNoLabels_, totalCtns_, skid1_, skid2_}) s->interpretText();
    // Without a To-block callback the To lines are empty.
    LabelInputs in = readLabelInputs(dm_, toBlock_ ? toBlock_() : QStringList());
    in.count = eNoLabels_->value();
    in.cartons = totalCtns_->value();
    in.skidA = skid1_->value();
    in.skidB = skid2_->value();
    bool printed = false;
    // An unknown stock shows a message and prints nothing, but the dialog still closes.
    if (!layoutForStock(in.stock)) {
        messages().show(ui::MessageType::Information, unknownStockMessage(in.stock), ui::Button::Ok);
    } else {
        try {
            // printed is true only when at least one job was sent; a cancel at the first dialog
            // gives false.
            printed = run_.print(in, this).jobs > 0;
        } catch (const std::exception& e) {
            // An exception from printing is shown as an error instead of escaping the click
            // handler.
            messages().error(QString::fromUtf8(e.what()));
        }
    }
    reject();  // the run ends by closing the form
    return printed;
}

}  // namespace ladex::labels

#include "moc_tfmnolabels.cpp"
