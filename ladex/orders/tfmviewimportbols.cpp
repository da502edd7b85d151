/*
 * Shows the import file's rows in a read-only grid and offers a menu command that empties that
 * file. The constructor opens the data module's dbimpbol dataset when needed, builds one grid
 * column per entry of columns() and binds the grid to the dataset. Clearing first unbinds the
 * grid, empties the file through the commands' import object, then reopens the dataset and binds
 * it again. The dialog deletes itself when closed.
 */
#include "ladex/orders/tfmviewimportbols.h"

#include "ladex/orders/ordercommands.h"
#include "ladex/startup/tdm.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/messageservice.h"
#include "platform/ui/placementstore.h"

#include <QHBoxLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace ladex {

namespace {

// The single Close button, built through the form builder with its caption and hint.
const ui::ControlDecl kClose{
    .name = "btnClose", .kind = ui::ControlKind::Button, .caption = "Close", .hint = "Close this screen."};

}  // namespace

// The list is built once, on the first call, and every later call returns that same static vector.
const QVector<QPair<QString, QString>>& Tfmviewimportbols::columns() {
    // Each entry pairs a dataset field name with the title shown over its grid column.
    static const QVector<QPair<QString, QString>> list = [] {
        // Titled by field name except where a title of its own is given.
        const std::pair<const char*, const char*> fields[] = {
            {"Date", ""},
            {"ShipperNo", "Shipper#"},
            {"CarrierNo", ""},
            {"CarrierName", "Carrier"},
            {"Custno", ""},
            {"Name", ""},
            {"Address1", ""},
            {"Address2", ""},
            {"Address3", ""},
            {"City", ""},
            {"State", ""},
            {"Zip", ""},
            {"Country", ""},
            {"Contact", ""},
            {"Phone", ""},
            {"DelivertoName", "Deliver to Name"},
            {"DelivertoAdd1", "Deliver to Add1"},
            {"DelivertoAdd2", "Deliver to Add2"},
            {"DelivertoAdd3", "Deliver to Add3"},
            {"DelivertoContact", "Deliver to Contact"},
            {"DelivertoPhone", "Deliver to Phone"},
            {"ShipVia", ""},
            {"Pono", "Purchase Order#"},
            {"Sono", "Sales Order#"},
            {"WhoPay", "Prepaid"},
            {"SpecInst", "Special Instructions"},
            {"CODAmt", ""},
            {"CODFee", ""},
            {"Qty", ""},
            {"Um", ""},
            {"ItemCd", "Item Cd"},
            {"ItemDesc", "Item Desc"},
            {"Tare", ""},
            {"Net", ""},
            {"Weight", ""},
            {"Class", ""},
            {"Nmfc", "NMFC"},
            {"Nmfcsub", "Sub"},
            {"Qty2", ""},
            {"Um2", ""},
            {"HM", ""},
            {"ProNo", ""},
            {"3rdPartyID", ""},
            {"3rdPartyName", "3rdParty Name"},
            {"3rdPartyAdd1", "3rdParty Add1"},
            {"3rdPartyAdd2", "3rdParty Add2"},
            {"3rdPartyAdd3", "3rdParty Add3"},
            {"BtchCD", "Batch"},
        };
        QVector<QPair<QString, QString>> out;
        for (const auto& [field, title] : fields)
            out.push_back({QString::fromLatin1(field), QString::fromLatin1(*title ? title : field)});
        return out;
    }();
    return list;
}

Tfmviewimportbols::Tfmviewimportbols(OrderCommands& commands, QWidget* parent) : QDialog(parent), commands_(commands) {
    setObjectName(QStringLiteral("fmviewimportbols"));
    setWindowTitle(QStringLiteral("View Import Records"));
    // With WA_DeleteOnClose, Qt deletes the dialog once it closes, so it has to be created on the
    // heap and must not be used after close().
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 500);

    auto* bar = new QMenuBar(this);
    // The builder records each named command in items_, which menuItem() reads. Help1 is built
    // hidden and disabled.
    ui::MenuBuilder(*this, items_)
        .build(bar, {ui::submenu({}, QStringLiteral("&Edit"),
                                 {ui::command(QStringLiteral("CleartheImportFile1"),
                                              QStringLiteral("Clear/Empty the Import File"),
                                              [this] { CleartheImportFile1Click(); })}),
                     ui::submenu({}, QStringLiteral("&Help"),
                                 {ui::command(QStringLiteral("Help1"), QStringLiteral("&Help")).hiddenAndDisabled(),
                                  ui::aboutCommand()})});

    TDM& dm = *commands_.dataModule();
    // The grid is bound at once, so the dataset has to be open first. A dataset that is already
    // open is left as it is.
    if (!dm.dbimpbol.isOpen()) dm.dbimpbol.open();
    grid_ = new ui::DbGrid(this);
    grid_->setObjectName(QStringLiteral("grdImport"));
    // The grid only displays rows. Clearing the file is the only change this dialog makes.
    grid_->setReadOnly(true);
    QVector<ui::GridColumn> cols;
    for (const auto& [field, title] : columns()) {
        ui::GridColumn c;
        c.field = field;
        c.title = title;
        cols.push_back(c);
    }
    grid_->setColumns(cols);
    grid_->setDataset(&dm.dbimpbol);

    ui::FormBuilder builder(this, nullptr);
    btnClose_ = static_cast<QPushButton*>(builder.build(kClose));
    connect(btnClose_, &QPushButton::clicked, this, &Tfmviewimportbols::btnCloseClick);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(bar);
    layout->addWidget(grid_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnClose_);
    layout->addLayout(buttons);
    // Stores and restores the window's placement under the key "ViewImportBols".
    ui::PlacementStore::attach(this, QStringLiteral("ViewImportBols"));
}

void Tfmviewimportbols::CleartheImportFile1Click() {
    TDM& dm = *commands_.dataModule();
    // The grid lets go of the file while it is emptied, and shows it again, opened shared.
    grid_->setDataset(nullptr);
    try {
        // A failure is reported as an error message and does not stop the steps below, so the grid
        // is bound to the dataset again either way.
        commands_.makeImport()->emptyImportFile();
    } catch (const std::exception& e) {
        commands_.messages().error(QString::fromUtf8(e.what()));
    }
    // Emptying the file can leave the dataset closed, so it is reopened before the grid is bound
    // again.
    if (!dm.dbimpbol.isOpen()) dm.dbimpbol.open();
    grid_->setDataset(&dm.dbimpbol);
}

void Tfmviewimportbols::btnCloseClick() {
    // Because of WA_DeleteOnClose, closing also destroys the dialog.
    close();
}

}  // namespace ladex

#include "moc_tfmviewimportbols.cpp"
