#include "ladex/search/tfmsearchdetail.h"

#include "common/codes.h"
#include "common/tablelayouts.h"
#include "ladex/search/searchlayouts.h"
#include "ladex/startup/tdm.h"
#include "platform/ui/formbehaviour.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menu.h"
#include "platform/ui/messageservice.h"
#include "platform/ui/placementstore.h"
#include "platform/ui/querygrid.h"
#include "platform/ui/querynavigator.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace ladex {

namespace {

QString s(const char* text) {
    return QString::fromLatin1(text);
}

// The button under the grid, beside the navigator.
const ui::ControlDecl kButtons[] = {
    {.name = "BitBtn1", .kind = ui::ControlKind::Button, .caption = "Close", .hint = "Close this screen."},
};

// The order that keeps the rows in place whatever the user sorts by: the bill, then its lines
// (the order of the lines' own index, so that the unsorted grid streams without a sort).
const QStringList kStableOrder{s("DBolNo"), s("DShipperNo"), s("DLno")};

}  // namespace

TfmSearchDetail::TfmSearchDetail(TDM& dm, ui::MessageService& messages, QWidget* parent)
    : QDialog(parent), dm_(dm), messages_(messages), finder_(dm) {
    setObjectName(s("fmSearchDetail"));
    setWindowTitle(s("Search/Sort Detail Records"));

    ui::Menu view;
    for (const SearchViewItem& item : SearchDetailRules::viewItems()) {
        const QString name = item.name;
        view.push_back(ui::command(name, item.caption, [this, name] { viewItemClick(name); }).withCheck());
    }
    auto* bar = new QMenuBar(this);
    const ui::Menu menus{
        ui::submenu(s("File1"), s("&File"), {ui::command(s("Close1"), s("Close"), [this] { close(); })}),
        ui::submenu(
            s("Edit1"), s("&Edit"),
            {ui::command(s("RefreshData1"), s("Refresh"), QKeySequence(Qt::Key_F5), [this] { RefreshData1Click(); }),
             ui::command(s("ClearFilter1"), s("Clear Filter"), QKeySequence(Qt::Key_Escape),
                         [this] { ClearFilter1Click(); })}),
        ui::submenu(s("View1"), s("&View"), view),
        // No help viewer and no about box reach this screen yet: both are hidden, their keys with them.
        ui::submenu(s("Help3"), s("&Help"),
                    {ui::command(s("Help1"), s("&Help")).hiddenAndDisabled(),
                     ui::command(s("About1"), s("&About...")).hiddenAndDisabled()}),
    };
    ui::MenuBuilder(*this, actions_).build(bar, menus);
    // The Help menu shows once it has an item to show.
    if (QAction* help = actions_.value(s("Help3"))) help->setVisible(false);

    grid_ = new ui::QueryGrid;
    grid_->setObjectName(s("grdSearch"));
    grid_->setMessageService(&messages_);
    QVector<tables::FieldDef> fields = common::tableLayout(s("BOLD")).fields;
    fields += common::tableLayout(s("BOLH")).fields;
    grid_->setSource(&dm_.dbqrybols, dm_.dbqrybols.sql(), fields, kStableOrder);
    QVector<ui::GridColumn> columns;
    for (const SearchColumn& c : SearchDetailRules::columns()) {
        ui::GridColumn column = ui::GridColumn::text(c.field, 0, c.title);
        column.visible = c.shown;
        columns << column;
    }
    grid_->setColumns(columns);
    connect(grid_, &ui::QueryGrid::activated, this, &TfmSearchDetail::grdSearchDBTableView1DblClick);
    connect(grid_, &ui::QueryGrid::layoutChanged, this, &TfmSearchDetail::grdSearchLayoutChanged);

    ui::FormBuilder builder(this, nullptr);
    for (const ui::ControlDecl& d : kButtons) {
        auto* button = static_cast<QPushButton*>(builder.build(d));
        button->setAutoDefault(false);
        controls_.insert(s(d.name), button);
    }
    connect(static_cast<QPushButton*>(controls_.value(s("BitBtn1"))), &QPushButton::clicked, this, [this] { close(); });

    navigator_ = new ui::QueryNavigator;
    navigator_->setObjectName(s("wwDBNavigator1"));
    navigator_->setGrid(grid_);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(bar);
    layout->addWidget(grid_, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(navigator_);
    row->addStretch(1);
    row->addWidget(controls_.value(s("BitBtn1")));
    layout->addLayout(row);
    resize(grid_->pixelWidth(130), 520);

    ui::FormBehaviour::setMessageService(this, &messages_);
    // With large fonts the layout sizes the screen to its font; nothing is rescaled.
    ui::PlacementStore::attach(this, s("SearchDetail"));
}

TfmSearchDetail::~TfmSearchDetail() {
    grid_->disconnect(this);
    grid_->close();
}

bool TfmSearchDetail::run(const std::function<void()>& command) {
    return runShowingError(messages_, command);
}

void TfmSearchDetail::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TfmSearchDetail::FormShow() {
    setinitgridfields();
    setgridfields();
    grid_->setFocus();
}

void TfmSearchDetail::setinitgridfields() {
    // A stored layout that does not fit the columns leaves the designed one; what it shows is
    // carried into the View menu.
    applying_ = true;
    grid_->restoreLayoutState(kDetailLayout.get());
    applying_ = false;
    grdSearchLayoutChanged();
    grid_->refresh();
    grid_->first();
}

void TfmSearchDetail::setgridfields() {
    auto caption = [this](const QString& field) {
        return dm_.dblbls.isOpen() && dm_.dblbls.bookmark() != 0 ? dm_.dblbls.asString(field) : QString();
    };
    const QString lots = dm_.dbctrl.isOpen() && dm_.dbctrl.bookmark() != 0
                             ? dm_.dbctrl.asString(QString(common::shipflag::kLotNumbers))
                             : QString();
    SearchGridFields f;
    if (!run([&] { f = rules_.setgridfields(caption, lots); })) return;
    applying_ = true;
    for (auto it = f.titles.cbegin(); it != f.titles.cend(); ++it) grid_->setColumnTitle(it.key(), it.value());
    for (auto it = f.shown.cbegin(); it != f.shown.cend(); ++it) grid_->setColumnVisible(it.key(), it.value());
    for (const SearchViewItem& item : SearchDetailRules::viewItems()) {
        QAction* a = actions_.value(item.name);
        a->setText(f.captions.value(item.name));
        a->setChecked(f.ticks.value(item.name));
        a->setVisible(f.itemsShown.value(item.name));
    }
    applying_ = false;
}

void TfmSearchDetail::grdSearchLayoutChanged() {
    if (applying_) return;
    rules_.grdSearchLayoutChanged([this](const QString& field) { return grid_->isColumnShown(field); });
    for (const SearchViewItem& item : SearchDetailRules::viewItems())
        actions_.value(item.name)->setChecked(rules_.ticked(item.name));
}

void TfmSearchDetail::viewItemClick(const QString& item) {
    rules_.toggle(item);
    setgridfields();
}

void TfmSearchDetail::grdSearchDBTableView1DblClick() {
    if (grid_->currentRow() < 0) return;
    const QVariant number = grid_->currentValue(s("DBolNo"));
    const QString shipper = grid_->currentValue(s("DShipperNo")).toString();
    run([&] { finder_.bringIntoMain(number, shipper); });
    close();
}

void TfmSearchDetail::RefreshData1Click() {
    navigator_->run(ui::QueryNavigator::Button::Refresh);
}

void TfmSearchDetail::ClearFilter1Click() {
    grid_->clearFilters();
}

void TfmSearchDetail::done(int result) {
    if (!closing_) {
        closing_ = true;
        grid_->close();
        kDetailLayout.set(grid_->layoutState());
    }
    QDialog::done(result);
}

}  // namespace ladex
