#include "ladex/search/tfmlookup.h"

#include "ladex/search/searchlayouts.h"
#include "ladex/startup/programstate.h"
#include "ladex/startup/tdm.h"
#include "common/tablelayouts.h"
#include "platform/ui/formbehaviour.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/lookupdialog.h"
#include "platform/ui/menu.h"
#include "platform/ui/messageservice.h"
#include "platform/ui/placementstore.h"
#include "platform/ui/querygrid.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/querynavigator.h"
#include "platform/ui/uppercasevalidator.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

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

const ui::ControlDecl kButtons[] = {
    {.name = "btnSearch", .kind = ui::ControlKind::Button, .caption = "Search", .hint = "Search the bills of lading"},
    {.name = "BitBtn1", .kind = ui::ControlKind::Button, .caption = "Close", .hint = "Close this screen."},
};

}  // namespace

TfmLookup::TfmLookup(TDM& dm, ProgramState& state, ui::MessageService& messages, QWidget* parent)
    : QDialog(parent), dm_(dm), state_(state), messages_(messages), finder_(dm), query_(dm.AdsConnection1) {
    setObjectName(s("fmLookup"));
    setWindowTitle(s("Look Up BOL"));

    auto* bar = new QMenuBar(this);
    const ui::Menu menus{
        ui::submenu(s("File1"), s("&File"), {ui::command(s("Close1"), s("Close"), [this] { close(); })}),
        ui::submenu(
            s("Edit1"), s("&Edit"),
            {ui::command(s("RefreshData1"), s("Refresh"), QKeySequence(Qt::Key_F5), [this] { RefreshData1Click(); }),
             ui::command(s("ClearFilter1"), s("Clear Filter"), QKeySequence(Qt::Key_Escape),
                         [this] { ClearFilter1Click(); })}),
        // No help viewer and no about box reach this screen yet: both are hidden, their keys with them.
        ui::submenu(s("Help3"), s("&Help"),
                    {ui::command(s("Help2"), s("&Help")).hiddenAndDisabled(),
                     ui::command(s("About1"), s("&About...")).hiddenAndDisabled()}),
    };
    ui::MenuBuilder(*this, actions_).build(bar, menus);
    // The Help menu shows once it has an item to show.
    if (QAction* help = actions_.value(s("Help3"))) help->setVisible(false);

    grid_ = new ui::QueryGrid;
    grid_->setObjectName(s("grdSearch"));
    grid_->setMessageService(&messages_);
    grid_->setSource(&query_, s(kLookupSql), common::tableLayout(s("BOLH")).fields, kStableOrder);
    QVector<ui::GridColumn> columns;
    for (const LookupColumnDef& c : kColumns) columns << ui::GridColumn::text(s(c.field), c.width, s(c.title));
    grid_->setColumns(columns);
    connect(grid_, &ui::QueryGrid::activated, this, &TfmLookup::grdSearchDBTableView1DblClick);

    navigator_ = new ui::QueryNavigator;
    navigator_->setObjectName(s("wwDBNavigator1"));
    navigator_->setGrid(grid_);

    ui::FormBuilder builder(this, nullptr);
    for (const ui::ControlDecl& d : kButtons) controls_.insert(s(d.name), builder.build(d));
    auto* search = static_cast<QPushButton*>(controls_.value(s("btnSearch")));
    auto* closeButton = static_cast<QPushButton*>(controls_.value(s("BitBtn1")));
    search->setAutoDefault(false);
    closeButton->setAutoDefault(false);
    connect(search, &QPushButton::clicked, this, &TfmLookup::btnSearchClick);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);

    refreshLabel_ = new QLabel(s("F5 - Refresh"));
    refreshLabel_->setObjectName(s("Label1"));
    refreshLabel_->setCursor(Qt::PointingHandCursor);
    refreshLabel_->installEventFilter(this);
    controls_.insert(refreshLabel_->objectName(), refreshLabel_);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(bar);
    layout->addWidget(grid_, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(navigator_);
    row->addWidget(search);
    row->addWidget(refreshLabel_);
    row->addStretch(1);
    row->addWidget(closeButton);
    layout->addLayout(row);
    resize(std::max(grid_->sizeHint().width() + 24, 700), 460);

    ui::FormBehaviour::setMessageService(this, &messages_);
    // With large fonts the layout sizes the screen to its font; nothing is rescaled.
    ui::PlacementStore::attach(this, s("LookUp"));
}

TfmLookup::~TfmLookup() {
    grid_->disconnect(this);
    grid_->close();
}

QWidget* TfmLookup::control(const QString& name) const {
    return controls_.value(name);
}

bool TfmLookup::run(const std::function<void()>& command) {
    return runShowingError(messages_, command);
}

void TfmLookup::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TfmLookup::FormShow() {
    // A stored layout that does not fit the columns leaves the designed one.
    grid_->restoreLayoutState(kLookupLayout.get());
    grid_->model()->setCondition(kShipperField, state_.CurrentShipperNo);
    grid_->refresh();
    grid_->last();
    grid_->setFocus();
}

void TfmLookup::grdSearchDBTableView1DblClick() {
    if (grid_->currentRow() < 0) return;
    const QVariant number = grid_->currentValue(s("HBOLNO"));
    const QString shipper = grid_->currentValue(kShipperField).toString();
    run([&] { finder_.bringIntoMain(number, shipper); });
    close();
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

void TfmLookup::RefreshData1Click() {
    navigator_->run(ui::QueryNavigator::Button::Refresh);
}

void TfmLookup::ClearFilter1Click() {
    grid_->clearFilters();
}

bool TfmLookup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == refreshLabel_ && event->type() == QEvent::MouseButtonRelease) {
        RefreshData1Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfmLookup::done(int result) {
    if (!closing_) {
        closing_ = true;
        grid_->close();
        kLookupLayout.set(grid_->layoutState());
    }
    QDialog::done(result);
}

}  // namespace ladex
