/*
 * Builds the detail search on the data module's dbqrybols query, whose fields are the BOLD line
 * fields followed by the BOLH header fields. Its columns and View items come from
 * SearchDetailRules. On first show, setinitgridfields restores the stored layout and copies the
 * columns it shows into the rules' ticks; setgridfields then applies the captions, the lots switch
 * and the ticks to both the grid and the menu. The applying_ flag is raised while this code
 * changes the grid itself, so grdSearchLayoutChanged only turns into ticks the changes the user
 * made.
 */
#include "ladex/search/tfmsearchdetail.h"

#include "common/codes.h"
#include "common/tablelayouts.h"
#include "ladex/search/searchlayouts.h"
#include "ladex/startup/tdm.h"
#include "platform/ui/querygrid.h"

#include <QAction>

namespace ladex {

namespace {

QString s(const char* text) {
    return QString::fromLatin1(text);
}

// The order that keeps the rows in place whatever the user sorts by: the bill, then its lines
// (the order of the lines' own index, so that the unsorted grid streams without a sort).
const QStringList kStableOrder{s("DBolNo"), s("DShipperNo"), s("DLno")};

const SearchScreenSetup kSetup{.objectName = "fmSearchDetail",
                               .caption = "Search/Sort Detail Records",
                               .placement = "SearchDetail",
                               .helpItem = "Help1",
                               .numberField = "DBolNo",
                               .shipperField = "DShipperNo",
                               .layout = &kDetailLayout};

}  // namespace

TfmSearchDetail::TfmSearchDetail(TDM& dm, ui::MessageService& messages, QWidget* parent)
    : SearchScreen(dm, messages, kSetup, parent) {
    QVector<tables::FieldDef> fields = common::tableLayout(s("BOLD")).fields;
    fields += common::tableLayout(s("BOLH")).fields;
    // The grid reads the query through its own SQL, keeping kStableOrder behind any sort the user
    // picks.
    grid_->setSource(&dm_.dbqrybols, dm_.dbqrybols.sql(), fields, kStableOrder);
    QVector<ui::GridColumn> columns;
    for (const SearchColumn& c : SearchDetailRules::columns()) {
        ui::GridColumn column = ui::GridColumn::text(c.field, 0, c.title);
        column.visible = c.shown;
        columns << column;
    }
    grid_->setColumns(columns);

    ui::Menu view;
    for (const SearchViewItem& item : SearchDetailRules::viewItems()) {
        const QString name = item.name;
        // The name is captured by value because the lambda outlives the loop variable.
        view.push_back(ui::command(name, item.caption, [this, name] { viewItemClick(name); }).withCheck());
    }
    assemble({ui::submenu(s("View1"), s("&View"), view)}, {}, QSize(grid_->pixelWidth(130), 520));
    // Hiding or showing columns in the grid itself reaches the View menu through this connection.
    connect(grid_, &ui::QueryGrid::layoutChanged, this, &TfmSearchDetail::grdSearchLayoutChanged);
}

void TfmSearchDetail::FormShow() {
    // Ticks are taken from the stored layout first, so setgridfields then shows columns according
    // to those ticks.
    setinitgridfields();
    setgridfields();
    grid_->setFocus();
}

void TfmSearchDetail::setinitgridfields() {
    // A stored layout that does not fit the columns leaves the designed one; what it shows is
    // carried into the View menu.
    applying_ = true;
    // Raising applying_ stops each column the restore touches from re-reading the ticks; the
    // single call below reads them all once.
    grid_->restoreLayoutState(kDetailLayout.get());
    applying_ = false;
    grdSearchLayoutChanged();
    grid_->refresh();
    grid_->first();
}

void TfmSearchDetail::setgridfields() {
    auto caption = [this](const QString& field) {
        // Captions come from the captions record only when it is open and stands on a record;
        // otherwise every field reads as empty.
        return dm_.dblbls.isOpen() && dm_.dblbls.bookmark() != 0 ? dm_.dblbls.asString(field) : QString();
    };
    const QString lots = dm_.dbctrl.isOpen() && dm_.dbctrl.bookmark() != 0
                             ? dm_.dbctrl.asString(QString(common::shipflag::kLotNumbers))
                             : QString();
    SearchGridFields f;
    // If the rules throw, run shows the error and neither the grid nor the menu changes.
    if (!run([&] { f = rules_.setgridfields(caption, lots); })) return;
    applying_ = true;
    for (auto it = f.titles.cbegin(); it != f.titles.cend(); ++it) grid_->setColumnTitle(it.key(), it.value());
    // Only columns that have a View item are in shown; the visibility of every other column stays
    // as it was.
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
    // Changes made by setinitgridfields or setgridfields are ignored here.
    if (applying_) return;
    rules_.grdSearchLayoutChanged([this](const QString& field) { return grid_->isColumnShown(field); });
    for (const SearchViewItem& item : SearchDetailRules::viewItems())
        actions_.value(item.name)->setChecked(rules_.ticked(item.name));
}

void TfmSearchDetail::viewItemClick(const QString& item) {
    // The tick flips first, so setgridfields applies the new state.
    rules_.toggle(item);
    setgridfields();
}

}  // namespace ladex

#include "moc_tfmsearchdetail.cpp"
