/*
 * Collects one report request from a non-modal dialog and runs it once through a ReportRunner. The
 * constructor builds every input, label and button from the static declarations in controls(),
 * keeps them by name in controls_, then lays them out, wires the buttons and fills in the runner's
 * save-dialog and chosen-file hooks. Each time the form shows, FormShow asks reports::arrange
 * which controls to show for the report code, the preview flag and the product-ID setting. Both
 * run buttons go through runOnce, which checks the period, builds request() from the inputs and
 * the program state, runs the report and closes the form.
 */
#include "ladex/reports/tfmseldate.h"

#include "common/codes.h"
#include "ladex/startup/programstate.h"
#include "ladex/startup/tdm.h"
#include "platform/ui/dbdateedit.h"
#include "platform/ui/formbehaviour.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/lookupcombo.h"
#include "platform/ui/messageservice.h"
#include "platform/ui/menu.h"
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
    // Only the width and height get their own key names; every other key stays as forTag gives it.
    keys.width = ui::PlacementKeys::name(tag, QStringLiteral("YWidth"));
    keys.height = ui::PlacementKeys::name(tag, QStringLiteral("YHeight"));
    return keys;
}

// The form's inputs, labels and buttons; which of them show is arranged for the report on show.
// The look-ups only offer their lists: none is bound to a field.
const QVector<ui::ControlDecl>& controls() {
    using K = ui::ControlKind;
    // The text kind is what the constructor later reads back as a QLabel, so a caption here
    // becomes label text.
    auto text = [](const char* name, const char* caption) {
        return ui::ControlDecl{.name = name, .kind = K::Text, .caption = caption};
    };
    auto lookup = [](const char* name, const char* dataset, const char* field, const char* title, bool upper) {
        return ui::ControlDecl{.name = name,
                               .kind = K::Lookup,
                               .upperCase = upper,
                               .lookup = {.dataset = dataset, .field = field, .title = title}};
    };
    auto button = [](const char* name, const char* caption) {
        return ui::ControlDecl{.name = name, .kind = K::Button, .caption = caption, .autoDefault = true};
    };
    // Built once on the first call and shared by every form; where each control sits is decided by
    // the layout in the constructor, not by the order here.
    static const QVector<ui::ControlDecl> list = {
        text("lblReport", ""),
        text("lblPeriod", "Please select valid date range for report."),
        text("lblFrom", "From"),
        text("lblTo", "To"),
        {.name = "eDateFrom", .kind = K::Date},
        {.name = "eDateTo", .kind = K::Date},
        text("lblFor", "For"),
        lookup("eShipperName", "carriers", "ACarrier", "Carrier's Name", true),
        text("lblLot", "LOT#"),
        {.name = "elotno", .kind = K::Entry},
        text("lblProductID", ""),
        lookup("eproductcode", "products", "DProdId", "Product ID", false),
        lookup("eproductdesc", "products", "DDesc", "Description", false),
        text("lblConsignee", " Consignee:"),
        lookup("eConsignedto", "consignees", "BConsigned", "Consignee", true),
        {.name = "chkselectedshipperonly",
         .kind = K::Option,
         .caption = "Report for Selected Shipper Only.",
         .hint = "When checked, will process the current selected shipper only."},
        button("btnPrint", "Print"),
        button("btnexcel", "Excel"),
        button("btnClose", "Close"),
    };
    return list;
}

}  // namespace

// The runner is built with the same data module and program state the form reads from.
Tfmseldate::Tfmseldate(TDM& dm, ProgramState& state, const QString& code, bool preview, QWidget* parent)
    : QDialog(parent), dm_(dm), state_(state), code_(code), preview_(preview), runner_(dm, state) {
    setObjectName(QStringLiteral("fmseldate"));
    // The form frees itself once closed, so no caller may keep its pointer past close(); runOnce
    // ends with close() for that reason.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("Select a Valid Date Range"));

    auto* bar = new QMenuBar(this);
    QHash<QString, QAction*> items;
    // No help viewer exists: Help stays hidden; About shows the program's about box.
    ui::MenuBuilder(*this, items, ui::MenuBuilder::Keys::MenuBar)
        .build(bar, {ui::submenu({}, QStringLiteral("&File"),
                                 {ui::command(QStringLiteral("Exit1"), QStringLiteral("&Close"), [this] { close(); })}),
                     ui::submenu({}, QStringLiteral("&Help"),
                                 {ui::command(QStringLiteral("Help1"), QStringLiteral("&Help")).hiddenAndDisabled(),
                                  ui::aboutCommand()})});
    // Keeps the three actions in menu order so menuItem can find them by object name.
    for (const char* name : {"Exit1", "Help1", "About1"}) actions_ << items.value(QString::fromLatin1(name));

    // Resolves the dataset names of the look-up declarations to the data module's tables; any
    // other name resolves to nullptr.
    ui::FormBuilder builder(this, nullptr, [&dm](QLatin1StringView name) -> tables::Dataset* {
        if (name == QLatin1StringView("carriers")) return &dm.dbCarrier;
        if (name == QLatin1StringView("products")) return &dm.dbDesc;
        if (name == QLatin1StringView("consignees")) return &dm.dbConsigned;
        return nullptr;
    });
    // Every declaration is built in turn, and controls_ is taken only afterwards so that it holds
    // them all.
    for (const ui::ControlDecl& c : controls()) builder.build(c);
    controls_ = builder.controls();
    // These casts rely on each name having the kind declared in controls().
    auto text = [this](const char* name) { return static_cast<QLabel*>(control(QLatin1String(name))); };
    auto lookup = [this](const char* name) { return static_cast<ui::LookupCombo*>(control(QLatin1String(name))); };
    auto button = [this](const char* name) { return static_cast<QPushButton*>(control(QLatin1String(name))); };

    lblReport_ = text("lblReport");
    lblReport_->setText(reports::reportTitle(code_, preview_));
    lblReport_->setAlignment(Qt::AlignCenter);
    lblReport_->setAutoFillBackground(true);
    // The Window colour paints only because auto-fill was switched on just above.
    QPalette yellow = lblReport_->palette();
    yellow.setColor(QPalette::Window, Qt::yellow);
    lblReport_->setPalette(yellow);
    QFont big = lblReport_->font();
    big.setBold(true);
    // The title is bold and two points larger, so a 9-point font shows at 11 points.
    big.setPointSizeF(big.pointSizeF() + 2);
    lblReport_->setFont(big);

    eDateFrom_ = static_cast<ui::DbDateEdit*>(control(QStringLiteral("eDateFrom")));
    eDateTo_ = static_cast<ui::DbDateEdit*>(control(QStringLiteral("eDateTo")));
    eShipperName_ = lookup("eShipperName");
    elotno_ = static_cast<QLineEdit*>(control(QStringLiteral("elotno")));
    eproductcode_ = lookup("eproductcode");
    eproductdesc_ = lookup("eproductdesc");
    eConsignedto_ = lookup("eConsignedto");
    chkselectedshipperonly_ = static_cast<QCheckBox*>(control(QStringLiteral("chkselectedshipperonly")));
    // Starts checked, so a request is limited to the selected shipper unless the user clears the
    // box.
    chkselectedshipperonly_->setChecked(true);
    btnPrint_ = button("btnPrint");
    btnexcel_ = button("btnexcel");
    btnClose_ = button("btnClose");
    QLabel* period = text("lblPeriod");
    QLabel* lblFrom = text("lblFrom");
    QLabel* lblTo = text("lblTo");
    QLabel* lblFor = text("lblFor");
    QLabel* lblLot = text("lblLot");
    QLabel* lblProductID = text("lblProductID");
    QLabel* lblConsignee = text("lblConsignee");

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(bar);
    layout->addWidget(lblReport_);
    layout->addWidget(period);
    // Row 0 holds From and To side by side, and rows 1 to 4 put one input spanning columns 1 to 3
    // beside its label.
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
    // Product code and description share a single cell; which of them shows is decided by
    // FormShow.
    auto* products = new QHBoxLayout;
    products->addWidget(eproductcode_);
    products->addWidget(eproductdesc_);
    grid->addLayout(products, 3, 1, 1, 3);
    grid->addWidget(lblConsignee, 4, 0);
    grid->addWidget(eConsignedto_, 4, 1, 1, 3);
    layout->addLayout(grid);
    layout->addWidget(chkselectedshipperonly_);
    auto* buttons = new QHBoxLayout;
    // The stretch pushes the three buttons to the right edge.
    buttons->addStretch(1);
    for (QPushButton* b : {btnPrint_, btnexcel_, btnClose_}) buttons->addWidget(b);
    layout->addLayout(buttons);

    connect(btnPrint_, &QPushButton::clicked, this, &Tfmseldate::btnPrintClick);
    connect(btnexcel_, &QPushButton::clicked, this, &Tfmseldate::btnexcelClick);
    // Close goes through close(), and therefore through closeEvent, just as a run does.
    connect(btnClose_, &QPushButton::clicked, this, &QWidget::close);

    // The runner calls this when it needs a workbook path; it offers a Save As dialog restricted
    // to the workbook filter.
    runner_.askWorkbookName = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Save As"), {},
                                            QString::fromLatin1(reports::kWorkbookFilter));
    };
    // Once a workbook path is chosen, it replaces the report title in the yellow label.
    runner_.workbookChosen = [this](const QString& file) { lblReport_->setText(file); };

    ui::FormBehaviour::enterMovesFocus(this);
    ui::FormBehaviour::focusColourForm(this);
    // Size and position are stored under the keys from selDateKeys.
    ui::PlacementStore::attach(this, selDateKeys());
}

QAction* Tfmseldate::menuItem(const QString& name) const {
    // A linear scan over at most three actions; nullptr when no action has that name.
    for (QAction* a : actions_)
        if (a->objectName() == name) return a;
    return nullptr;
}

bool Tfmseldate::productIds() const {
    // False whenever the system table is closed, so the form then works by product description.
    return dm_.dbsys.isOpen() && dm_.dbsys.asBool(common::sysflag::kProductIds);
}

void Tfmseldate::showEvent(QShowEvent* event) {
    // Runs on every show, so showing the form again re-arranges it and resets the dates.
    QDialog::showEvent(event);
    FormShow();
}

void Tfmseldate::FormShow() {
    const QString& code = code_;
    // arrange receives the inverse of the preview flag together with the product-ID setting.
    const reports::Arrangement a = reports::arrange(code, !preview_, productIds());
    setWindowTitle(a.caption);
    btnPrint_->setText(a.runCaption);
    // Only the names that arrange handles are touched: each one shows only when it is in a.shown,
    // and names with no control are skipped.
    for (const QString& name : reports::arrangedNames())
        if (QWidget* w = controls_.value(name)) w->setVisible(a.shown.contains(name));
    // An empty product label leaves the label's text as it is, which is empty at first.
    if (!a.productLabel.isEmpty())
        static_cast<QLabel*>(controls_.value(QStringLiteral("lblProductID")))->setText(a.productLabel);
    // Every report except the lots report opens on today for both dates; the lots report keeps
    // whatever the dates already hold.
    if (code != reports::code::kLots) {
        eDateFrom_->chooseDate(QDate::currentDate());
        eDateTo_->chooseDate(QDate::currentDate());
    }
    // The focus moves only when a.focus names an existing control.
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
    // With product IDs on, the product is the code look-up's text; otherwise it is the description
    // look-up's text.
    r.product = r.productIds ? eproductcode_->currentText() : eproductdesc_->currentText();
    r.consignee = eConsignedto_->currentText();
    r.selectedShipperOnly = chkselectedshipperonly_->isChecked();
    // The shipper number is read from the program state at the moment of the call, not when the
    // form was made.
    r.shipperNo = state_.CurrentShipperNo;
    return r;
}

void Tfmseldate::btnPrintClick() {
    // The run button previews when the form was opened for preview and prints otherwise.
    runOnce(preview_ ? reports::Output::Preview : reports::Output::Print);
}

void Tfmseldate::btnexcelClick() {
    runOnce(reports::Output::Excel);
}

void Tfmseldate::runOnce(reports::Output output) {
    // Once a run has started, every further click does nothing.
    if (ran_) return;
    ui::DialogMessageService boxes;
    // Falls back to message boxes that live only for this call when no service has been set.
    ui::MessageService& messages = messages_ ? *messages_ : static_cast<ui::MessageService&>(boxes);
    // The check works on the raw text of both edits, so a text that is no date is caught here; an
    // empty message means the period passed.
    const reports::PeriodCheck check = reports::checkPeriod(code_, eDateFrom_->text(), eDateTo_->text());
    if (!check.message.isEmpty()) {
        messages.show(ui::MessageType::Warning, check.message, ui::Button::Ok);
        // The focus goes to To only when the check names it; any other result marks From.
        ui::DbDateEdit* wrong = check.field == reports::PeriodCheck::Field::To ? eDateTo_ : eDateFrom_;
        wrong->setFocus();
        // Selecting the whole text lets the next keystrokes replace the wrong date.
        wrong->selectAll();
        // Returning before ran_ is set keeps the form open and lets the user correct the date and
        // run again.
        return;
    }
    // Set before the run, so a click that arrives while run is busy, for example during the save
    // dialog, stops at the guard.
    ran_ = true;
    try {
        runner_.run(request(), output, this);
    } catch (const std::exception& e) {
        // A std::exception from the run becomes an error message; the form still closes
        // afterwards.
        messages.error(QString::fromUtf8(e.what()));
    }
    // Closes whether the run succeeded or failed, and the form is then freed.
    close();
}

void Tfmseldate::closeEvent(QCloseEvent* event) {
    // The carrier look-up and its For label are hidden before the base class handles the close.
    eShipperName_->hide();
    controls_.value(QStringLiteral("lblFor"))->hide();
    QDialog::closeEvent(event);
}

}  // namespace ladex

#include "moc_tfmseldate.cpp"
