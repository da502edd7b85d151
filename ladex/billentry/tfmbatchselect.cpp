/*
 * A dialog that lists the current shipper's bills through a BatchSelection and lets the user mark
 * or unmark them for batch printing. The constructor builds the menus from kMenuItems and opens
 * the list for the shipper number in dbctrl's "Cshpno". It then binds a read-only grid and a
 * navigator to that same list. Every command (a click or Space in the first column, Select All,
 * Clear Selections) goes through run(), which shows any error and re-reads the grid. done() is the
 * single exit: guarded by closing_, it detaches the grid and closes the list once before the
 * dialog ends.
 */
#include "ladex/billentry/tfmbatchselect.h"

#include "common/codes.h"
#include "ladex/startup/tdm.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/formbehaviour.h"
#include "platform/ui/messageservice.h"
#include "platform/ui/placementstore.h"
#include "platform/ui/menu.h"

#include <algorithm>

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <exception>

namespace ladex {

namespace {

// The grid's columns, in order.
struct BatchColumn {
    const char* field;
    const char* title;
    int width = 0;  // characters
    // A check column gets a check editor whose ticked and cleared values are the batched and new
    // status codes.
    bool check = false;
};
// The check column must stay first: the click handler toggles only when column 0 is clicked.
const BatchColumn kColumns[] = {
    {.field = "HFlag01", .title = "CD", .width = 3, .check = true},
    {.field = "HBOLNO", .title = "BOL#", .width = 10},
    {.field = "HDate", .title = "Date", .width = 10},
    {.field = "HConsignedto", .title = "Consignee", .width = 30},
    {.field = "HCarrierName", .title = "Carrier", .width = 25},
    {.field = "HCustOrderNo", .title = "Order#", .width = 15},
};

// The menus' items, in order.
struct BatchMenuItem {
    // The submenu caption; items with the same caption share one submenu, in order of first
    // appearance.
    const char* menu;
    // The key under which the action lands in actions_; the constructor looks actions up by these
    // exact names.
    const char* name;
    const char* caption;
    const char* hint = "";
    const char* shortcut = "";
};
// Order here is menu order. The five items yield three submenus: File with one item, Edit with
// two, Help with two.
const BatchMenuItem kMenuItems[] = {
    {.menu = "&File", .name = "Close1", .caption = "Close"},
    {.menu = "&Edit",
     .name = "ClearSelections1",
     .caption = "Clear Selections",
     .hint = "Clear the Selections to print"},
    {.menu = "&Edit",
     .name = "SelectAll1",
     .caption = "Select All for Batch Printing",
     .hint = "Select All for Batch Printing",
     .shortcut = "Ctrl+A"},
    {.menu = "&Help", .name = "Help1", .caption = "&Help"},
    {.menu = "&Help", .name = "About1", .caption = "&About..."},
};

}  // namespace

Tfmbatchselect::Tfmbatchselect(TDM& dm, ui::MessageService& messages, QWidget* parent)
    : QDialog(parent), dm_(dm), messages_(messages), rules_(dm) {
    setObjectName(QStringLiteral("fmbatchselect"));
    setWindowTitle(QStringLiteral("Varnel Bill of Lading - Batch Print Selection Screen"));

    auto* bar = new QMenuBar(this);
    ui::Menu declared;
    // Groups items by menu caption. The first "&Edit" item creates the Edit submenu, and the
    // second is appended to it.
    for (const BatchMenuItem& item : kMenuItems) {
        const QString caption = QString::fromLatin1(item.menu);
        auto menu =
            std::find_if(declared.begin(), declared.end(), [&](const ui::MenuItem& m) { return m.caption == caption; });
        if (menu == declared.end()) menu = declared.insert(declared.end(), ui::submenu({}, caption, {}));
        // An empty shortcut string gives an empty QKeySequence, so only Select All gets a key
        // (Ctrl+A).
        menu->items.push_back(ui::command(QString::fromLatin1(item.name), QString::fromLatin1(item.caption),
                                          QKeySequence(QString::fromLatin1(item.shortcut)))
                                  .withHint(QString::fromLatin1(item.hint)));
    }
    QHash<QString, QMenu*> menus;
    ui::MenuBuilder builder(*this, actions_);
    // The builder fills actions_ by command name; menus maps each caption to its QMenu so tooltips
    // can be switched on below.
    for (const ui::MenuItem& m : declared) menus.insert(m.caption, builder.addMenu(bar, m));
    // Every item's tooltip is its hint; items without a hint get an empty tooltip.
    for (const BatchMenuItem& item : kMenuItems)
        actions_.value(QString::fromLatin1(item.name))->setToolTip(QString::fromLatin1(item.hint));
    // A QMenu shows no action tooltips unless asked to, so only Help and Edit show them.
    menus.value(QStringLiteral("&Help"))->setToolTipsVisible(true);
    menus.value(QStringLiteral("&Edit"))->setToolTipsVisible(true);
    connect(actions_.value(QStringLiteral("Close1")), &QAction::triggered, this, &QDialog::accept);
    connect(actions_.value(QStringLiteral("ClearSelections1")), &QAction::triggered, this,
            &Tfmbatchselect::clearSelections);
    connect(actions_.value(QStringLiteral("SelectAll1")), &QAction::triggered, this, &Tfmbatchselect::selectAll);
    // No help viewer exists: the item is hidden, as on the main window.
    actions_.value(QStringLiteral("Help1"))->setVisible(false);
    actions_.value(QStringLiteral("Help1"))->setEnabled(false);
    connect(actions_.value(QStringLiteral("About1")), &QAction::triggered, this, &Tfmbatchselect::aboutRequested);

    // The list of the current shipper, as the screen opens.
    run([this] { rules_.open(dm_.dbctrl.asString(QStringLiteral("Cshpno"))); });

    grid_ = new ui::DbGrid;
    grid_->setObjectName(QStringLiteral("wwDBGrid1"));
    // Rows are neither inserted nor deleted here, and the marks go through the rules.
    grid_->setReadOnly(true);
    grid_->setAllowInsert(false);
    // The grid and the navigator share the list, so moving with the navigator changes the row that
    // toggleCurrent acts on.
    grid_->setDataset(&rules_.list());
    QVector<ui::GridColumn> columns;
    for (const BatchColumn& c : kColumns) {
        ui::GridColumn column =
            ui::GridColumn::text(QString::fromLatin1(c.field), c.width, QString::fromLatin1(c.title));
        if (c.check) {
            column.editor = ui::GridColumn::Editor::Check;
            column.checkedValue = QString(common::status::kBatched);
            column.uncheckedValue = QString(common::status::kNew);
        }
        columns << column;
    }
    grid_->setColumns(columns);
    // Lets eventFilter take the Space key before the view handles it.
    grid_->view()->installEventFilter(this);
    // Marks change only through this click (and Space), because the grid itself is read-only.
    connect(grid_->view(), &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() == 0) toggleCurrent();
    });

    navigator_ = new ui::DbNavigator;
    navigator_->setObjectName(QStringLiteral("wwDBNavigator1"));
    navigator_->setDataset(&rules_.list());
    using B = ui::DbNavigator::Button;
    navigator_->setVisibleButtons({B::First, B::Prior, B::Next, B::Last});

    closeButton_ = new QPushButton(QStringLiteral("Close"));
    closeButton_->setObjectName(QStringLiteral("btnClose"));
    closeButton_->setToolTip(QStringLiteral("Close this screen."));
    closeButton_->setAutoDefault(false);
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(bar);
    layout->addWidget(grid_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(navigator_);
    buttons->addStretch(1);
    buttons->addWidget(closeButton_);
    layout->addLayout(buttons);
    resize(grid_->pixelWidth(112), 420);

    ui::FormBehaviour::setMessageService(this, &messages_);
    // With large fonts the layout sizes the screen to its font; nothing is rescaled.
    ui::PlacementStore::attach(this, QStringLiteral("Batch"));
}

// rules_ is a member and is destroyed before QDialog deletes the child widgets, so the grid and
// navigator drop their pointers to its list first.
Tfmbatchselect::~Tfmbatchselect() {
    grid_->detach();
    grid_->setDataset(nullptr);
    navigator_->setDataset(nullptr);
}

void Tfmbatchselect::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus on the grid lets Space and the arrow keys work as soon as the screen opens.
    grid_->setFocus();
}

bool Tfmbatchselect::eventFilter(QObject* watched, QEvent* event) {
    // Space ticks or clears the box of the current row, as a click does.
    if (watched == grid_->view() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only a bare Space toggles; Shift+Space and the other keys pass through to the view.
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            toggleCurrent();
            // Consuming the press keeps the view from also acting on the Space.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tfmbatchselect::run(const std::function<void()>& command) {
    try {
        command();
    } catch (const std::exception& e) {
        messages_.show(ui::MessageType::Error, QString::fromUtf8(e.what()), ui::Button::Ok);
    }
    // No sync while closing, since the grid is detached and the list is closed.
    if (grid_ && !closing_) grid_->sync();
}

void Tfmbatchselect::toggleCurrent() {
    run([this] { rules_.toggle(); });
}

void Tfmbatchselect::selectAll() {
    run([this] { rules_.selectAll(); });
}

void Tfmbatchselect::clearSelections() {
    run([this] { rules_.clearSelections(); });
}

void Tfmbatchselect::done(int result) {
    // Button, menu and the window's close box alike: the list closes and the main window moves
    // to its last bill.
    if (!closing_) {
        // Set before closing, so run() skips its sync and a second done() does not close the list
        // again.
        closing_ = true;
        grid_->detach();
        run([this] { rules_.close(); });
    }
    // The dialog ends even if closing the list failed; run() has already shown the error.
    QDialog::done(result);
}

}  // namespace ladex

#include "moc_tfmbatchselect.cpp"
