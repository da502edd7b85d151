/*
 * Builds the bill form of the main window in three passes and binds it later to the data module.
 * buildHeader makes the central widget with its vertical layout, holding the header grid and the
 * status row; buildGrid then inserts the line grid at index 1 of that layout and buildButtons
 * appends the button panel, so both need buildHeader to have run first. bind walks the same header
 * and line declarations, finds each part again in BillFormParts by its object name and attaches it
 * to dm.dbbolh, dm.dblbls, dm.dbctrl or dm.dbbold. It also fills the status lock from
 * BillCommands::lockedControls(), so parts.actions must already hold the menu items. bind throws
 * std::logic_error when a look-up names an unknown dataset or the lock names an unknown control.
 */
#include "ladex/billentry/billform.h"

#include "ladex/billentry/billcommands.h"
#include "ladex/billentry/billselection.h"
#include "ladex/billentry/displaymodel.h"
#include "ladex/billentry/mainwindowcontrols.h"
#include "ladex/billentry/packedrowlayout.h"
#include "ladex/startup/tdm.h"
#include "platform/ui/dbcaptionlabel.h"
#include "platform/ui/dbcheckbox.h"
#include "platform/ui/dbcombobox.h"
#include "platform/ui/dbdateedit.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbimage.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/lookupcombo.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <stdexcept>

namespace ladex {

// Sets the object name so that it matches the hash key; a second part with the same name replaces
// the first in `widgets`.
void BillFormParts::add(QWidget* widget, const QString& name) {
    widget->setObjectName(name);
    widgets.insert(name, widget);
}

// An unknown name gives a null widget, both casts then fail and the result is an empty string.
QString BillFormParts::text(const char* name) const {
    QWidget* w = widgets.value(QString::fromLatin1(name));
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    return {};
}

namespace billform {

namespace {

using A = HeaderPlace::Area;

QString text(const char* s) {
    return QString::fromLatin1(s);
}

QLabel* addLabel(BillFormParts& parts, const char* name, const QString& caption) {
    auto* label = new QLabel(caption);
    parts.add(label, text(name));
    return label;
}

// The caption label of a header control: fixed text, or the captions record's field.
QWidget* captionLabel(BillFormParts& parts, const ui::ControlDecl& c, const HeaderPlace& place) {
    // An empty label name in the placement means the control has no caption at all.
    if (!*place.label) return nullptr;
    QWidget* label = nullptr;
    // A caption field makes a data-bound caption that stays blank until bind() attaches it to the
    // captions record.
    if (*place.captionField) {
        label = new ui::DbCaptionLabel;
        parts.add(label, text(place.label));
    } else {
        // A button already shows its own caption, so its separate label takes the placement's text
        // instead.
        const char* caption = c.kind == ui::ControlKind::Button ? place.labelText : c.caption;
        label = addLabel(parts, place.label, QString::fromUtf8(caption));
    }
    // A hidden control's caption is hidden with it.
    if (!c.visible) label->setVisible(false);
    return label;
}

void placeControl(BillFormParts& parts, QWidget* header, QGridLayout* grid, const ui::ControlDecl& c,
                  const HeaderPlace& place, QWidget* w, QWidget* label) {
    switch (place.area) {
        // Kept under the header widget but outside any layout, so it is never shown yet can still
        // be found by name and bound.
        case A::None:
            w->setParent(header);
            w->setVisible(false);
            break;
        case A::Grid:
            // The caption takes the placement's column and the control the next one; for column 2
            // the label sits in column 2 and the field starts in column 3, spanning `span`
            // columns.
            if (label) grid->addWidget(label, place.row, place.column, Qt::AlignRight | Qt::AlignVCenter);
            grid->addWidget(w, place.row, place.column + 1, 1, place.span);
            break;
        case A::CarrierRow:
            // The caption above its field.
            parts.carrierRow->addColumn(label ? QList<QWidget*>{label, w} : QList<QWidget*>{w});
            break;
        case A::PlacardRow:
            if (c.kind == ui::ControlKind::Check) {
                // A placard box stands right of its two-line caption.
                if (label) parts.placardRow->addColumn({label});
                parts.placardRow->addColumn({w});
                break;
            }
            parts.placardRow->addColumn(label ? QList<QWidget*>{label, w} : QList<QWidget*>{w});
            if (c.kind == ui::ControlKind::Button) {
                // The chosen placards and their UN codes follow the button that picks them.
                QList<QWidget*> names, codes;
                // Three name/code pairs, lblPlacards1..3 and lblUN1..3; bind() ties them to
                // HPlacardsReg1..3 and HPlacardsReg1UM..3UM of the bill.
                for (int i = 1; i <= 3; ++i) {
                    auto* name = new ui::DbCaptionLabel;
                    parts.add(name, QStringLiteral("lblPlacards%1").arg(i));
                    names << name;
                    auto* un = new ui::DbCaptionLabel;
                    parts.add(un, QStringLiteral("lblUN%1").arg(i));
                    codes << un;
                }
                // All names go in one column, and all codes in the next one to the right.
                parts.placardRow->addColumn(names);
                parts.placardRow->addColumn(codes);
            }
            break;
    }
}

// The status and function-key captions under the grid.
QWidget* buildStatusRow(BillFormParts& parts) {
    auto* status = new QWidget;
    status->setObjectName(QStringLiteral("pnlStatus"));
    auto* statusRow = new QHBoxLayout(status);
    statusRow->setContentsMargins(0, 0, 0, 0);
    // Starts empty and hidden; it is drawn in red, two points larger than the default font and
    // bold.
    QLabel* printed = addLabel(parts, "lblprintedbol", QString());
    QFont bold = printed->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    printed->setFont(bold);
    printed->setStyleSheet(QStringLiteral("color: red;"));
    printed->setVisible(false);
    QLabel* cod = addLabel(parts, "lblCOD", QStringLiteral("COD"));
    // COD reuses the same enlarged bold font.
    cod->setFont(bold);
    cod->setStyleSheet(QStringLiteral("color: red;"));
    cod->setVisible(false);
    QLabel* edition = addLabel(parts, "lblmainedition", QString());
    QLabel* f2 = addLabel(parts, "lblLookupFields", QStringLiteral("F2 - Lookup Fields"));
    QLabel* f4 = addLabel(parts, "lblChangeShipper", QStringLiteral("F4 - Change Shipper"));
    QLabel* f9 = addLabel(parts, "lblPrintLabels", QStringLiteral("F9 - Print labels"));
    f9->setCursor(Qt::PointingHandCursor);
    QLabel* f12 = addLabel(parts, "lblSendFrtBillto3rdParty", QStringLiteral("F12 - Send Frt Bill to/3rd Party"));
    QLabel* f6 = addLabel(parts, "lblLaunchLoadBill", QStringLiteral("F6 - Load Bill"));
    f6->setVisible(false);
    f6->setToolTip(QStringLiteral("Press F6 to Load a Bill from the Import file."));
    f6->setCursor(Qt::PointingHandCursor);
    // The stretch keeps the status captions at the left and pushes the function-key captions to
    // the right.
    for (QLabel* l : {printed, cod, edition}) statusRow->addWidget(l);
    statusRow->addStretch(1);
    for (QLabel* l : {f2, f4, f9, f12, f6}) {
        l->setStyleSheet(QStringLiteral("color: navy;"));
        statusRow->addWidget(l);
    }
    return status;
}

}  // namespace

void buildHeader(QMainWindow& window, BillFormParts& parts, const std::function<void()>& addModify) {
    auto* central = new QWidget;
    central->setObjectName(QStringLiteral("pnlMain"));
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(6, 4, 6, 4);

    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("pnlHeader"));
    auto* grid = new QGridLayout(header);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);

    // The carrier row and the placard row close up when the switches hide their fields.
    auto* carrierRow = new QWidget;
    carrierRow->setObjectName(QStringLiteral("pnlCarrierRow"));
    parts.carrierRow = new PackedRowLayout(carrierRow);
    // Both packed rows span grid columns 0 to 8, which leaves column 9 for the logo.
    grid->addWidget(carrierRow, 1, 0, 1, 9);
    auto* placardRow = new QWidget;
    placardRow->setObjectName(QStringLiteral("pnlPlacardRow"));
    parts.placardRow = new PackedRowLayout(placardRow);
    grid->addWidget(placardRow, 9, 0, 1, 9);

    // Built unbound: bind() gives the controls the bill and the look-ups their lists.
    ui::FormBuilder builder(&window, nullptr);
    // Every user button of the header runs `addModify`; the declaration passed in is ignored.
    builder.setUserButton([addModify](const ui::ControlDecl&) { addModify(); });
    for (const ui::ControlDecl& c : headerControls()) {
        QWidget* w = builder.build(c);
        // Stored under the name the builder gave the widget; bind() looks it up again by the
        // declaration's name, so the two names have to match.
        parts.widgets.insert(w->objectName(), w);
        // Look-up combos are also kept in their own table.
        if (auto* l = qobject_cast<ui::LookupCombo*>(w)) parts.lookups.insert(w->objectName(), l);
        if (c.kind == ui::ControlKind::Date) w->setMinimumWidth(120);
        const HeaderPlace& place = headerPlace(w->objectName());
        // The caption is made before placement so that each area can decide where it goes, or
        // whether it goes anywhere.
        placeControl(parts, header, grid, c, place, w, captionLabel(parts, c, place));
    }

    // The shipper's logo beside the header.
    parts.coLogo = new ui::DbImage;
    parts.add(parts.coLogo, QStringLiteral("eCoLogo"));
    parts.coLogo->setEnabled(false);
    parts.coLogo->setFixedSize(160, 90);
    // Spans header rows 0 to 2 in column 9, in the top right corner.
    grid->addWidget(parts.coLogo, 0, 9, 3, 1, Qt::AlignRight | Qt::AlignTop);

    // The header is at index 0 and the status row at index 1 until buildGrid inserts the grid
    // between them.
    outer->addWidget(header);
    outer->addWidget(buildStatusRow(parts));
    window.setCentralWidget(central);
}

void buildGrid(QMainWindow& window, BillFormParts& parts, const std::function<void()>& addModify) {
    parts.grid = new ui::DbGrid;
    parts.add(parts.grid, QStringLiteral("grdDetail"));
    parts.grid->setToolTip(QStringLiteral("Press Ctrl-Delete to Delete line item."));
    parts.grid->setStatusTip(parts.grid->toolTip());
    parts.grid->setDeleteQuestion(QStringLiteral("Are you sure you want to delete this record?"));
    parts.grid->setFooterVisible(true);
    parts.grid->setAllowInsert(true);
    using E = LineColumn::Editor;
    for (const LineColumn& lc : lineColumns()) {
        ui::GridColumn c;
        c.field = QString::fromLatin1(lc.field);
        c.width = lc.width;  // the title is the field's display label
        // Charges show with two decimals.
        if (c.field == QLatin1String("DCharge")) c.displayFormat = QStringLiteral(".00");
        switch (lc.editor) {
            // Numeric columns use a plain text editor, while text columns force upper case.
            case E::Number:
                c.editor = ui::GridColumn::Editor::Text;
                break;
            case E::Text:
                c.editor = ui::GridColumn::Editor::UpperCase;
                break;
            case E::HazmatCheck:
                c.editor = ui::GridColumn::Editor::Check;
                // The hazmat box stores "X" when checked and a single space when not.
                c.checkedValue = QStringLiteral("X");
                c.uncheckedValue = QStringLiteral(" ");
                break;
            case E::DescLookup:
                c.editor = ui::GridColumn::Editor::Lookup;
                // The description's editor is capped at the display model's design length.
                c.maxLength = DisplayModel::kDescDesignMaxLength;
                c.lookup.dropDownOpensDialog = true;
                break;
            case E::ItemLookup:
                c.editor = ui::GridColumn::Editor::Lookup;
                c.lookup.dropDownOpensDialog = true;
                break;
            case E::UnitLookup:
            case E::ClassLookup:
            case E::TotalQtyPickList:
                c.editor = ui::GridColumn::Editor::Lookup;
                break;
        }
        // Only the field and the columns are copied here; the look-up's dataset stays unset until
        // bind().
        if (c.editor == ui::GridColumn::Editor::Lookup) {
            c.lookup.field = QString::fromLatin1(lc.lookup.field);
            for (const ui::LookupColumnDecl& col : lc.lookup.columns)
                c.lookup.columns.append({QString::fromLatin1(col.field), col.width, QString::fromLatin1(col.title)});
            // Only description and item look-ups offer the Add/Modify button.
            if (lc.editor == E::DescLookup || lc.editor == E::ItemLookup) {
                c.lookup.userButtonCaption = QStringLiteral("Add/Modify");
                c.lookup.userButton = addModify;
            }
        }
        parts.gridColumns << c;
    }
    // The columns are kept in `parts.gridColumns` so that bind() can fill in their datasets and
    // set them on the grid again.
    parts.grid->setColumns(parts.gridColumns);
    // Relies on buildHeader having made the central widget with a QVBoxLayout.
    auto* outer = static_cast<QVBoxLayout*>(window.centralWidget()->layout());
    // Stretch 1 lets the grid take the spare height of the window.
    outer->insertWidget(1, parts.grid, 1);
}

void buildButtons(QMainWindow& window, BillFormParts& parts) {
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("pnlButtons"));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    // The buttons appear left to right in this order.
    for (const auto& [name, caption] : {std::pair{"btnBatch", "Batch"}, std::pair{"btnPrint", "Print"},
                                        std::pair{"btnNew", "New"}, std::pair{"btnClose", "Exit"}}) {
        auto* b = new QPushButton(text(caption));
        parts.add(b, text(name));
        row->addWidget(b);
    }
    QWidget* batch = parts.widgets.value(QStringLiteral("btnBatch"));
    batch->setToolTip(QStringLiteral("Click on to add this Bill to be Batch Printed."));
    batch->setStatusTip(batch->toolTip());
    // The stretch pushes the navigator to the right end of the panel.
    row->addStretch(1);
    parts.navigator = new ui::DbNavigator;
    parts.add(parts.navigator, QStringLiteral("wwDBNavigator1"));
    row->addWidget(parts.navigator);
    // Appended after the status row, at the bottom of the window.
    static_cast<QVBoxLayout*>(window.centralWidget()->layout())->addWidget(panel);
}

void bind(TDM& dm, BillFormParts& parts) {
    // An empty dataset name means a look-up without a list and gives null; a non-empty name that
    // BillSelection does not know throws.
    auto lookupDataset = [&dm](const ui::LookupDecl& lookup) -> tables::Dataset* {
        if (!*lookup.dataset) return nullptr;
        tables::Dataset* ds = BillSelection::dataset(dm, text(lookup.dataset));
        if (!ds) throw std::logic_error(std::string("a look-up names an unknown dataset: ") + lookup.dataset);
        return ds;
    };
    for (const ui::ControlDecl& c : headerControls()) {
        // Found by the declared name; a part that matches none of the bindable casts below, such
        // as a button, gets no field.
        QWidget* w = parts.widgets.value(text(c.name));
        const QString field = text(c.field);
        if (auto* e = qobject_cast<ui::DbEdit*>(w))
            e->setDataField(&dm.dbbolh, field);
        else if (auto* d = qobject_cast<ui::DbDateEdit*>(w))
            d->setDataField(&dm.dbbolh, field);
        else if (auto* combo = qobject_cast<ui::DbComboBox*>(w))
            combo->setDataField(&dm.dbbolh, field);
        else if (auto* check = qobject_cast<ui::DbCheckBox*>(w))
            check->setDataField(&dm.dbbolh, field);
        else if (auto* l = qobject_cast<ui::LookupCombo*>(w)) {
            l->setDataField(&dm.dbbolh, field);
            // A pick list is offered only while it is switched on (setPickListOn).
            if (c.kind == ui::ControlKind::Lookup) {
                ui::LookupSetup setup = l->lookup();
                setup.dataset = lookupDataset(c.lookup);
                l->setLookup(setup);
            }
        }
        const HeaderPlace& place = headerPlace(text(c.name));
        // A caption with a caption field takes its text from dm.dblbls instead of a fixed string.
        if (*place.captionField)
            static_cast<ui::DbCaptionLabel*>(parts.widgets.value(text(place.label)))
                ->setDataField(&dm.dblbls, text(place.captionField));
    }
    for (int i = 1; i <= 3; ++i) {
        static_cast<ui::DbCaptionLabel*>(parts.widgets.value(QStringLiteral("lblPlacards%1").arg(i)))
            ->setDataField(&dm.dbbolh, QStringLiteral("HPlacardsReg%1").arg(i));
        static_cast<ui::DbCaptionLabel*>(parts.widgets.value(QStringLiteral("lblUN%1").arg(i)))
            ->setDataField(&dm.dbbolh, QStringLiteral("HPlacardsReg%1UM").arg(i));
    }
    // The logo shows the shipper's image from the control record.
    parts.coLogo->setDataField(&dm.dbctrl, QStringLiteral("CoLogo"));

    // The line editors' look-ups.
    for (ui::GridColumn& c : parts.gridColumns) {
        if (c.editor != ui::GridColumn::Editor::Lookup) continue;
        for (const LineColumn& lc : lineColumns())
            if (c.field == QLatin1String(lc.field)) c.lookup.dataset = lookupDataset(lc.lookup);
    }
    // The dataset is set first, then the columns again, now carrying their look-up datasets.
    parts.grid->setDataset(&dm.dbbold);
    parts.grid->setColumns(parts.gridColumns);
    // The navigator moves through bills (dm.dbbolh), not through lines.
    parts.navigator->setDataset(&dm.dbbolh);
    // Cancel gives up a pending edit of the bill, as Esc does: the way out of an edit that cannot
    // be stored because another workstation changed the bill meanwhile.
    parts.navigator->setVisibleButtons({ui::DbNavigator::Button::First, ui::DbNavigator::Button::Back10,
                                        ui::DbNavigator::Button::Prior, ui::DbNavigator::Button::Next,
                                        ui::DbNavigator::Button::Forward10, ui::DbNavigator::Button::Last,
                                        ui::DbNavigator::Button::Cancel});

    // The status lock holds exactly the bill commands' list: controls by name, menu items by name.
    parts.statusLock = ui::WidgetGroup(QStringLiteral("status lock"));
    // A name is searched among the widgets first and then among the menu items, so a widget wins
    // if both tables hold the name.
    for (const QString& name : BillCommands::lockedControls()) {
        if (QWidget* w = parts.widgets.value(name))
            parts.statusLock.add(w);
        else if (QAction* a = parts.actions.value(name))
            parts.statusLock.add(a);
        else
            throw std::logic_error("status lock names an unknown control: " + name.toStdString());
    }
    // Both placard boxes go in this group together with their captions.
    parts.placardChecks = ui::WidgetGroup(QStringLiteral("placard checks"));
    for (const char* name : {"eDriverSuppliedPlacards", "lblDriverSuppliedPlacards", "eShipperSuppliedPlacards",
                             "lblShipperSuppliedPlacards"})
        parts.placardChecks.add(parts.widgets.value(text(name)));
}

}  // namespace billform

}  // namespace ladex
