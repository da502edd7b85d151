#include "ladex/billentry/lineentry.h"

#include "common/codes.h"
#include "ladex/billentry/billtotals.h"
#include "ladex/billentry/itemfill.h"
#include "ladex/billentry/picklistfields.h"
#include "ladex/masterdata/picklistscreens.h"
#include "ladex/startup/programstate.h"
#include "ladex/startup/tdm.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/lookupcombo.h"
#include "platform/ui/lookupdialog.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <exception>

namespace ladex {

namespace {

constexpr const char* kPickListProperty = "pickListControl";

}  // namespace

LineEntry::~LineEntry() = default;

LineEntry::LineEntry(TDM& dm, ProgramState& state, BillTotals& totals, LineEntryWindow window)
    : QObject(),
      dm_(&dm),
      state_(state),
      totals_(&totals),
      window_(window.window),
      grdDetail_(window.grid),
      gridColumns_(window.columns),
      lookups_(window.lookups),
      controlMessages_(window.controlMessages),
      showError(std::move(window.showError)),
      leaveDeletedBill(std::move(window.leaveDeletedBill)),
      masterContext(std::move(window.masterContext)),
      setPickListOn(std::move(window.setPickListOn)) {
    itemFill_ = std::make_unique<ItemFill>(dm);
    pickListFields_ = std::make_unique<PickListFields>(dm);
    itemFill_->setFooter([this] {
        // Inside the fill's unit of work: the footer is written now, whatever command runs.
        const FooterValues f = totals_->prcupdatefooter();
        grdDetail_->setFooterText(QStringLiteral("DQty"), f.DQty);
        grdDetail_->setFooterText(QStringLiteral("DQty2"), f.DQty2);
        grdDetail_->setFooterText(QStringLiteral("DWeight"), f.DWeight);
    });

    // The item dialogs' "Add/Modify" opens the description screen; the total quantity drops its
    // list down as the user types.
    for (ui::GridColumn& c : gridColumns_) {
        if (c.field == QLatin1String("DDesc") || c.field == QLatin1String("DProdID"))
            c.lookup.userButton = [this] { showDescriptionScreen(); };
        if (c.field == QLatin1String("DTQty")) c.lookup.autoDropDown = true;
    }
    grdDetail_->setColumns(gridColumns_);
    connect(grdDetail_, &ui::DbGrid::lookupChosen, this, &LineEntry::lineLookupChosen);
    connect(grdDetail_, &ui::DbGrid::columnExited, this, &LineEntry::lineColumnExited);
    // The product-ID editor left for another control is left as its column is.
    connect(grdDetail_, &ui::DbGrid::editorClosed, this, [this](const QString& field) {
        if (field.compare(QLatin1String("DProdID"), Qt::CaseInsensitive) == 0)
            QTimer::singleShot(0, this, [this, field] { lineColumnExited(field); });
    });
    connect(grdDetail_, &ui::DbGrid::functionKey, this, &LineEntry::lineFunctionKey);

    // The header pick-list fields: double click, F2 and exit.
    for (const PickListField& f : PickListFields::all()) {
        ui::LookupCombo* combo = lookups_.value(QString::fromLatin1(f.control));
        if (!combo) continue;  // the line's total quantity is an editor of the grid
        for (QObject* o : {static_cast<QObject*>(combo), static_cast<QObject*>(combo->lineEdit())}) {
            o->setProperty(kPickListProperty, QString::fromLatin1(f.control));
            o->installEventFilter(this);
        }
        const QString screen = QString::fromLatin1(f.screenClass);
        combo->setUserButton(QStringLiteral("Add/Modify"), [this, screen] {
            try {
                PickListScreens::showModal(screen, masterContext(), window_);
            } catch (const std::exception& e) {
                showError(QString::fromUtf8(e.what()));
            }
        });
    }
}

void LineEntry::runLineStep(const std::function<void()>& step) {
    if (!dm_ || !dm_->dbbold.isOpen()) return;
    try {
        step();
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
        leaveDeletedBill();
    }
}

void LineEntry::lineLookupChosen(const QString& field) {
    // The item editors: a description or product ID chosen from the list fills the line once the
    // editor's text is in it. A text typed to an item's exact value is no choice: it stays as
    // typed, and a product ID keyed by hand fills the line only when its editor is left while the
    // description is empty.
    const bool byDesc = field.compare(QLatin1String("DDesc"), Qt::CaseInsensitive) == 0;
    const bool byItem = field.compare(QLatin1String("DProdID"), Qt::CaseInsensitive) == 0;
    if (!byDesc && !byItem) return;
    QTimer::singleShot(0, this, [this, byDesc, field] {
        runLineStep([&] {
            if (!grdDetail_->commitEdit()) return;
            itemFill_->chosenFromDialog(byDesc ? ItemFill::ChosenBy::Description : ItemFill::ChosenBy::ProductId,
                                        dm_->dbbold.asString(field));
            grdDetail_->sync();
        });
    });
}

void LineEntry::lineColumnExited(const QString& field) {
    runLineStep([&] {
        tables::Dataset& line = dm_->dbbold;
        if (field.compare(QLatin1String("DProdID"), Qt::CaseInsensitive) == 0) {
            if (!grdDetail_->commitEdit()) return;
            const bool filled =
                itemFill_->itemExit(line.asString(QStringLiteral("DProdID")), line.asString(QStringLiteral("DDesc")));
            if (filled) grdDetail_->sync();
        }
        // Every completed cell is stored at once.
        if (line.state() != tables::Dataset::State::Browse && line.modified()) line.post();
    });
}

void LineEntry::lineFunctionKey(int key) {
    // F2 where no editor has a list of its own opens the description dialog.
    if (key != Qt::Key_F2 || grdDetail_->isReadOnly() || !grdDetail_->isEnabled()) return;
    if (!grdDetail_->isColumnShown(QStringLiteral("DDesc"))) return;
    // A description cell that cannot be edited says F2 again: nothing opens then.
    if (grdDetail_->currentField().compare(QLatin1String("DDesc"), Qt::CaseInsensitive) == 0) return;
    grdDetail_->setCurrentField(QStringLiteral("DDesc"));
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    grdDetail_->handleKey(&f2);
}

void LineEntry::showDescriptionScreen() {
    // A limited user sees "N/A" on the button, which does nothing.
    if (state_.UserLevel == common::level::kLimited || !dm_) return;
    // Shown without waiting, over the item dialog that owns it, so that it takes input while the
    // dialog is open; the dialog's list is read again when the screen closes.
    QWidget* dialog = QApplication::activeModalWidget();
    try {
        std::unique_ptr<MasterScreen> screen =
            MasterScreen::create(QStringLiteral("TfmMntDesc"), masterContext(), dialog ? dialog : window_);
        MasterScreen* shown = screen.release();
        shown->setAttribute(Qt::WA_DeleteOnClose);
        if (auto* lookup = qobject_cast<ui::LookupDialog*>(dialog))
            connect(shown, &QDialog::finished, lookup, [lookup] { lookup->grid()->sync(); });
        shown->show();
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
    }
}

bool LineEntry::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::MouseButtonDblClick && type != QEvent::FocusOut) return false;
    const QString control = watched->property(kPickListProperty).toString();
    if (control.isEmpty() || !pickListFields_) return false;
    const PickListField* f = PickListFields::findControl(control);
    if (!f) return false;
    if (type == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F2 || key->modifiers() != Qt::NoModifier) return false;
        openPickList(control);
        return true;
    }
    if (type == QEvent::MouseButtonDblClick) {
        openPickList(control);
        return true;
    }
    // Leaving the field: with the switch on, the drop-down button shows.
    if (watched == lookups_.value(control) && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        try {
            if (pickListFields_->dropDownOnExit(*f)) setPickListOn(control, true);
        } catch (const std::exception& e) {
            showError(QString::fromUtf8(e.what()));
        }
    }
    return false;
}

void LineEntry::openPickList(const QString& control) {
    const PickListField* f = PickListFields::findControl(control);
    ui::LookupCombo* combo = lookups_.value(control);
    if (!f || !combo || !combo->isEnabled() || combo->isReadOnly() || !dm_) return;
    try {
        if (!pickListFields_->prepareDialog(*f)) return;
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
        return;
    }
    // The list opens on its first value whatever the field holds.
    ui::LookupSetup setup = combo->lookup();
    setup.dataset = &(dm_->*f->list);
    ui::LookupDialog dialog(setup, combo);
    dialog.setObjectName(QStringLiteral("dlgPickList"));
    dialog.setMessageService(&controlMessages_);
    if (dialog.exec() == QDialog::Accepted) combo->chooseText(dialog.currentValue());
}

}  // namespace ladex
