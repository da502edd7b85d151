/*
 * Builds the placard dialog and feeds each change to PlacardSelection (rules_). Each of the
 * PlacardSelection::kRows rows pairs a lookup combo bound to a dbbolh placard field, listing
 * dbplac, with a UN edit bound to the matching dbbolh UN field and a Clear button. A choice made
 * from the drop-down goes through rowChosen, which also passes the dbplac bookmark. Free typing
 * only sets typed_ for the row; leaving the box then goes through rowLeft, which passes the text
 * alone. typed_ is cleared by a choice or a Clear, so one edit is never reported twice. controls_
 * keeps every named widget for lookup by name.
 */
#include "ladex/billentry/tfmselplacards.h"

#include "ladex/billentry/exitwatch.h"
#include "ladex/startup/tdm.h"
#include "platform/tables/dataset.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/formbehaviour.h"
#include "platform/ui/lookupcombo.h"
#include "platform/ui/messageservice.h"
#include "platform/ui/placementstore.h"
#include "platform/ui/menu.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace ladex {

const QString TfmSelPlacards::kCaption = QStringLiteral("Select up to 3 Placards");
const QString TfmSelPlacards::kInstruction =
    QStringLiteral("You can select up to three placards to be used with this Bill of Lading.");
const QString TfmSelPlacards::kClearHint = QStringLiteral("Click to erase the Placard selection");

TfmSelPlacards::TfmSelPlacards(const MasterContext& context, QWidget* parent)
    : QDialog(parent), context_(context), rules_(*context.dm, *context.messages) {
    setObjectName(QStringLiteral("fmSelPlacards"));
    setWindowTitle(kCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    TDM& dm = *context.dm;
    // The combos list dbplac, so it is opened here if it is not already open.
    if (!dm.dbplac.isOpen()) dm.dbplac.open();

    auto* bar = new QMenuBar(this);
    // No help viewer exists: the help item is hidden, as on the main window.
    ui::MenuBuilder(*this, actions_, ui::MenuBuilder::Keys::MenuBar)
        .build(
            bar,
            {ui::submenu({}, QStringLiteral("&File"),
                         {ui::command(QStringLiteral("Exit1"), QStringLiteral("&Close"), [this] { close(); })}),
             ui::submenu({}, QStringLiteral("&Edit"),
                         {ui::command(QStringLiteral("MaintainPlacardsFile1"), QStringLiteral("Maintain Placards File"),
                                      [this] { MaintainPlacardsFile1Click(); })}),
             ui::submenu(
                 {}, QStringLiteral("&Help"),
                 {ui::command(QStringLiteral("Help2"), QStringLiteral("&Help")).hidden(), ui::aboutCommand()})});

    auto* instruction = new QLabel(kInstruction);
    add(instruction, QStringLiteral("lblInstruction"));
    instruction->setWordWrap(true);
    auto* grid = new QGridLayout;
    // Rows are numbered from 1, while boxes_ and typed_ are indexed by row - 1.
    for (int row = 1; row <= PlacardSelection::kRows; ++row) {
        // Two-digit, zero-padded row number: row 3 gives "03", so "ePlac03" and "eUN03". The Clear
        // button below uses the plain number instead ("btnClearPlacards3").
        const QString n = QStringLiteral("%1").arg(row, 2, 10, QLatin1Char('0'));
        auto* box = new ui::LookupCombo;
        add(box, QStringLiteral("ePlac") + n);
        box->setUpperCase(false);
        box->setDataField(&dm.dbbolh, PlacardSelection::placardField(row));
        ui::LookupSetup setup;
        setup.dataset = &dm.dbplac;
        setup.field = QStringLiteral("pPlacard");
        setup.columns = {{QStringLiteral("pPlacard"), 20, QStringLiteral("Choose a Placard")},
                         {QStringLiteral("pPlacardUM"), 8, QStringLiteral("UN Code")}};
        setup.dialogCaption = QStringLiteral("Select a placard");
        box->setLookup(setup);
        box->setMinimumWidth(box->fontMetrics().averageCharWidth() * 26);
        boxes_[row - 1] = box;

        auto* un = new ui::DbEdit;
        add(un, QStringLiteral("eUN") + n);
        un->setDataField(&dm.dbbolh, PlacardSelection::unField(row));
        // Only the first row's UN edit is read-only; rows 2 and up accept typing.
        un->setReadOnly(row == 1);
        un->setMinimumWidth(un->fontMetrics().averageCharWidth() * 12);

        auto* clear = new QPushButton(QStringLiteral("Clear"));
        add(clear, QStringLiteral("btnClearPlacards%1").arg(row));
        clear->setToolTip(kClearHint);
        clear->setAutoDefault(false);
        // Clearing also drops the typed flag, so leaving the box afterwards does not report the
        // erased text as a new entry.
        connect(clear, &QPushButton::clicked, this, [this, row] {
            rules_.clearRow(row);
            typed_[row - 1] = false;
        });

        grid->addWidget(new QLabel(QStringLiteral("Placard:")), row, 0);
        grid->addWidget(box, row, 1);
        grid->addWidget(new QLabel(QStringLiteral("UN #:")), row, 2);
        grid->addWidget(un, row, 3);
        grid->addWidget(clear, row, 4);

        // Opening a list starts at the first placard.
        connect(box, &ui::LookupCombo::dropDown, this, [&dm] {
            // Guarded because dbplac may have been closed since the constructor opened it.
            if (dm.dbplac.isOpen()) dm.dbplac.first();
        });
        // textEdited fires only for user edits, not for text set by code, so a choice made from
        // the list does not mark the row as typed.
        connect(box->lineEdit(), &QLineEdit::textEdited, this, [this, row] { typed_[row - 1] = true; });
        connect(box, &ui::LookupCombo::closeUp, this, [this, row](bool chosen) {
            // A list closed without a choice reports nothing; any typing stays flagged for
            // rowLeft.
            if (chosen) rowChosen(row);
        });
        // Runs when focus leaves the combo; rowLeft decides whether anything needs reporting.
        onExit(box, [this, row] { rowLeft(row); });
    }
    auto* close = new QPushButton(QStringLiteral("Close"));
    add(close, QStringLiteral("btnClose"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(bar);
    layout->addWidget(instruction);
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    ui::FormBehaviour::enterMovesFocus(this);
    ui::FormBehaviour::focusColourForm(this);
    // The first UN box takes no typing, yet it shows the focus as the other five boxes do.
    ui::FormBehaviour::focusColourIn(controls_.value(QStringLiteral("eUN01")));
    ui::FormBehaviour::setMessageService(this, context.messages);
    ui::PlacementStore::attach(this, QStringLiteral("SelPlacards"));
}

void TfmSelPlacards::add(QWidget* w, const QString& name) {
    w->setObjectName(name);
    controls_.insert(name, w);
}

void TfmSelPlacards::rowChosen(int row) {
    // The choice replaces any typing, so the exit that follows does not report the same row again
    // as text.
    typed_[row - 1] = false;
    tables::Dataset& plac = context_.dm->dbplac;
    // The bookmark points the rules at the chosen dbplac record; 0 is passed when the table is
    // closed.
    rules_.placardChanged(row, boxes_[row - 1]->currentText(), plac.isOpen() ? plac.bookmark() : 0);
    // Only a row 2 choice moves dbplac back to its first record.
    if (row == 2 && plac.isOpen()) plac.first();
}

void TfmSelPlacards::rowLeft(int row) {
    // No typing since the last choice or Clear means the row was already reported, or is
    // unchanged.
    if (!typed_[row - 1]) return;
    typed_[row - 1] = false;
    rules_.placardChanged(row, boxes_[row - 1]->currentText());
}

// Any exception from the placard screen is shown as an error and the dialog stays open. On
// success, dbplac is refreshed and rewound so the combos list the edited file from its start.
void TfmSelPlacards::MaintainPlacardsFile1Click() {
    try {
        MasterScreen::showModal(QStringLiteral("TfmPlacards"), context_, this);
        tables::Dataset& plac = context_.dm->dbplac;
        if (plac.isOpen()) {
            plac.refresh();
            plac.first();
        }
    } catch (const std::exception& e) {
        context_.messages->show(ui::MessageType::Error, QString::fromUtf8(e.what()), ui::Button::Ok);
    }
}

}  // namespace ladex

#include "moc_tfmselplacards.cpp"
