/*
 * Builds the "Load Order Information" dialog, where a sales-order number is typed, searched in the
 * import file on every change, and loaded into one bill. One OrderImport is made at construction
 * and serves every search and load. Each change forces upper case, hides Load and searches again;
 * only an exact match shows and enables Load. A load that made a bill reports it to the commands
 * object and closes the form. The File menu can load another import data file, and View opens the
 * imported-records viewer.
 */
#include "ladex/orders/tfmloadsales.h"

#include "ladex/orders/ordercommands.h"
#include "ladex/orders/orderimport.h"
#include "ladex/orders/tfmviewimportbols.h"
#include "platform/ui/formbehaviour.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/messageservice.h"
#include "platform/ui/placementstore.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace ladex {

const QString Tfmloadsales::kCaption = QStringLiteral("Load Order Information");

namespace {

// upperCase is declared here, and the constructor also forces upper case on every edit.
const QVector<ui::ControlDecl> kLoadSalesControls{
    {.name = "eSearchOrders",
     .kind = ui::ControlKind::Entry,
     .caption = "Enter Sales Order #:",
     .hint = "Key in an imported Sales Order number to create bill from.",
     .width = 30,
     .maxLength = 30,
     .upperCase = true},
    {.name = "btnLoad", .kind = ui::ControlKind::Button, .caption = "Load Bill", .autoDefault = true},
    {.name = "btnClose", .kind = ui::ControlKind::Button, .caption = "Close", .autoDefault = true},
};

}  // namespace

Tfmloadsales::Tfmloadsales(OrderCommands& commands, QWidget* parent)
    : QDialog(parent), commands_(commands), import_(commands.makeImport()) {
    setObjectName(QStringLiteral("fmloadsales"));
    setWindowTitle(kCaption);
    setAttribute(Qt::WA_DeleteOnClose);

    auto* bar = new QMenuBar(this);
    ui::MenuBuilder(*this, items_)
        .build(
            bar,
            {ui::submenu({}, QStringLiteral("&File"),
                         {ui::command(QStringLiteral("LoadImportDataFile1"),
                                      QStringLiteral("Load Import Sales Data File"), [this] { LoadImportDataFile(); }),
                          ui::separator(),
                          ui::command(QStringLiteral("Exit1"), QStringLiteral("&Close"), [this] { Exit1Click(); })}),
             ui::submenu({}, QStringLiteral("&View"),
                         {ui::command(QStringLiteral("ShowImportRecords1"), QStringLiteral("View Imported Records"),
                                      [this] { ShowImportRecords1Click(); })}),
             ui::submenu({}, QStringLiteral("&Help"),
                         {ui::command(QStringLiteral("Help1"), QStringLiteral("&Help")).hiddenAndDisabled(),
                          ui::aboutCommand()})});

    ui::FormBuilder builder(this, nullptr);
    auto* rows = new QFormLayout;
    eSearchOrders_ = static_cast<QLineEdit*>(builder.addRows(rows, {kLoadSalesControls[0]}));
    // The declared width of 30 is taken as a character count: the average character width times 30
    // gives the minimum width.
    eSearchOrders_->setMinimumWidth(eSearchOrders_->fontMetrics().averageCharWidth() * kLoadSalesControls[0].width);
    btnLoad_ = static_cast<QPushButton*>(builder.build(kLoadSalesControls[1]));
    btnClose_ = static_cast<QPushButton*>(builder.build(kLoadSalesControls[2]));
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(bar);
    layout->addLayout(rows);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnLoad_);
    buttons->addWidget(btnClose_);
    layout->addLayout(buttons);
    // Load stays hidden and disabled until a search matches the typed number exactly.
    hideLoad();

    // What is typed turns upper case, and every change searches again.
    connect(eSearchOrders_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int at = eSearchOrders_->cursorPosition();
            eSearchOrders_->setText(upper);
            eSearchOrders_->setCursorPosition(at);
        }
    });
    // textChanged also fires for programmatic changes such as clear() in showEvent. Hiding Load
    // before each search means a stale match never leaves the button showing.
    connect(eSearchOrders_, &QLineEdit::textChanged, this, [this] {
        eSearchOrdersChange();
        eSearchOrdersAfterSearch();
    });
    connect(btnLoad_, &QPushButton::clicked, this, [this] { btnLoadClick(); });
    connect(btnClose_, &QPushButton::clicked, this, &Tfmloadsales::Exit1Click);
    ui::FormBehaviour::focusColourForm(this);
    ui::PlacementStore::attach(this, QStringLiteral("LoadSales"), ui::PlacementStore::What::PositionOnly);
}

Tfmloadsales::~Tfmloadsales() = default;

void Tfmloadsales::hideLoad() {
    btnLoad_->setVisible(false);
    btnLoad_->setEnabled(false);
}

// Every showing starts blank: clear() fires textChanged with empty text, which hides Load, and the
// search returns at once on empty.
void Tfmloadsales::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    hideLoad();
    eSearchOrders_->clear();
    eSearchOrders_->setFocus();
}

void Tfmloadsales::LoadImportDataFile() {
    try {
        // Before the dialog is shown, the parent widget stands in for it in the call.
        commands_.LoadImportDataFile(isVisible() ? this : parentWidget());
    } catch (const std::exception& e) {
        commands_.messages().error(QString::fromUtf8(e.what()));
    }
}

void Tfmloadsales::eSearchOrdersChange() {
    hideLoad();
}

// searchOrder gives the first order at or after the typed text and moves the import dataset there.
// Example: with orders A100 and A105, typing "A10" finds A100, which differs, so Load stays
// hidden. Typing "A105" matches, so Load appears and takes focus. On an exception the error is
// shown and Load stays hidden, as the change handler already hid it.
void Tfmloadsales::eSearchOrdersAfterSearch() {
    const QString typed = eSearchOrders_->text();
    if (typed.isEmpty()) return;
    QString found;
    try {
        found = import_->searchOrder(typed);
    } catch (const std::exception& e) {
        commands_.messages().error(QString::fromUtf8(e.what()));
        return;
    }
    if (found != typed) return;
    btnLoad_->setVisible(true);
    btnLoad_->setEnabled(true);
    btnLoad_->setFocus();
}

// An exception is shown and counts as no bill (0). The number is returned to the caller as well.
qint64 Tfmloadsales::btnLoadClick() {
    qint64 made = 0;
    try {
        made = import_->loadOrder(eSearchOrders_->text());
    } catch (const std::exception& e) {
        commands_.messages().error(QString::fromUtf8(e.what()));
    }
    // Without a bill the form stays, the order still in the import file.
    if (made) {
        commands_.billsMade();
        close();
    }
    return made;
}

// The viewer is parented to this dialog and runs through commands_.exec, as on the creation step.
void Tfmloadsales::ShowImportRecords1Click() {
    auto* view = new Tfmviewimportbols(commands_, this);
    commands_.exec(*view);
}

// close() also ends the dialog, because it is marked to delete itself on close.
void Tfmloadsales::Exit1Click() {
    close();
}

}  // namespace ladex

#include "moc_tfmloadsales.cpp"
