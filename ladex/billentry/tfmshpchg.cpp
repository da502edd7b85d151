/*
 * Builds the shipper-change dialog: a read-only grid bound to dm.dbctrl, so the highlighted row is
 * the current shipper record. Close, from the button or the File menu, calls
 * ShipperChange::close(), which makes the move and returns its number. Escape or the close box
 * goes through reject, which calls cancel() instead. Every path, including destruction, detaches
 * the grid from its dataset. rules_ is a reference, so the ShipperChange passed in must outlive
 * the dialog.
 */
#include "ladex/billentry/tfmshpchg.h"

#include "ladex/startup/tdm.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/formbehaviour.h"
#include "platform/ui/placementstore.h"
#include "platform/ui/menu.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace ladex {

namespace {

// The shipper grid's columns, in order.
struct ShipperColumn {
    const char* field;
    const char* title;
    int width;  // characters
};
// Array order is grid column order; each width is in characters and goes to GridColumn::text.
const ShipperColumn kShipperColumns[] = {
    {.field = "CoName", .title = "Shipper Name", .width = 36},
    {.field = "CoAdd1", .title = "Address", .width = 36},
    {.field = "Cshpno", .title = "Ship#", .width = 4},
};

}  // namespace

Tfmshpchg::Tfmshpchg(TDM& dm, ShipperChange& rules, ui::MessageService& messages, QWidget* parent)
    : QDialog(parent), rules_(rules) {
    setObjectName(QStringLiteral("fmshpchg"));
    setWindowTitle(QStringLiteral("Varnel Bill of Lading - Change Shipper Assignment"));

    auto* bar = new QMenuBar(this);
    // No help viewer exists: the help item is hidden, as on the main window.
    ui::MenuBuilder(*this, actions_, ui::MenuBuilder::Keys::MenuBar)
        .build(bar, {ui::submenu(
                         {}, QStringLiteral("&File"),
                         {ui::command(QStringLiteral("Close1"), QStringLiteral("&Close"), [this] { closeClick(); })}),
                     ui::submenu({}, QStringLiteral("&Help"),
                                 {ui::command(QStringLiteral("Help1"), QStringLiteral("&Help")).hiddenAndDisabled(),
                                  ui::command(QStringLiteral("About1"), QStringLiteral("&About..."),
                                              [this] { emit aboutRequested(); })})});

    label_ = new QLabel(QStringLiteral("Select the Shipper to be Assigned to the Bill."));
    label_->setObjectName(QStringLiteral("Label1"));

    grid_ = new ui::DbGrid;
    grid_->setObjectName(QStringLiteral("wwDBGrid1"));
    // Read-only and no insert: the grid only picks a row and never edits dbctrl.
    grid_->setReadOnly(true);
    grid_->setAllowInsert(false);
    // Moving the row moves the shipper table: the row picked is the target shipper.
    grid_->setDataset(&dm.dbctrl);
    QVector<ui::GridColumn> columns;
    for (const ShipperColumn& c : kShipperColumns)
        columns << ui::GridColumn::text(QString::fromLatin1(c.field), c.width, QString::fromLatin1(c.title));
    grid_->setColumns(columns);
    grid_->setToolTip(QStringLiteral("Click to Select Shipper"));
    grid_->setStatusTip(QStringLiteral("Click to Select Shipper"));

    closeButton_ = new QPushButton(QStringLiteral("Close"));
    closeButton_->setObjectName(QStringLiteral("btnClose"));
    closeButton_->setAutoDefault(false);
    connect(closeButton_, &QPushButton::clicked, this, &Tfmshpchg::closeClick);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(bar);
    layout->addWidget(label_);
    layout->addWidget(grid_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(closeButton_);
    layout->addLayout(buttons);
    // Width is what the grid reports for 94 characters; height is a fixed 320 pixels.
    resize(grid_->pixelWidth(94), 320);

    ui::FormBehaviour::setMessageService(this, &messages);
    // With large fonts the layout sizes the screen to its font; nothing is rescaled.
    ui::PlacementStore::attach(this, QStringLiteral("ShpChg"));
}

Tfmshpchg::~Tfmshpchg() {
    // Also detaches on plain destruction, covering a dialog deleted without passing through
    // closeClick or reject.
    grid_->detach();
}

qint64 Tfmshpchg::closeClick() {
    // The move shows its own errors; the screen closes either way.
    const qint64 n = rules_.close();
    grid_->detach();
    // accept() rather than close(), so a modal caller sees an accepted result whatever n is.
    QDialog::accept();
    return n;
}

void Tfmshpchg::reject() {
    // cancel() runs before the detach and before the base reject() ends a modal exec.
    rules_.cancel();
    grid_->detach();
    QDialog::reject();
}

}  // namespace ladex

#include "moc_tfmshpchg.cpp"
