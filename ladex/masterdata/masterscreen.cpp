#include "ladex/masterdata/masterscreen.h"

#include "common/codes.h"
#include "ladex/masterdata/descriptionlayout.h"
#include "ladex/masterdata/exchangecommands.h"
#include "ladex/startup/programstate.h"
#include "ladex/startup/tdm.h"
#include "platform/ui/dbcheckbox.h"
#include "platform/ui/dbcombobox.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/fieldlink.h"
#include "platform/ui/fieldtext.h"
#include "platform/ui/formbehaviour.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/lookupcombo.h"
#include "platform/ui/messageservice.h"
#include "platform/ui/placementstore.h"
#include "platform/ui/menu.h"

#include <QAction>
#include <QDesktopServices>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <stdexcept>

namespace ladex {

namespace {

// How the clerk knows a record of each screen: what it is and the field that names it.
struct RecordName {
    const char* screen;
    const char* kind;
    const char* field;
};
constexpr RecordName kRecordNames[] = {
    {"Tfmmntconsignment", "Consignee", "BConsigned"},
    {"TfmDeliverTo", "Deliver-to address", "mdelname"},
    {"TfmSIcodes", "Special instruction code", "SICode"},
    {"TfmMntShipper", "Carrier", "ACarrier"},
    {"Tfm3rdP", "Third party", "j3name"},
    {"TfmMntDesc", "Description", "DDesc"},
    {"TfmUM", "Unit of measure", "UUM"},
    {"TfmClass", "Class", "LClass"},
    {"TfmPlacards", "Placard", "pPlacard"},
};

// A key event of Esc without modifiers.
bool isEscape(QEvent* event) {
    const auto* key = static_cast<QKeyEvent*>(event);
    return key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier;
}

}  // namespace

MasterScreen::MasterScreen(const MasterScreenDecl& screen, const MasterContext& context, QWidget* parent)
    : QDialog(parent),
      screen_(screen),
      context_(context),
      messages_(*context.messages, [this](const QString& table) { return recordWords(table); }),
      rules_(screen, *context.dm, messages_) {
    setObjectName(QString::fromLatin1(screen.formName));
    setProperty("className", QString::fromLatin1(screen.className));
    setWindowTitle(QString::fromLatin1(screen.caption));
    setSizeGripEnabled(true);

    auto* bar = new QMenuBar(this);
    buildMenus(bar);

    grid_ = new ui::DbGrid;
    grid_->setObjectName(QStringLiteral("wwDBGrid1"));
    grid_->setReadOnly(true);
    grid_->setDataset(&rules_.dataset());
    QVector<ui::GridColumn> columns;
    for (const MasterColumn& c : screen.columns)
        columns << ui::GridColumn::text(QString::fromLatin1(c.field), 0, QString::fromLatin1(c.title));
    grid_->setColumns(columns);
    grid_->setFilterRowVisible(screen.filterRow);

    auto* fields = new QWidget;
    fields->setObjectName(QStringLiteral("pnlFields"));
    buildFields(fields);

    navigator_ = new ui::DbNavigator;
    navigator_->setObjectName(QStringLiteral("wwDBNavigator1"));
    navigator_->setDataset(&rules_.dataset());
    navigator_->setVisibleButtons(QList<ui::DbNavigator::Button>(screen.navigator.begin(), screen.navigator.end()));
    navigator_->setConfirmDelete([this] { return rules_.confirmDelete(); });
    if (*screen.navigatorHint) navigator_->setToolTip(QString::fromLatin1(screen.navigatorHint));
    connect(navigator_, &ui::DbNavigator::clicked, this, [this](ui::DbNavigator::Button b) {
        if (screen_.hooks == MasterHooks::DeliverTos)
            focusNewField();
        else if (b == ui::DbNavigator::Button::Insert && screen_.insertFocusesNew)
            focusNewField();
    });

    closeButton_ = new QPushButton(QStringLiteral("Close"));
    closeButton_->setObjectName(QString::fromLatin1(screen.closeButton));
    // Enter moves between the fields and never closes the screen by itself.
    closeButton_->setAutoDefault(false);
    closeButton_->setDefault(false);
    connect(closeButton_, &QPushButton::clicked, this, &MasterScreen::closeButtonClick);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(bar);
    layout->addWidget(grid_, 1);
    layout->addWidget(fields);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(navigator_);
    buttons->addStretch(1);
    buttons->addWidget(closeButton_);
    layout->addLayout(buttons);

    ui::FormBehaviour::enterMovesFocus(this);
    ui::FormBehaviour::focusColourForm(this);
    ui::FormBehaviour::setMessageService(this, &messages_);
    ui::PlacementStore::attach(this, QString::fromLatin1(screen.tag));
    // With large fonts the layouts size the screen to its font; nothing is rescaled.

    // A record that repeats a stored unique key, or (carriers) a whole-number field holding a text
    // that is no number, refuses every post while the screen is open: Close, the navigator's Post,
    // a move to another record.
    connect(&rules_.dataset(), &tables::Dataset::beforePost, this, [this] { rules_.checkBeforePost(); });
    if (screen.hooks == MasterHooks::Carriers) {
        // The web address opens from its field.
        auto* web = static_cast<QLineEdit*>(controls_.value(QStringLiteral("eWeb")));
        QAction* open = web->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QLineEdit::TrailingPosition);
        open->setObjectName(QStringLiteral("actOpenWeb"));
        open->setToolTip(QStringLiteral("Open this web address"));
        connect(open, &QAction::triggered, this, &MasterScreen::openWebAddress);
        tables::Dataset* carr = &rules_.dataset();
        connect(carr, &tables::Dataset::stateChange, this, [this, carr] {
            if (!carr->isEditing()) rules_.clearPendingNumbers();
        });
        // The tracking-link setup, from its button and its menu item, where the program has it.
        const bool trackingLink = bool(context_.emailTrackingLink);
        QWidget* button = controls_.value(QStringLiteral("btnEmailTrackingSetup"));
        connect(static_cast<QPushButton*>(button), &QPushButton::clicked, this,
                &MasterScreen::btnEmailTrackingSetupClick);
        button->setVisible(trackingLink);
        labels_.value(button->objectName())->setVisible(trackingLink);
        QAction* item = actions_.value(QStringLiteral("MaintainSettheEmailTrackingLink1"));
        item->setVisible(trackingLink);
        item->setEnabled(trackingLink);
    }
}

MasterScreen::~MasterScreen() = default;

QString MasterScreen::recordWords(const QString& table) const {
    const tables::Dataset& ds = rules_.dataset();
    if (table.compare(ds.tableName(), Qt::CaseInsensitive) != 0) return {};
    for (const RecordName& r : kRecordNames) {
        if (QLatin1String(r.screen) != QLatin1String(screen_.className)) continue;
        const QString kind = QString::fromLatin1(r.kind);
        const QString unnamed = QStringLiteral("This ") + kind.toLower();
        try {
            const QString name = ds.asString(QString::fromLatin1(r.field)).trimmed();
            return name.isEmpty() ? unnamed : kind + QLatin1Char(' ') + name;
        } catch (const std::exception&) {
            // The record cannot be read just now: it is named by what it is.
            return unnamed;
        }
    }
    return {};
}

std::unique_ptr<MasterScreen> MasterScreen::create(const QString& className, const MasterContext& context,
                                                   QWidget* parent) {
    const MasterScreenDecl* screen = findMasterScreen(className);
    if (!screen) throw std::logic_error("no maintenance screen is named " + className.toStdString());
    return std::make_unique<MasterScreen>(*screen, context, parent);
}

void MasterScreen::showModal(const QString& className, const MasterContext& context, QWidget* parent) {
    std::unique_ptr<MasterScreen> screen = create(className, context, parent);
    screen->exec();
}

// ---------------------------------------------------------------- building

void MasterScreen::buildMenus(QWidget* barWidget) {
    auto* bar = static_cast<QMenuBar*>(barWidget);
    // The top menus in the order they first appear: File, the screen's Edit menu, then those of
    // the screen's own items.
    const QString editCaption = QString::fromLatin1(screen_.editMenu);
    ui::Menu menus{ui::submenu({}, QStringLiteral("&File"),
                               {ui::command(QStringLiteral("Exit1"), QStringLiteral("&Close"), [this] { close(); })})};
    auto top = [&menus](const QString& caption) -> ui::Menu& {
        for (ui::MenuItem& m : menus)
            if (m.caption == caption) return m.items;
        menus.push_back(ui::submenu({}, caption, {}));
        return menus.back().items;
    };
    top(editCaption) = {ui::command(QStringLiteral("NewRecord1"), QStringLiteral("New Record"),
                                    QKeySequence(Qt::CTRL | Qt::Key_N), [this] { newRecord(); }),
                        ui::command(QStringLiteral("DeleteRecord1"), QStringLiteral("Delete Record"),
                                    QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { deleteRecord(); })};

    const QHash<QString, void (MasterScreen::*)()> handlers{
        {QStringLiteral("ClearFilter1"), &MasterScreen::clearFilter},
        {QStringLiteral("MaintainDeliverToFile1"), &MasterScreen::maintainDeliverTos},
        {QStringLiteral("RemoveAllRecordsinCarrierFile1"), &MasterScreen::removeAllCarriers},
        {QStringLiteral("MaintainSettheEmailTrackingLink1"), &MasterScreen::btnEmailTrackingSetupClick},
        {QStringLiteral("Import1"), &MasterScreen::importData},
        {QStringLiteral("Export1"), &MasterScreen::exportData},
    };
    for (const MasterMenuItem& item : screen_.menus) {
        const QString caption = QString::fromLatin1(item.menu);
        ui::MenuItem entry = ui::command(QString::fromLatin1(item.name), QString::fromLatin1(item.caption),
                                         QKeySequence(QString::fromLatin1(item.shortcut)));
        if (auto h = handlers.value(entry.name)) entry.handler = [this, h] { (this->*h)(); };
        entry.visible = entry.enabled = item.visible;
        top(caption == QLatin1String("Edit") ? editCaption : caption).push_back(entry);
    }
    ui::MenuBuilder builder(*this, actions_);
    for (const ui::MenuItem& m : menus) menus_.insert(m.caption, builder.addMenu(bar, m));
    // A menu whose entries are all hidden is hidden with them.
    for (QMenu* m : std::as_const(menus_)) {
        bool any = false;
        for (QAction* a : m->actions()) any = any || a->isVisible();
        m->menuAction()->setVisible(any);
    }

    // Help has no pages to show and stays hidden; About shows the program's about box.
    QMenu* help = builder.addMenu(
        bar, ui::submenu({}, QStringLiteral("&Help"),
                         {ui::command(QStringLiteral("Help2"), QStringLiteral("&Help")).hiddenAndDisabled(),
                          ui::aboutCommand()}));
    menus_.insert(QStringLiteral("&Help"), help);
}

void MasterScreen::buildFields(QWidget* area) {
    TDM& dm = *context_.dm;
    ui::FormBuilder builder(area, &rules_.dataset(), [&dm](QLatin1StringView name) { return masterDataset(dm, name); });
    builder.setUserButton([this](const ui::ControlDecl&) { showModal(QStringLiteral("TfmSIcodes"), context_, this); });
    auto* grid = new QGridLayout(area);
    fieldGrid_ = grid;
    grid->setColumnStretch(1, 1);
    int row = -1;
    QHBoxLayout* line = nullptr;
    for (const ui::ControlDecl& f : screen_.fields) {
        if (*f.heading) {
            auto* heading = new QLabel(QString::fromLatin1(f.heading));
            heading->setObjectName(QStringLiteral("lblHeading%1").arg(row + 1));
            grid->addWidget(heading, ++row, 1);
        }
        QWidget* w = builder.build(f);
        const QString field = QString::fromLatin1(f.field);
        if (f.kind == ui::ControlKind::WholeNumber) {
            const QString caption = QString::fromLatin1(f.caption);
            // After the edit's own write: the value as typed, to every digit.
            connect(static_cast<QLineEdit*>(w), &QLineEdit::textEdited, this,
                    [this, field, caption](const QString& text) { rules_.typedWholeNumber(field, caption, text); });
        }
        if (f.kind == ui::ControlKind::Button) {
            // Out of the fields' Tab and Enter order; the keyboard has the command in the menu.
            w->setFocusPolicy(Qt::ClickFocus);
            w->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        }
        // A button keeps its own size at the start of its row.
        const Qt::Alignment align = f.kind == ui::ControlKind::Button ? Qt::AlignLeft : Qt::Alignment();
        QLabel* label = *f.caption ? builder.label(f, w) : nullptr;
        if (label) {
            // A field designed hidden keeps its label shown.
            label->setVisible(true);
            labels_.insert(w->objectName(), label);
        }
        if (!f.sameRow || !line) {
            line = new QHBoxLayout;
            line->setContentsMargins(0, 0, 0, 0);
            grid->addLayout(line, ++row, 1);
            if (label) grid->addWidget(label, row, 0, Qt::AlignRight | Qt::AlignVCenter);
            line->addWidget(w, 1, align);
        } else {
            if (label) line->addWidget(label);
            line->addWidget(w, 1, align);
        }
        rowOf_.insert(w->objectName(), row);
        lineOf_.insert(w->objectName(), line);
    }
    if (line) line->addStretch(0);
    controls_ = builder.controls();
    // Hidden at design time: shown only when the screen's switches say so.
    for (const ui::ControlDecl& f : screen_.fields)
        if (!f.visible) controls_.value(QString::fromLatin1(f.name))->hide();
}

// ---------------------------------------------------------------- showing

void MasterScreen::setVisible(bool visible) {
    // The screen takes the size the user left it at before it is first laid out, which it would
    // otherwise be at its own size first and at the stored one again when it shows.
    if (visible && !shown_) ui::PlacementStore::restore(this, QString::fromLatin1(screen_.tag));
    QDialog::setVisible(visible);
}

void MasterScreen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    formShow();
}

void MasterScreen::formShow() {
    TDM& dm = *context_.dm;
    switch (screen_.hooks) {
        case MasterHooks::Consignees: {
            const bool deliverTos = dm.dbsys.isOpen() && dm.dbsys.asBool(common::sysflag::kDeliverToIfDifferent);
            QAction* a = actions_.value(QStringLiteral("MaintainDeliverToFile1"));
            a->setVisible(deliverTos);
            a->setEnabled(deliverTos);
            auto* si = static_cast<ui::LookupCombo*>(controls_.value(QStringLiteral("especinst")));
            si->installEventFilter(this);
            // The list starts from the first code.
            connect(si, &ui::LookupCombo::dropDown, this, [&dm] {
                if (dm.dbSI.isOpen()) dm.dbSI.first();
            });
            break;
        }
        case MasterHooks::DeliverTos: {
            if (dm.dbsys.isOpen() && dm.dbsys.asBool(common::sysflag::kDeliverToUnlinked)) {
                controls_.value(QStringLiteral("edconsignedto"))->hide();
                labels_.value(QStringLiteral("edconsignedto"))->hide();
            }
            break;
        }
        case MasterHooks::Descriptions:
            adaptDescriptions();
            break;
        default:
            break;
    }
}

void MasterScreen::adaptDescriptions() {
    TDM& dm = *context_.dm;
    DescriptionSwitches s;
    if (dm.dbsys.isOpen()) {
        s.twoUnits = dm.dbsys.asString(common::sysflag::kTwoUnitsAndQuantities);
        s.hazmatMark = dm.dbsys.asString(common::sysflag::kHazmatCheckMark);
        s.productIds = dm.dbsys.value(common::sysflag::kProductIds);
    }
    if (dm.dbctrl.isOpen()) {
        s.autoCapitalize = dm.dbctrl.asString(common::shipflag::kAutoCapitalize);
        s.showNmfc = dm.dbctrl.asString(common::shipflag::kShowNmfc);
    }
    const DescriptionLayout l = DescriptionLayout::adapt(s);
    auto show = [this](const char* name, bool shown, bool labelShown) {
        controls_.value(QString::fromLatin1(name))->setVisible(shown);
        labels_.value(QString::fromLatin1(name))->setVisible(labelShown);
    };
    show("eUM2", l.unit2Shown, l.unit2LabelShown);
    show("eHM", l.hazmatShown, l.hazmatShown);
    show("eMCFC", l.nmfcShown, l.nmfcShown);
    show("eNMFCSub", l.nmfcShown, l.nmfcShown);
    auto* desc = static_cast<ui::DbEdit*>(controls_.value(QStringLiteral("eDesc")));
    auto* desc2 = static_cast<ui::DbEdit*>(controls_.value(QStringLiteral("eDesc2")));
    auto* prodId = static_cast<ui::DbEdit*>(controls_.value(QStringLiteral("eProdID")));
    desc->setUpperCase(l.descriptionsUpperCase);
    desc2->setUpperCase(l.descriptionsUpperCase);
    desc->setMaxLength(ui::FormBuilder::typedLimit(l.descriptionLength, desc->link()->maxLength()));
    desc2->setMaxLength(ui::FormBuilder::typedLimit(l.description2Length, desc2->link()->maxLength()));
    prodId->setMaxLength(ui::FormBuilder::typedLimit(l.productIdLength, prodId->link()->maxLength()));
    // The hazardous-material box follows the NMFC fields in their row; with those hidden its
    // label takes the NMFC label's place and the box stands first in the row.
    if (l.hazmatInNmfcPlace) {
        QLabel* hm = labels_.value(QStringLiteral("eHM"));
        lineOf_.value(QStringLiteral("eHM"))->removeWidget(hm);
        fieldGrid_->addWidget(hm, rowOf_.value(QStringLiteral("eMCFC")), 0, Qt::AlignRight | Qt::AlignVCenter);
    }
}

// ---------------------------------------------------------------- commands

void MasterScreen::focusNewField() {
    if (QWidget* w = controls_.value(QString::fromLatin1(screen_.newField))) w->setFocus();
}

void MasterScreen::newRecord() {
    focusNewField();
    rules_.newRecord();
}

void MasterScreen::deleteRecord() {
    rules_.deleteRecord();
}

void MasterScreen::clearFilter() {
    grid_->clearFilters();
}

void MasterScreen::maintainDeliverTos() {
    showModal(QStringLiteral("TfmDeliverTo"), context_, this);
}

void MasterScreen::removeAllCarriers() {
    rules_.removeAllCarriers();
    grid_->sync();
}

void MasterScreen::openWebAddress() {
    auto* web = static_cast<QLineEdit*>(controls_.value(QStringLiteral("eWeb")));
    QString reason;
    const std::optional<QUrl> url = MasterRules::webAddress(web->text(), &reason);
    if (!url) {
        context_.messages->show(ui::MessageType::Information, reason, ui::Button::Ok);
        return;
    }
    const bool opened = context_.openUrl ? context_.openUrl(*url) : QDesktopServices::openUrl(*url);
    if (!opened)
        context_.messages->show(ui::MessageType::Error,
                                QStringLiteral("The web address %1 could not be opened.").arg(url->toString()),
                                ui::Button::Ok);
}

void MasterScreen::btnEmailTrackingSetupClick() {
    if (!context_.emailTrackingLink) return;
    context_.emailTrackingLink();
    rules_.postPending();
}

void MasterScreen::closeButtonClick() {
    if (screen_.hooks == MasterHooks::Carriers && !rules_.closeButtonAllowed()) return;
    close();
}

void MasterScreen::done(int result) {
    // Closing writes a pending new or changed record; when that fails the screen stays open with
    // the record in edit, so the user can correct it.
    if (!rules_.postPending()) return;
    // The data module's dataset goes back to bill entry unfiltered.
    grid_->clearFilters();
    QDialog::done(result);
}

bool MasterScreen::event(QEvent* event) {
    // While a record is being added or changed, Esc is the screen's before the Clear Filter
    // shortcut can take it.
    if (event->type() == QEvent::ShortcutOverride && isEscape(event)) {
        if (rules_.dataset().isEditing()) {
            event->accept();
            return true;
        }
    }
    return QDialog::event(event);
}

void MasterScreen::keyPressEvent(QKeyEvent* event) {
    // Esc abandons a record being added or changed (one whose post was refused, say) and the
    // screen stays open; with nothing pending it does what it always does.
    if (event->type() == QEvent::KeyPress && isEscape(event) && rules_.cancelPending()) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool MasterScreen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && watched == controls_.value(QStringLiteral("especinst"))) {
        auto* si = static_cast<ui::LookupCombo*>(watched);
        if (!si->isListVisible()) rules_.specialInstructionExit(si->currentText());
    }
    return QDialog::eventFilter(watched, event);
}

void MasterScreen::importData() {
    exchangeCommands().runImport(QString::fromLatin1(screen_.className), ImportCaller::Screen);
}

void MasterScreen::exportData() {
    exchangeCommands().runExport(QString::fromLatin1(screen_.className), false);
}

ExchangeCommands MasterScreen::exchangeCommands() {
    const MasterContext context = context_;
    return ExchangeCommands{[context] { return context; }, this,
                            [this](const QString& text) { messages_.error(text); }};
}

}  // namespace ladex

#include "moc_masterscreen.cpp"
