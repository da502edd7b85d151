#include "ladex/search/tfmlookup.h"

#include "ladex/search/searchlayouts.h"
#include "ladex/startup/programstate.h"
#include "ladex/startup/tdm.h"
#include "common/tablelayouts.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/lookupdialog.h"
#include "platform/ui/querygrid.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/uppercasevalidator.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ladex {

namespace {

QString s(const char* text) {
    return QString::fromLatin1(text);
}

// The grid's columns, in order.
struct LookupColumnDef {
    const char* field;
    const char* title;
    int width;
};
const LookupColumnDef kColumns[] = {
    {"HBOLNO", "BOL#", 8},
    {"HConsID", "ID", 10},
    {"HConsignedto", "Consigned to", 30},
    {"HCustOrderNo", "Cust Order", 15},
    {"HOurOrderNo", "Our Order", 15},
    {"HDate", "Date", 10},
    {"HCarrierName", "Carrier Name", 25},
    {"HPRO", "PRO#", 15},
};

// The bills; the look-up limits them to the current shipper's by a bound value. By number, the
// shipper making the order whole.
const char* const kLookupSql = "SELECT * FROM BOLH";
const QStringList kStableOrder{QStringLiteral("HBOLNO"), QStringLiteral("HShipperNo")};
const QString kShipperField = QStringLiteral("HShipperNo");

const ui::ControlDecl kSearchButton = {
    .name = "btnSearch", .kind = ui::ControlKind::Button, .caption = "Search", .hint = "Search the bills of lading"};

const SearchScreenSetup kSetup{.objectName = "fmLookup",
                               .caption = "Look Up BOL",
                               .placement = "LookUp",
                               .helpItem = "Help2",
                               .numberField = "HBOLNO",
                               .shipperField = "HShipperNo",
                               .layout = &kLookupLayout};

}  // namespace

TfmLookup::TfmLookup(TDM& dm, ProgramState& state, ui::MessageService& messages, QWidget* parent)
    : SearchScreen(dm, messages, kSetup, parent), state_(state), query_(dm.AdsConnection1) {
    grid_->setSource(&query_, s(kLookupSql), common::tableLayout(s("BOLH")).fields, kStableOrder);
    QVector<ui::GridColumn> columns;
    for (const LookupColumnDef& c : kColumns) columns << ui::GridColumn::text(s(c.field), c.width, s(c.title));
    grid_->setColumns(columns);

    ui::FormBuilder builder(this, nullptr);
    auto* search = static_cast<QPushButton*>(builder.build(kSearchButton));
    search->setAutoDefault(false);
    connect(search, &QPushButton::clicked, this, &TfmLookup::btnSearchClick);
    addControl(search);

    refreshLabel_ = new QLabel(s("F5 - Refresh"));
    refreshLabel_->setObjectName(s("Label1"));
    refreshLabel_->setCursor(Qt::PointingHandCursor);
    refreshLabel_->installEventFilter(this);
    addControl(refreshLabel_);

    assemble({}, {search, refreshLabel_}, QSize(std::max(grid_->sizeHint().width() + 24, 700), 460));
}

TfmLookup::~TfmLookup() {
    // The grid reads through this screen's own query.
    closeGrid();
}

void TfmLookup::FormShow() {
    // A stored layout that does not fit the columns leaves the designed one.
    grid_->restoreLayoutState(kLookupLayout.get());
    grid_->model()->setCondition(kShipperField, state_.CurrentShipperNo);
    // The look-up stands on the shipper's last bill: only the rows shown there are read at once.
    grid_->refreshOnLast();
    grid_->setFocus();
}

void TfmLookup::btnSearchClick() {
    if (!dm_.dbbolh.isOpen()) return;
    if (!run([this] { finder_.postPending(); })) return;
    const qint64 before = dm_.dbbolh.bookmark();
    ui::LookupSetup setup;
    setup.dataset = &dm_.dbbolh;
    setup.field = s("HBOLNO");
    setup.columns = {{s("HBOLNO"), 8, s("BOL#")},
                     {s("HConsignedto"), 30, s("Consigned to")},
                     {s("HDate"), 10, s("Date")},
                     {s("HCustOrderNo"), 15, s("Cust Order")}};
    setup.dialogCaption = s("Search");
    ui::LookupDialog dialog(setup, this);
    dialog.setMessageService(&messages_);
    dialog.searchEdit()->setValidator(new ui::UpperCaseValidator(dialog.searchEdit()));
    const bool chosen = searchHook_ ? searchHook_(dialog) : dialog.exec() == QDialog::Accepted;
    // The bill chosen is the main window's current bill; without a choice it stays where it was.
    if (!chosen && dm_.dbbolh.bookmark() != before && before != 0) run([&] { dm_.dbbolh.gotoBookmark(before); });
}

bool TfmLookup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == refreshLabel_ && event->type() == QEvent::MouseButtonRelease) {
        RefreshData1Click();
        return true;
    }
    return SearchScreen::eventFilter(watched, event);
}

}  // namespace ladex

#include "moc_tfmlookup.cpp"
