#include "ladex/reports/tfmseldate.h"

#include "common/codes.h"
#include "ladex/startup/programstate.h"
#include "ladex/startup/tdm.h"
#include "platform/ui/dbdateedit.h"
#include "platform/ui/formbehaviour.h"
#include "platform/ui/lookupcombo.h"
#include "platform/ui/messageservice.h"
#include "platform/ui/placementstore.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace ladex {

namespace {

// The width and height are kept as "(SelDate)_YWidth" and "(SelDate)_YHeight".
ui::PlacementKeys selDateKeys() {
    const QString tag = QStringLiteral("SelDate");
    ui::PlacementKeys keys = ui::PlacementKeys::forTag(tag);
    keys.width = ui::PlacementKeys::name(tag, QStringLiteral("YWidth"));
    keys.height = ui::PlacementKeys::name(tag, QStringLiteral("YHeight"));
    return keys;
}

ui::LookupCombo* lookup(tables::Dataset& ds, const QString& field, const QString& title, bool upper) {
    auto* combo = new ui::LookupCombo;
    ui::LookupSetup setup;
    setup.dataset = &ds;
    setup.field = field;
    setup.title = title;
    combo->setLookup(setup);
    combo->setUpperCase(upper);
    return combo;
}

}  // namespace

template <typename W>
W* Tfmseldate::add(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    controls_.insert(widget->objectName(), widget);
    return widget;
}

Tfmseldate::Tfmseldate(TDM& dm, ProgramState& state, const QString& code, bool preview, QWidget* parent)
    : QDialog(parent), dm_(dm), state_(state), code_(code), preview_(preview), runner_(dm, state) {
    setObjectName(QStringLiteral("fmseldate"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("Select a Valid Date Range"));

    auto* bar = new QMenuBar(this);
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    QAction* close = file->addAction(QStringLiteral("&Close"));
    close->setObjectName(QStringLiteral("Exit1"));
    connect(close, &QAction::triggered, this, &QWidget::close);
    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    QAction* helpItem = help->addAction(QStringLiteral("&Help"));
    helpItem->setObjectName(QStringLiteral("Help1"));
    QAction* about = help->addAction(QStringLiteral("&About..."));
    about->setObjectName(QStringLiteral("About1"));
    // No help viewer and no about box of this form exist: both items, and so their menu, stay hidden.
    for (QAction* a : {helpItem, about}) {
        a->setVisible(false);
        a->setEnabled(false);
    }
    help->menuAction()->setVisible(false);
    actions_ << close << helpItem << about;

    lblReport_ = add(new QLabel(reports::reportTitle(code_, preview_)), "lblReport");
    lblReport_->setAlignment(Qt::AlignCenter);
    lblReport_->setAutoFillBackground(true);
    QPalette yellow = lblReport_->palette();
    yellow.setColor(QPalette::Window, Qt::yellow);
    lblReport_->setPalette(yellow);
    QFont big = lblReport_->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() + 2);
    lblReport_->setFont(big);

    auto* period = add(new QLabel(QStringLiteral("Please select valid date range for report.")), "lblPeriod");
    auto* lblFrom = add(new QLabel(QStringLiteral("From")), "lblFrom");
    auto* lblTo = add(new QLabel(QStringLiteral("To")), "lblTo");
    eDateFrom_ = add(new ui::DbDateEdit, "eDateFrom");
    eDateTo_ = add(new ui::DbDateEdit, "eDateTo");
    auto* lblFor = add(new QLabel(QStringLiteral("For")), "lblFor");
    eShipperName_ =
        add(lookup(dm.dbCarrier, QStringLiteral("ACarrier"), QStringLiteral("Carrier's Name"), true), "eShipperName");
    auto* lblLot = add(new QLabel(QStringLiteral("LOT#")), "lblLot");
    elotno_ = add(new QLineEdit, "elotno");
    auto* lblProductID = add(new QLabel, "lblProductID");
    eproductcode_ =
        add(lookup(dm.dbDesc, QStringLiteral("DProdId"), QStringLiteral("Product ID"), false), "eproductcode");
    eproductdesc_ =
        add(lookup(dm.dbDesc, QStringLiteral("DDesc"), QStringLiteral("Description"), false), "eproductdesc");
    auto* lblConsignee = add(new QLabel(QStringLiteral(" Consignee:")), "lblConsignee");
    eConsignedto_ =
        add(lookup(dm.dbConsigned, QStringLiteral("BConsigned"), QStringLiteral("Consignee"), true), "eConsignedto");
    chkselectedshipperonly_ =
        add(new QCheckBox(QStringLiteral("Report for Selected Shipper Only.")), "chkselectedshipperonly");
    chkselectedshipperonly_->setToolTip(
        QStringLiteral("When checked, will process the current selected shipper only."));
    chkselectedshipperonly_->setChecked(true);
    btnPrint_ = add(new QPushButton(QStringLiteral("Print")), "btnPrint");
    btnexcel_ = add(new QPushButton(QStringLiteral("Excel")), "btnexcel");
    btnClose_ = add(new QPushButton(QStringLiteral("Close")), "btnClose");

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(bar);
    layout->addWidget(lblReport_);
    layout->addWidget(period);
    auto* grid = new QGridLayout;
    grid->addWidget(lblFrom, 0, 0);
    grid->addWidget(eDateFrom_, 0, 1);
    grid->addWidget(lblTo, 0, 2);
    grid->addWidget(eDateTo_, 0, 3);
    grid->addWidget(lblFor, 1, 0);
    grid->addWidget(eShipperName_, 1, 1, 1, 3);
    grid->addWidget(lblLot, 2, 0);
    grid->addWidget(elotno_, 2, 1, 1, 3);
    grid->addWidget(lblProductID, 3, 0);
    auto* products = new QHBoxLayout;
    products->addWidget(eproductcode_);
    products->addWidget(eproductdesc_);
    grid->addLayout(products, 3, 1, 1, 3);
    grid->addWidget(lblConsignee, 4, 0);
    grid->addWidget(eConsignedto_, 4, 1, 1, 3);
    layout->addLayout(grid);
    layout->addWidget(chkselectedshipperonly_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {btnPrint_, btnexcel_, btnClose_}) {
        b->setAutoDefault(true);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    connect(btnPrint_, &QPushButton::clicked, this, &Tfmseldate::btnPrintClick);
    connect(btnexcel_, &QPushButton::clicked, this, &Tfmseldate::btnexcelClick);
    connect(btnClose_, &QPushButton::clicked, this, &QWidget::close);

    runner_.askWorkbookName = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Save As"), {},
                                            QString::fromLatin1(reports::kWorkbookFilter));
    };
    runner_.workbookChosen = [this](const QString& file) { lblReport_->setText(file); };

    ui::FormBehaviour::enterMovesFocus(this);
    ui::FormBehaviour::focusColourForm(this);
    ui::PlacementStore::attach(this, selDateKeys());
}

QAction* Tfmseldate::menuItem(const QString& name) const {
    for (QAction* a : actions_)
        if (a->objectName() == name) return a;
    return nullptr;
}

bool Tfmseldate::productIds() const {
    return dm_.dbsys.isOpen() && dm_.dbsys.asBool(common::sysflag::kProductIds);
}

void Tfmseldate::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void Tfmseldate::FormShow() {
    const QString& code = code_;
    const reports::Arrangement a = reports::arrange(code, !preview_, productIds());
    setWindowTitle(a.caption);
    btnPrint_->setText(a.runCaption);
    for (const QString& name : reports::arrangedNames())
        if (QWidget* w = controls_.value(name)) w->setVisible(a.shown.contains(name));
    if (!a.productLabel.isEmpty())
        static_cast<QLabel*>(controls_.value(QStringLiteral("lblProductID")))->setText(a.productLabel);
    if (code != reports::code::kLots) {
        eDateFrom_->chooseDate(QDate::currentDate());
        eDateTo_->chooseDate(QDate::currentDate());
    }
    if (QWidget* f = controls_.value(a.focus)) f->setFocus();
}

reports::ReportRequest Tfmseldate::request() const {
    reports::ReportRequest r;
    r.code = code_;
    r.from = eDateFrom_->date();
    r.to = eDateTo_->date();
    r.carrier = eShipperName_->currentText();
    r.lotNo = elotno_->text();
    r.productIds = productIds();
    r.product = r.productIds ? eproductcode_->currentText() : eproductdesc_->currentText();
    r.consignee = eConsignedto_->currentText();
    r.selectedShipperOnly = chkselectedshipperonly_->isChecked();
    r.shipperNo = state_.CurrentShipperNo;
    return r;
}

void Tfmseldate::btnPrintClick() {
    runOnce(preview_ ? reports::Output::Preview : reports::Output::Print);
}

void Tfmseldate::btnexcelClick() {
    runOnce(reports::Output::Excel);
}

void Tfmseldate::runOnce(reports::Output output) {
    if (ran_) return;
    ui::DialogMessageService boxes;
    ui::MessageService& messages = messages_ ? *messages_ : static_cast<ui::MessageService&>(boxes);
    const reports::PeriodCheck check = reports::checkPeriod(code_, eDateFrom_->text(), eDateTo_->text());
    if (!check.message.isEmpty()) {
        messages.show(ui::MessageType::Warning, check.message, ui::Button::Ok);
        ui::DbDateEdit* wrong = check.field == reports::PeriodCheck::Field::To ? eDateTo_ : eDateFrom_;
        wrong->setFocus();
        wrong->selectAll();
        return;
    }
    ran_ = true;
    try {
        runner_.run(request(), output, this);
    } catch (const std::exception& e) {
        messages.error(QString::fromUtf8(e.what()));
    }
    close();
}

void Tfmseldate::closeEvent(QCloseEvent* event) {
    eShipperName_->hide();
    controls_.value(QStringLiteral("lblFor"))->hide();
    QDialog::closeEvent(event);
}

}  // namespace ladex
