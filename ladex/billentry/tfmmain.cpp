#include "ladex/billentry/tfmmain.h"
#include "ladex/printing/tfmprintsetup.h"

#include "common/codes.h"
#include "ladex/billentry/billtotals.h"
#include "ladex/billentry/headerentry.h"
#include "ladex/billentry/itemfill.h"
#include "ladex/billentry/lineentry.h"
#include "ladex/billentry/mainmenu.h"
#include "ladex/billentry/mainwindowcontrols.h"
#include "ladex/billentry/packedrowlayout.h"
#include "ladex/billentry/picklistfields.h"
#include "ladex/billentry/tfmbatchselect.h"
#include "ladex/printing/batchprint.h"
#include "ladex/billentry/tfmebolno.h"
#include "ladex/labels/tfmnolabels.h"
#include "ladex/billentry/tfmshpchg.h"
#include "ladex/masterdata/maintenancecommands.h"
#include "ladex/masterdata/masterscreen.h"
#include "ladex/printing/billemail.h"
#include "ladex/setup/tfmemailtrackinglink.h"
#include "ladex/setup/setupcommands.h"
#include "ladex/masterdata/picklistscreens.h"
#include "ladex/reports/reportcommands.h"
#include "ladex/search/searchcommands.h"
#include "ladex/startup/notbuilt.h"
#include "platform/tables/tableerror.h"
#include "platform/ui/alertwindow.h"
#include "platform/ui/dbcaptionlabel.h"
#include "platform/ui/dbcheckbox.h"
#include "platform/ui/dbcombobox.h"
#include "platform/ui/dbdateedit.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbimage.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/fieldlink.h"
#include "platform/ui/formbehaviour.h"
#include "platform/ui/lookupcombo.h"
#include "platform/ui/lookupdialog.h"
#include "platform/ui/lookuplink.h"
#include "platform/ui/messageservice.h"
#include "platform/ui/placementstore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <stdexcept>

namespace ladex {

namespace {

using K = HeaderControl::Kind;

using A = HeaderPlace::Area;

void setHint(QWidget* w, const QString& hint) {
    w->setToolTip(hint);
    w->setStatusTip(hint);
}

}  // namespace

Tfmmain::Tfmmain(ProgramState& state, QWidget* parent)
    : QMainWindow(parent), state_(state), alert_(new ui::AlertWindow(this)) {
    setObjectName(QStringLiteral("fmmain"));
    setWindowTitle(QStringLiteral("Bill of Lading Program"));
    resize(1000, 720);
    auto error = [this](const QString& text) { showError(text); };
    reports_ = std::make_unique<ReportCommands>(*this, state_, forwardMessages_, error);
    reports_->setTermsPrinter([this] {
        if (!printSetup_) return false;
        printSetup_->printing().printTerms(this);
        return true;
    });
    setup_ = std::make_unique<SetupCommands>(
        *this, state_, forwardMessages_, error, [this] { actions_.value(QStringLiteral("Help4"))->trigger(); },
        [this] { actions_.value(QStringLiteral("About2"))->trigger(); });
    buildMenus();
    buildControls();
    buildGrid();
    buildButtons();
    connectCommandsNotBuilt(*this, actions_, [this](const QString& caption) { notAvailable(caption); });
    connectPrintCommands();
    connectBatchAndShipperChange();
    connectInactivityWatch();
    ui::FormBehaviour::enterMovesFocus(this);
    ui::FormBehaviour::focusColourForm(this);
    ui::PlacementStore::attach(this, QStringLiteral("Main"));
}

Tfmmain::~Tfmmain() {
    // A cell editor still open stores nothing and signals no part of the window that is going.
    grdDetail_->detach();
    // The data module no longer reports to a window that is gone.
    if (dmAlive_) {
        closeShipperCursor();
        dmAlive_->setStatusView(nullptr);
    }
}

// ---------------------------------------------------------------- building

void Tfmmain::register_(QWidget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    widgets_.insert(widget->objectName(), widget);
}

QLabel* Tfmmain::addLabel(const char* name, const QString& caption) {
    auto* label = new QLabel(caption);
    register_(label, name);
    return label;
}

void Tfmmain::buildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("TBToolbar1"));
    bar->setToolTip(QStringLiteral("Varnel Bill of Lading Menu"));
    MainMenuParts parts;
    parts.exit = [this] { close(); };
    parts.newBill = [this] { newBill(); };
    parts.copyNew = [this] { copyNewBill(); };
    parts.deleteBill = [this] { deleteBill(); };
    parts.batchBill = [this] { batchBill(); };
    parts.statusReset = [this] { resetBillStatus(); };
    parts.reports = reports_->menuItems();
    parts.billExport = reports_->exportItem();
    const MaintenanceCommands maintenance{[this] { return masterContext(); }, this,
                                          [this](const QString& text) { showError(text); }};
    parts.masterFiles = maintenance.masterFileItems();
    parts.pickLists = maintenance.pickListItems();
    parts.selectShipper = setup_->selectShipperItem();
    parts.shippers = setup_->shippersItem();
    parts.users = setup_->usersItem();
    parts.setup = setup_->setupMenuItems();
    const SearchCommands search{[this] { return masterContext(); }, this,
                                [this](const QString& text) { showError(text); }};
    parts.search = search.menuItems();
    ui::MenuBuilder(*this, actions_, ui::MenuBuilder::Keys::MenuBar).build(bar, mainMenu(parts));

    // The toolbar's shipper look-up.
    QToolBar* toolbar = addToolBar(QStringLiteral("Shipper"));
    toolbar->setObjectName(QStringLiteral("TBToolbarShipper"));
    toolbar->setMovable(false);
    toolbar->addWidget(addLabel("lblShipperName", QStringLiteral("Shipper name:")));
    eshipperlookup_ = new ui::LookupCombo;
    register_(eshipperlookup_, "eshipperlookup");
    eshipperlookup_->setMinimumWidth(340);
    toolbar->addWidget(eshipperlookup_);
    eshipperlookup_->installEventFilter(this);
    eshipperlookup_->lineEdit()->installEventFilter(this);
    connect(eshipperlookup_, &ui::LookupCombo::dropDown, this, &Tfmmain::openShipperCursor);
    connect(eshipperlookup_, &ui::LookupCombo::matched, this, [this] {
        const QString shipper = eshipperlookup_->lookupLink()->dataset()->asString(QStringLiteral("Cshpno"));
        closeShipperCursor();
        chooseShipperNo(shipper);
    });
    connect(eshipperlookup_, &ui::LookupCombo::closeUp, this, [this](bool chosen) {
        if (!chosen) loadShipperName();
    });
    connect(eshipperlookup_->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (eshipperlookup_->isListVisible()) return;
        closeShipperCursor();
        loadShipperName();
    });
}

void Tfmmain::buildControls() {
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
    carrierRow_ = new PackedRowLayout(carrierRow);
    grid->addWidget(carrierRow, 1, 0, 1, 9);
    auto* placardRow = new QWidget;
    placardRow->setObjectName(QStringLiteral("pnlPlacardRow"));
    placardRow_ = new PackedRowLayout(placardRow);
    grid->addWidget(placardRow, 9, 0, 1, 9);

    for (const HeaderControl& c : headerControls()) {
        QWidget* w = nullptr;
        switch (c.kind) {
            case K::Edit:
            case K::ReadOnlyEdit:
            case K::HiddenEdit: {
                auto* e = new ui::DbEdit;
                e->setUpperCase(c.upperCase);
                if (c.maxLength > 0) e->setMaxLength(c.maxLength);
                if (c.kind == K::ReadOnlyEdit) e->setReadOnly(true);
                if (c.kind == K::HiddenEdit) e->setEnabled(false);
                w = e;
                break;
            }
            case K::Date:
                w = new ui::DbDateEdit;
                w->setMinimumWidth(120);
                break;
            case K::LookupCombo:
            case K::PickList: {
                auto* l = new ui::LookupCombo;
                l->setUpperCase(c.upperCase);
                if (c.maxLength > 0) l->setMaxLength(c.maxLength);
                lookups_.insert(QString::fromLatin1(c.name), l);
                w = l;
                break;
            }
            case K::Combo: {
                auto* combo = new ui::DbComboBox;
                combo->setItems(prepaidItems());
                w = combo;
                break;
            }
            case K::Check: {
                auto* check = new ui::DbCheckBox;
                check->setValues(QString::fromLatin1(c.checked), QString::fromLatin1(c.unchecked));
                w = check;
                break;
            }
            case K::Button:
                w = new QPushButton(QString::fromLatin1(c.buttonText));
                break;
        }
        register_(w, c.name);
        if (*c.hint) setHint(w, QString::fromLatin1(c.hint));
        if (!c.visible) w->setVisible(false);

        QWidget* label = nullptr;
        if (*c.label) {
            if (*c.captionField) {
                auto* caption = new ui::DbCaptionLabel;
                register_(caption, c.label);
                label = caption;
            } else {
                label = addLabel(c.label, QString::fromUtf8(c.caption));
            }
            if (!c.visible) label->setVisible(false);
        }

        switch (c.place.area) {
            case A::None:
                w->setParent(header);
                w->setVisible(false);
                break;
            case A::Grid:
                if (label) grid->addWidget(label, c.place.row, c.place.column, Qt::AlignRight | Qt::AlignVCenter);
                grid->addWidget(w, c.place.row, c.place.column + 1, 1, c.place.span);
                break;
            case A::CarrierRow:
                // The caption above its field.
                carrierRow_->addColumn(label ? QList<QWidget*>{label, w} : QList<QWidget*>{w});
                break;
            case A::PlacardRow:
                if (c.kind == K::Check) {
                    // A placard box stands right of its two-line caption.
                    if (label) placardRow_->addColumn({label});
                    placardRow_->addColumn({w});
                    break;
                }
                placardRow_->addColumn(label ? QList<QWidget*>{label, w} : QList<QWidget*>{w});
                if (c.kind == K::Button) {
                    // The chosen placards and their UN codes follow the button that picks them.
                    QList<QWidget*> names, codes;
                    for (int i = 1; i <= 3; ++i) {
                        auto* name = new ui::DbCaptionLabel;
                        register_(name, QStringLiteral("lblPlacards%1").arg(i).toLatin1().constData());
                        names << name;
                        auto* un = new ui::DbCaptionLabel;
                        register_(un, QStringLiteral("lblUN%1").arg(i).toLatin1().constData());
                        codes << un;
                    }
                    placardRow_->addColumn(names);
                    placardRow_->addColumn(codes);
                }
                break;
        }
    }

    // The shipper's logo beside the header.
    eCoLogo_ = new ui::DbImage;
    register_(eCoLogo_, "eCoLogo");
    eCoLogo_->setEnabled(false);
    eCoLogo_->setFixedSize(160, 90);
    grid->addWidget(eCoLogo_, 0, 9, 3, 1, Qt::AlignRight | Qt::AlignTop);

    outer->addWidget(header);

    // Status and function-key labels.
    auto* status = new QWidget;
    status->setObjectName(QStringLiteral("pnlStatus"));
    auto* statusRow = new QHBoxLayout(status);
    statusRow->setContentsMargins(0, 0, 0, 0);
    QLabel* printed = addLabel("lblprintedbol", QString());
    QFont bold = printed->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    printed->setFont(bold);
    printed->setStyleSheet(QStringLiteral("color: red;"));
    printed->setVisible(false);
    QLabel* cod = addLabel("lblCOD", QStringLiteral("COD"));
    cod->setFont(bold);
    cod->setStyleSheet(QStringLiteral("color: red;"));
    cod->setVisible(false);
    QLabel* edition = addLabel("lblmainedition", QString());
    QLabel* f2 = addLabel("lblLookupFields", QStringLiteral("F2 - Lookup Fields"));
    QLabel* f4 = addLabel("lblChangeShipper", QStringLiteral("F4 - Change Shipper"));
    QLabel* f9 = addLabel("lblPrintLabels", QStringLiteral("F9 - Print labels"));
    f9->setCursor(Qt::PointingHandCursor);
    f9->installEventFilter(this);
    QLabel* f12 = addLabel("lblSendFrtBillto3rdParty", QStringLiteral("F12 - Send Frt Bill to/3rd Party"));
    QLabel* f6 = addLabel("lblLaunchLoadBill", QStringLiteral("F6 - Load Bill"));
    f6->setVisible(false);
    for (QLabel* l : {printed, cod, edition}) statusRow->addWidget(l);
    statusRow->addStretch(1);
    for (QLabel* l : {f2, f4, f9, f12, f6}) {
        l->setStyleSheet(QStringLiteral("color: navy;"));
        statusRow->addWidget(l);
    }
    outer->addWidget(status);

    setCentralWidget(central);
}

void Tfmmain::buildGrid() {
    grdDetail_ = new ui::DbGrid;
    register_(grdDetail_, "grdDetail");
    setHint(grdDetail_, QStringLiteral("Press Ctrl-Delete to Delete line item."));
    grdDetail_->setDeleteQuestion(QStringLiteral("Are you sure you want to delete this record?"));
    grdDetail_->setFooterVisible(true);
    grdDetail_->setAllowInsert(true);
    using E = LineColumn::Editor;
    for (const LineColumn& lc : lineColumns()) {
        ui::GridColumn c;
        c.field = QString::fromLatin1(lc.field);
        c.width = lc.width;  // the title is the field's display label
        if (c.field == QLatin1String("DCharge")) c.displayFormat = QStringLiteral(".00");
        switch (lc.editor) {
            case E::Number:
                c.editor = ui::GridColumn::Editor::Text;
                break;
            case E::Text:
                c.editor = ui::GridColumn::Editor::UpperCase;
                break;
            case E::HazmatCheck:
                c.editor = ui::GridColumn::Editor::Check;
                c.checkedValue = QStringLiteral("X");
                c.uncheckedValue = QStringLiteral(" ");
                break;
            case E::DescLookup:
                c.editor = ui::GridColumn::Editor::Lookup;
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
        if (c.editor == ui::GridColumn::Editor::Lookup) {
            c.lookup.field = QString::fromLatin1(lc.lookup.field);
            for (const LookupColumnDecl& col : lc.lookup.columns)
                c.lookup.columns.append({QString::fromLatin1(col.field), col.width, QString::fromLatin1(col.title)});
            if (lc.editor == E::DescLookup || lc.editor == E::ItemLookup) {
                c.lookup.userButtonCaption = QStringLiteral("Add/Modify");
                c.lookup.userButton = [this] { notAvailable(QStringLiteral("Add/Modify")); };
            }
        }
        gridColumns_ << c;
    }
    grdDetail_->setColumns(gridColumns_);
    auto* outer = static_cast<QVBoxLayout*>(centralWidget()->layout());
    outer->insertWidget(1, grdDetail_, 1);
}

void Tfmmain::buildButtons() {
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("pnlButtons"));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    auto button = [this, row](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption);
        register_(b, name);
        row->addWidget(b);
        return b;
    };
    QPushButton* batch = button("btnBatch", QStringLiteral("Batch"));
    setHint(batch, QStringLiteral("Click on to add this Bill to be Batch Printed."));
    connect(batch, &QPushButton::clicked, this, &Tfmmain::batchBill);
    button("btnPrint", QStringLiteral("Print"));
    QPushButton* newBill = button("btnNew", QStringLiteral("New"));
    connect(newBill, &QPushButton::clicked, this, &Tfmmain::newBill);
    QPushButton* close = button("btnClose", QStringLiteral("Exit"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    row->addStretch(1);
    navigator_ = new ui::DbNavigator;
    register_(navigator_, "wwDBNavigator1");
    row->addWidget(navigator_);
    static_cast<QVBoxLayout*>(centralWidget()->layout())->addWidget(panel);
}

// ---------------------------------------------------------------- binding

void Tfmmain::setDataModule(TDM* dm) {
    dm_ = dm;
    dmAlive_ = dm;
    if (!dm_) return;
    dm_->setStatusView(this);
    reports_->setDataModule(dm_);
    setup_->setDataModule(dm_);
    bindData();
    createBillLogic();
    createLabelForm();
    if (!headerEntry_) headerEntry_ = new HeaderEntry(*this, *dm_, state_, billMessages_);
    if (!fmEmailTrackingLink_) fmEmailTrackingLink_ = new TfmEmailTrackingLink(*dm_, forwardMessages_, this);
    connectLineEntry();
}

void Tfmmain::setMessageService(ui::MessageService* messages) {
    messages_ = messages;
    ui::FormBehaviour::setMessageService(this, &controlMessages_);
}

ui::Button Tfmmain::ControlMessages::show(ui::MessageType type, const QString& text, ui::Buttons buttons,
                                          const QString& caption) {
    const ui::Button answer = window_.billMessages_.show(type, text, buttons, caption);
    // A refused post or edit may mean that the bill is gone; the control's step is still
    // unwinding, so the check runs once it has.
    if (type == ui::MessageType::Error)
        QTimer::singleShot(0, &window_, [window = &window_] { window->leaveDeletedBill(); });
    return answer;
}

QString Tfmmain::recordWords(const QString& table) const {
    if (!dm_ || !dm_->dbbolh.isOpen()) return {};
    const bool header = table.compare(dm_->dbbolh.tableName(), Qt::CaseInsensitive) == 0;
    const bool line = table.compare(dm_->dbbold.tableName(), Qt::CaseInsensitive) == 0;
    if (!header && !line) return {};
    qint64 bill = 0;
    try {
        bill = dm_->dbbolh.asInt(QStringLiteral("HBOLNO"));
    } catch (const std::exception&) {
        // The bill cannot be read just now: the message keeps the table layer's words.
        return {};
    }
    if (bill == 0) return {};
    const QString words = QStringLiteral("Bill of Lading %1").arg(bill);
    return header ? words : QStringLiteral("A line of ") + words;
}

ui::MessageService& Tfmmain::messages() {
    if (messages_) return *messages_;
    if (!ownMessages_) ownMessages_ = std::make_unique<ui::DialogMessageService>();
    return *ownMessages_;
}

void Tfmmain::bindData() {
    TDM& dm = *dm_;
    auto lookupDataset = [&dm](const LookupDecl& lookup) -> tables::Dataset* {
        if (!*lookup.dataset) return nullptr;
        tables::Dataset* ds = BillSelection::dataset(dm, QString::fromLatin1(lookup.dataset));
        if (!ds) throw std::logic_error(std::string("a look-up names an unknown dataset: ") + lookup.dataset);
        return ds;
    };
    for (const HeaderControl& c : headerControls()) {
        QWidget* w = widgets_.value(QString::fromLatin1(c.name));
        const QString field = QString::fromLatin1(c.field);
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
            ui::LookupSetup setup;
            // A pick list is offered only while it is switched on (setPickListOn).
            if (!c.lookup.pickList) setup.dataset = lookupDataset(c.lookup);
            setup.field = QString::fromLatin1(c.lookup.field);
            for (const LookupColumnDecl& col : c.lookup.columns)
                setup.columns.append({QString::fromLatin1(col.field), col.width, QString::fromLatin1(col.title)});
            setup.dialogCaption = QString::fromLatin1(c.lookup.dialogCaption);
            setup.dialogFromFirst = c.lookup.dialogFromFirst;
            setup.userButtonCaption = QStringLiteral("Add/Modify");
            setup.userButton = [this] { notAvailable(QStringLiteral("Add/Modify")); };
            l->setLookup(setup);
        }
        if (*c.captionField)
            static_cast<ui::DbCaptionLabel*>(widgets_.value(QString::fromLatin1(c.label)))
                ->setDataField(&dm.dblbls, QString::fromLatin1(c.captionField));
    }
    for (int i = 1; i <= 3; ++i) {
        static_cast<ui::DbCaptionLabel*>(widgets_.value(QStringLiteral("lblPlacards%1").arg(i)))
            ->setDataField(&dm.dbbolh, QStringLiteral("HPlacardsReg%1").arg(i));
        static_cast<ui::DbCaptionLabel*>(widgets_.value(QStringLiteral("lblUN%1").arg(i)))
            ->setDataField(&dm.dbbolh, QStringLiteral("HPlacardsReg%1UM").arg(i));
    }
    eCoLogo_->setDataField(&dm.dbctrl, QStringLiteral("CoLogo"));

    // The line editors' look-ups.
    for (ui::GridColumn& c : gridColumns_) {
        if (c.editor != ui::GridColumn::Editor::Lookup) continue;
        for (const LineColumn& lc : lineColumns())
            if (c.field == QLatin1String(lc.field)) c.lookup.dataset = lookupDataset(lc.lookup);
    }
    grdDetail_->setDataset(&dm.dbbold);
    grdDetail_->setColumns(gridColumns_);
    navigator_->setDataset(&dm.dbbolh);
    // Cancel gives up a pending edit of the bill, as Esc does: the way out of an edit that cannot
    // be stored because another workstation changed the bill meanwhile.
    navigator_->setVisibleButtons({ui::DbNavigator::Button::First, ui::DbNavigator::Button::Back10,
                                   ui::DbNavigator::Button::Prior, ui::DbNavigator::Button::Next,
                                   ui::DbNavigator::Button::Forward10, ui::DbNavigator::Button::Last,
                                   ui::DbNavigator::Button::Cancel});

    // The toolbar look-up searches a cursor of its own, so typing never moves the current shipper:
    // only a shipper chosen makes dbctrl move.
    shipperCursor_ = std::make_unique<tables::Dataset>(dm.AdsConnection1, QStringLiteral("ctrl"));
    ui::LookupSetup shippers;
    shippers.dataset = shipperCursor_.get();
    shippers.field = QStringLiteral("CoName");
    shippers.columns = {{QStringLiteral("CoName"), 40, QStringLiteral("Shipper Name")},
                        {QStringLiteral("Cshpno"), 10, QStringLiteral("Ship#")}};
    shippers.dialogCaption = QStringLiteral("Shipper name:");
    eshipperlookup_->setLookup(shippers);
    connect(&dm.dbctrl, &tables::Dataset::dataChange, this, [this](const QString& field) {
        if (field.isEmpty() || field.compare(QLatin1String("CoName"), Qt::CaseInsensitive) == 0) loadShipperName();
    });

    ui::FormBehaviour::setMessageService(this, &controlMessages_);
    // The status lock holds exactly the bill commands' list: controls by name, menu items by name.
    statusLock_ = ui::WidgetGroup(QStringLiteral("status lock"));
    for (const QString& name : BillCommands::lockedControls()) {
        if (QWidget* w = widgets_.value(name))
            statusLock_.add(w);
        else if (QAction* a = actions_.value(name))
            statusLock_.add(a);
        else
            throw std::logic_error("status lock names an unknown control: " + name.toStdString());
    }
    placardChecks_ = ui::WidgetGroup(QStringLiteral("placard checks"));
    for (const char* name : {"eDriverSuppliedPlacards", "lblDriverSuppliedPlacards", "eShipperSuppliedPlacards",
                             "lblShipperSuppliedPlacards"})
        placardChecks_.add(widgets_.value(QString::fromLatin1(name)));
}

// The toolbar look-up's cursor on the shippers is open only while the look-up is in use, so that
// it never outlives the connection.
void Tfmmain::openShipperCursor() {
    if (!shipperCursor_ || shipperCursor_->isOpen() || !dm_ || !dm_->connected()) return;
    ui::DataLink link;
    link.setMessageService(&messages());
    link.run([this] { shipperCursor_->open(); });
}

void Tfmmain::closeShipperCursor() {
    if (shipperCursor_) shipperCursor_->close();
}

bool Tfmmain::eventFilter(QObject* watched, QEvent* event) {
    // The caption "F9 - Print labels" is a command of its own, as its key is. Taking the press keeps
    // the release on the caption (a label would pass the press on to its parent).
    if (watched == widgets_.value(QStringLiteral("lblPrintLabels"))) {
        if (event->type() == QEvent::MouseButtonPress) return true;
        if (event->type() == QEvent::MouseButtonRelease) {
            if (QAction* a = actions_.value(QStringLiteral("PrintLabels1")); a && a->isEnabled()) a->trigger();
            return true;
        }
    }
    if (event->type() == QEvent::FocusIn && (watched == eshipperlookup_ || watched == eshipperlookup_->lineEdit()))
        openShipperCursor();
    return QMainWindow::eventFilter(watched, event);
}

void Tfmmain::loadShipperName() {
    if (!dm_ || !dm_->dbctrl.isOpen()) return;
    eshipperlookup_->showText(dm_->dbctrl.asString(QStringLiteral("CoName")));
}

// ---------------------------------------------------------------- start-up

void Tfmmain::showAlert(const QString& html) {
    alert_->showMessage(html);
    // The work that follows holds the event loop: show the message fully before it starts.
    alert_->setWindowOpacity(1.0);
    QCoreApplication::processEvents();
}
void Tfmmain::hideAlert() {
    alert_->hide();
}

void Tfmmain::initmain() {
    state_.DataFolder = dm_->connectionPath();
    if (!dm_->dbctrl.isOpen()) dm_->dbctrl.open();
    // The default shipper becomes the current one; without one the shipper table stays put.
    dm_->dbctrl.findKey({QStringLiteral("D")});
    loadSalesOrders_ = dm_->dbsys.asBool(common::sysflag::kOrderImport);
    for (const char* name : {"TBEditLoad", "TBEditLoadSep"})
        actions_.value(QString::fromLatin1(name))->setVisible(loadSalesOrders_);
    widgets_.value(QStringLiteral("lblLaunchLoadBill"))->setVisible(loadSalesOrders_);
    hideAlert();
    // The custom report program is looked for beside the running program and started from there,
    // never from the current directory or the search path.
    customReports_ = BillSelection::customReportsAvailable(reports_->customReportFolder());
    for (const char* name : {"mnuCustomReports", "mnuCustomReportsSep"})
        actions_.value(QString::fromLatin1(name))->setVisible(customReports_);
}

// ---------------------------------------------------------------- display configuration

DisplayInputs Tfmmain::displayInputs() const {
    DisplayInputs in;
    in.ctrl = recordOf(dm_->dbctrl);
    in.sys = recordOf(dm_->dbsys);
    in.lbls = recordOf(dm_->dblbls);
    in.coLogoEmpty = !dm_->dbctrl.isOpen() || dm_->dbctrl.value(QStringLiteral("CoLogo")).toByteArray().isEmpty();
    in.clientWidth = centralWidget()->width() > 0 && isVisible() ? centralWidget()->width() : width();
    return in;
}

void Tfmmain::prcSetDisplay() {
    if (!dm_ || !dm_->dbctrl.isOpen()) return;
    display_ = DisplayModel::prcSetDisplay(displayInputs(), display_);
    applyDisplay(display_);
    loadShipperName();
    selectShipperBills();
}

void Tfmmain::prcSetGridDisplay() {
    if (!dm_ || !dm_->dbctrl.isOpen()) return;
    display_ = DisplayModel::prcSetGridDisplay(displayInputs(), display_);
    applyDisplay(display_);
    // The display rows show the C.O.D. mark and the placard boxes with their group; whether the
    // current bill shows them is the bill's status display, which has the last word.
    dm_->dsbolhDataChange(QString());
}

void Tfmmain::selectShipperBills() {
    if (!selection_) return;
    auto result = BillSelection::Selection::LastBill;
    const bool done =
        runSelection([&] { result = selection_->selectBills(display_.shipperFilterValue.value_or(QString())); });
    if (done && result == BillSelection::Selection::FirstBillCreated) {
        // The first bill of the shipper: the footer reads zero.
        grdDetail_->setFooterText(QStringLiteral("DQty"), QStringLiteral("0"));
        grdDetail_->setFooterText(QStringLiteral("DWeight"), QStringLiteral("0"));
    } else {
        prcupdatefooter();
    }
}

bool Tfmmain::runSelection(const std::function<void()>& step) {
    bool done = false;
    runCommand(
        [&] {
            step();
            done = true;
        },
        false);
    return done;
}

bool Tfmmain::chooseShipper(const QString& coName) {
    if (!dm_ || !shipperCursor_) return false;
    openShipperCursor();
    if (!eshipperlookup_->lookupLink()->matchExact(coName)) {
        closeShipperCursor();
        return false;
    }
    eshipperlookup_->showText(coName);
    emit eshipperlookup_->matched();
    return true;
}

void Tfmmain::chooseShipperNo(const QString& shipperNo) {
    bool found = false;
    if (!runSelection([&] { found = selection_->makeShipperCurrent(shipperNo); }) || !found) return;
    prcSetDisplay();
    emit shipperChanged();
}

void Tfmmain::applyDisplay(const DisplayState& s) {
    applyReportElements(s);
    for (auto it = s.controls.cbegin(); it != s.controls.cend(); ++it) applyControl(it.key(), it.value());
    for (auto it = s.menuItems.cbegin(); it != s.menuItems.cend(); ++it) applyMenuItem(it.key(), it.value());
    applyGridColumns(s);
    if (selection_)
        for (const QString& name : selection_->chooseDatasets(s.datasets)) noteUnknown(name);
    if (s.windowCaption) setWindowTitle(*s.windowCaption);
    // The level's restrictions hold for the whole run, whatever the display configuration shows.
    if (!level_.isEmpty()) applyUserLevel(level_);
}

bool Tfmmain::applyControl(const QString& name, const ControlState& c) {
    if (const LineColumn* line = findLineEditor(name)) {
        // An editor of the line grid.
        for (ui::GridColumn& col : gridColumns_) {
            if (col.field != QLatin1String(line->field)) continue;
            if (c.maxLength) col.maxLength = *c.maxLength;
            if (c.userButtonCaption) col.lookup.userButtonCaption = *c.userButtonCaption;
            if (c.upperCase) setGridEditorUpperCase(col, *c.upperCase);
            if (c.dropDownVisible && dm_)
                col.lookup.dataset = *c.dropDownVisible
                                         ? BillSelection::dataset(*dm_, QString::fromLatin1(line->lookup.dataset))
                                         : nullptr;
        }
        return true;
    }
    QWidget* w = widgets_.value(name);
    if (!w) {
        noteUnknown(name);
        return false;
    }
    if (c.visible) w->setVisible(*c.visible);
    if (c.enabled) w->setEnabled(*c.enabled);
    if (c.readOnly) {
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setReadOnly(*c.readOnly);
        else if (w->metaObject()->indexOfProperty("readOnly") >= 0)
            w->setProperty("readOnly", *c.readOnly);
        else
            w->setEnabled(!*c.readOnly);
    }
    if (c.caption) {
        if (auto* label = qobject_cast<QLabel*>(w))
            label->setText(*c.caption);
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            button->setText(*c.caption);
    }
    if (c.hint) setHint(w, *c.hint);
    // The packed rows place a control where the display configuration says; elsewhere the
    // header grid places it and a width is the least the control takes.
    for (PackedRowLayout* row : {carrierRow_, placardRow_})
        if (row->hasWidget(w)) row->setLeft(w, c.left);
    if (c.width) w->setMinimumWidth(*c.width);
    if (c.maxLength) {
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setMaxLength(*c.maxLength);
        else if (auto* l = qobject_cast<ui::LookupCombo*>(w))
            l->setMaxLength(*c.maxLength);
    }
    if (c.upperCase) {
        if (auto* e = qobject_cast<ui::DbEdit*>(w))
            e->setUpperCase(*c.upperCase);
        else if (auto* l = qobject_cast<ui::LookupCombo*>(w))
            l->setUpperCase(*c.upperCase);
    }
    if (c.dropDownVisible) setPickListOn(name, *c.dropDownVisible);
    if (c.userButtonCaption)
        if (auto* l = qobject_cast<ui::LookupCombo*>(w)) l->setUserButtonCaption(*c.userButtonCaption);
    return true;
}

// The one place where the description column's case setting reaches the grid: its editor and
// its look-up keep the typed case when the shipper's switch says so.
void Tfmmain::setGridEditorUpperCase(ui::GridColumn& column, bool upperCase) {
    column.upperCase = upperCase;
}

bool Tfmmain::hasControl(const QString& name) const {
    return widgets_.contains(name) || findLineEditor(name) != nullptr;
}

void Tfmmain::noteUnknown(const QString& name) {
    if (appliedUnknownNames_.contains(name)) return;
    appliedUnknownNames_ << name;
    qWarning("main window: no control, editor, menu item or dataset named \"%s\"", qPrintable(name));
}

QStringList Tfmmain::unknownNames(const DisplayState& state) const {
    QStringList unknown;
    for (auto it = state.controls.cbegin(); it != state.controls.cend(); ++it)
        if (!hasControl(it.key())) unknown << it.key();
    for (auto it = state.menuItems.cbegin(); it != state.menuItems.cend(); ++it)
        if (!actions_.contains(it.key())) unknown << it.key();
    const QStringList datasets = BillSelection::datasetNames();
    for (auto it = state.datasets.cbegin(); it != state.datasets.cend(); ++it)
        if (!datasets.contains(it.key())) unknown << it.key();
    for (auto it = state.columns.cbegin(); it != state.columns.cend(); ++it) {
        bool found = false;
        for (const LineColumn& c : lineColumns()) found = found || it.key() == QLatin1String(c.field);
        if (!found) unknown << it.key();
    }
    return unknown;
}

QStringList Tfmmain::unknownNames(const LevelRestrictions& restrictions) const {
    QStringList unknown;
    for (auto it = restrictions.controls.cbegin(); it != restrictions.controls.cend(); ++it)
        if (!hasControl(it.key())) unknown << it.key();
    for (auto it = restrictions.menuItems.cbegin(); it != restrictions.menuItems.cend(); ++it)
        if (!actions_.contains(it.key())) unknown << it.key();
    return unknown;
}

// A pick-list field offers its list only while the pick list is switched on; otherwise it is a
// plain entry.
void Tfmmain::setPickListOn(const QString& control, bool on) {
    ui::LookupCombo* l = lookups_.value(control);
    const HeaderControl* c = findHeaderControl(control);
    if (!l || !c || !dm_) return;
    ui::LookupSetup setup = l->lookup();
    tables::Dataset* list = on ? BillSelection::dataset(*dm_, QString::fromLatin1(c->lookup.dataset)) : nullptr;
    if (setup.dataset == list) return;
    setup.dataset = list;
    l->setLookup(setup);
}

bool Tfmmain::applyMenuItem(const QString& name, const ControlState& c) {
    QAction* a = actions_.value(name);
    if (!a) {
        noteUnknown(name);
        return false;
    }
    if (c.visible) a->setVisible(*c.visible);
    if (c.enabled) a->setEnabled(*c.enabled);
    if (c.caption) a->setText(*c.caption);
    if (c.hint) a->setStatusTip(*c.hint);
    return true;
}

void Tfmmain::applyGridColumns(const DisplayState& s) {
    if (!dm_) return;
    tables::Dataset& bold = dm_->dbbold;
    for (auto it = s.columns.cbegin(); it != s.columns.cend(); ++it) {
        const ColumnState& c = it.value();
        if (c.visible) bold.setFieldVisible(it.key(), *c.visible);
        if (c.title) bold.setDisplayLabel(it.key(), *c.title);
        if (c.displayWidth)
            for (ui::GridColumn& col : gridColumns_)
                if (col.field.compare(it.key(), Qt::CaseInsensitive) == 0) col.width = *c.displayWidth;
    }
    grdDetail_->setColumns(gridColumns_);
}

// ---------------------------------------------------------------- user levels

void Tfmmain::applyLevel(const LevelRestrictions& r) {
    for (auto it = r.controls.cbegin(); it != r.controls.cend(); ++it) applyControl(it.key(), it.value());
    grdDetail_->setColumns(gridColumns_);
    for (auto it = r.menuItems.cbegin(); it != r.menuItems.cend(); ++it) {
        applyMenuItem(it.key(), it.value());
        // A hidden item, and every item of a hidden menu, is out of reach of its shortcut too.
        if (it.value().visible.value_or(true)) continue;
        QList<QAction*> pending{actions_.value(it.key())};
        while (!pending.isEmpty()) {
            QAction* a = pending.takeLast();
            if (!a) continue;
            a->setEnabled(false);
            if (QMenu* menu = a->menu()) pending << menu->actions();
        }
    }
}

void Tfmmain::prcUser() {
    level_ = common::level::kUser;
    applyLevel(UserLevels::prcUser(userResetsPrinted()));
}
void Tfmmain::prcLimited() {
    level_ = common::level::kLimited;
    applyLevel(UserLevels::prcLimited(userResetsPrinted()));
}
void Tfmmain::prcView() {
    level_ = common::level::kViewOnly;
    applyLevel(UserLevels::prcView());
    // Nothing under a hidden menu answers its key either: the bill commands of the button panel
    // and the menus are all out of reach.
    for (const char* name : {"Print1", "NewBOL1", "CopyNew1", "DeleteRecord1", "btnbatchmenuop", "BOLBatchSelections1",
                             "mnuPrintStatusReset", "TBEditLoad", "ThirdPartyBilling1", "PrintLabels1"})
        if (QAction* a = actions_.value(QString::fromLatin1(name))) a->setEnabled(false);
}

void Tfmmain::applyUserLevel(const QString& level) {
    level_ = level;
    if (level == common::level::kAdministrator) return;
    if (level == common::level::kUser)
        prcUser();
    else if (level == common::level::kLimited)
        prcLimited();
    else
        prcView();
}

bool Tfmmain::userResetsPrinted() const {
    return dm_ && dm_->dbsys.isOpen() && dm_->dbsys.asBool(common::sysflag::kUserResetsPrinted);
}

// ---------------------------------------------------------------- status display

void Tfmmain::bolstatusok() {
    status_.entryEnabled = true;
    statusLock_.setEnabled(true);
    // A printed bill that the system leaves open still cannot be batched.
    widgets_.value(QStringLiteral("btnBatch"))->setEnabled(status_.batchEnabled);
}
void Tfmmain::bolstatusdisable() {
    status_.entryEnabled = false;
    statusLock_.setEnabled(false);
}
void Tfmmain::setBatchEnabled(bool enabled) {
    status_.batchEnabled = enabled;
    widgets_.value(QStringLiteral("btnBatch"))->setEnabled(enabled);
    actions_.value(QStringLiteral("btnbatchmenuop"))->setEnabled(enabled);
}
void Tfmmain::setCodMarkVisible(bool visible) {
    status_.codVisible = visible;
    widgets_.value(QStringLiteral("lblCOD"))->setVisible(visible);
}
void Tfmmain::setPrintedStatus(const QString& text, bool visible) {
    if (visible) status_.printedText = text;
    status_.printedVisible = visible;
    auto* label = static_cast<QLabel*>(widgets_.value(QStringLiteral("lblprintedbol")));
    if (visible) label->setText(text);
    label->setVisible(visible);
}
void Tfmmain::setPlacardChecksShown(bool shown) {
    status_.placardChecksShown = shown;
    placardChecks_.setVisible(shown);
    // The driver-supplied box belongs to the status lock too: a locked bill keeps it disabled.
    for (QWidget* w : placardChecks_.widgets())
        w->setEnabled(shown && (status_.entryEnabled || !statusLock_.contains(w)));
}

// ---------------------------------------------------------------- bill commands

void Tfmmain::createBillLogic() {
    TDM& dm = *dm_;
    commands_ = std::make_unique<BillCommands>(dm, state_, billMessages_);
    totals_ = std::make_unique<BillTotals>(dm);
    validation_ = std::make_unique<BillValidation>(dm, state_, billMessages_, *this);
    selection_ = std::make_unique<BillSelection>(dm, state_, billMessages_, *commands_);
    commands_->setView(this);
    commands_->setStatusView(this);
    commands_->setValidation([this] { validation_->prcvaldbolentry(); });
    commands_->setTotals([this] { totals_->calctotals(); });

    if (!fmeBOLNo_) {
        fmeBOLNo_ = new TfmeBOLNo(*commands_, this);
        fmeBOLNo_->setWindowFlag(Qt::Window);
        connect(fmeBOLNo_, &TfmeBOLNo::failed, this, &Tfmmain::showError);
        connect(fmeBOLNo_, &TfmeBOLNo::billCreated, this, [this] { prcupdatefooter(); });
    }

    // The footer follows the lines: a posted line, a row change in the grid, an editor left, and
    // every move to another bill.
    connect(&dm.dbbold, &tables::Dataset::afterPost, this, &Tfmmain::prcupdatefooter);
    connect(&dm.dbbolh, &tables::Dataset::afterScroll, this, &Tfmmain::prcupdatefooter);
    connect(grdDetail_, &ui::DbGrid::rowChanged, this, &Tfmmain::prcupdatefooter);
    connect(grdDetail_, &ui::DbGrid::recordDeleted, this, &Tfmmain::prcupdatefooter);
    connect(grdDetail_, &ui::DbGrid::editorClosed, this, [this](const QString& field) {
        static const QStringList footerFields{"DDesc", "DQty", "DWeight", "DQty2", "DMCFC", "DTQty", "DCharge"};
        if (footerFields.contains(field, Qt::CaseInsensitive)) prcupdatefooter();
    });
}

void Tfmmain::showError(const QString& text) {
    billMessages_.show(ui::MessageType::Error, text, ui::Button::Ok);
}

void Tfmmain::runCommand(const std::function<void()>& command, bool updateFooter) {
    if (!commands_) return;
    const bool outer = !commandRunning_;
    commandRunning_ = true;
    try {
        command();
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
        // The bill the command worked on may be gone.
        leaveDeletedBill();
    }
    if (!outer) return;
    commandRunning_ = false;
    if (updateFooter) prcupdatefooter();
}

void Tfmmain::newBill() {
    runCommand([this] { commands_->procNEWBOLrec(); });
}
void Tfmmain::copyNewBill() {
    runCommand([this] { commands_->copyNew(); });
}
void Tfmmain::deleteBill() {
    runCommand([this] { commands_->deleteBill(); });
}
void Tfmmain::batchBill() {
    runCommand([this] { commands_->batch(); });
}
void Tfmmain::resetBillStatus() {
    runCommand([this] { commands_->statusReset(); });
}

void Tfmmain::prcupdatefooter() {
    // Not while a command is writing (it updates the footer when it ends), and not from the
    // header post of the update itself.
    if (!totals_ || commandRunning_ || updatingFooter_ || !dm_->dbbolh.isOpen() || !dm_->dbbold.isOpen()) return;
    updatingFooter_ = true;
    try {
        // Start-up only shows the bill: it takes no record into edit, so the totals are written
        // from the first step after the window has been shown.
        const FooterValues f = totals_->prcupdatefooter(startedUp_);
        grdDetail_->setFooterText(QStringLiteral("DQty"), f.DQty);
        grdDetail_->setFooterText(QStringLiteral("DQty2"), f.DQty2);
        grdDetail_->setFooterText(QStringLiteral("DWeight"), f.DWeight);
    } catch (const std::exception& e) {
        updatingFooter_ = false;
        showError(QString::fromUtf8(e.what()));
        return;
    }
    updatingFooter_ = false;
}

void Tfmmain::focusDate() {
    if (QWidget* w = widgets_.value(QStringLiteral("eDate"))) w->setFocus();
}

void Tfmmain::showBolNoForm() {
    if (!fmeBOLNo_) return;
    fmeBOLNo_->show();
    fmeBOLNo_->raise();
    fmeBOLNo_->activateWindow();
}

void Tfmmain::showBillNumber() {
    // The number display is bound to HBOLNO; the new bill is current, so it shows it. The lines
    // and their footer follow the new bill.
    grdDetail_->sync();
}

void Tfmmain::focusControl(const QString& name) {
    if (QWidget* w = widgets_.value(name)) w->setFocus();
}

bool Tfmmain::controlVisible(const QString& name) const {
    QWidget* w = widgets_.value(name);
    return w && w->isVisibleTo(this);
}

void Tfmmain::leaveDeletedBill() {
    if (!selection_ || leavingDeletedBill_) return;
    leavingDeletedBill_ = true;
    bool moved = false;
    try {
        moved = selection_->leaveDeletedBill();
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
    }
    leavingDeletedBill_ = false;
    if (!moved) return;
    grdDetail_->sync();
    prcupdatefooter();
}

// ---------------------------------------------------------------- maintenance screens

namespace {

// A label that runs a command when clicked.
class ClickFilter : public QObject {
public:
    ClickFilter(QObject* parent, std::function<void()> run) : QObject(parent), run_(std::move(run)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonRelease) return false;
        run_();
        return true;
    }

private:
    std::function<void()> run_;
};

}  // namespace

// ---------------------------------------------------------------- commands not built yet

void Tfmmain::setSetupScreens(std::function<void()> showShipperSetup, std::function<void()> showOptions) {
    setup_->setScreens(std::move(showShipperSetup), std::move(showOptions), [this] { prcSetDisplay(); });
    if (QWidget* f4 = widgets_.value(QStringLiteral("lblChangeShipper"))) {
        f4->setCursor(Qt::PointingHandCursor);
        f4->installEventFilter(new ClickFilter(f4, [this] { setup_->showShipperSetup(); }));
    }
}

void Tfmmain::notAvailable(const QString& caption) {
    messages().show(ui::MessageType::Information, notAvailableMessage(caption), ui::Button::Ok);
}

// ---------------------------------------------------------------- batch selection and shipper change

void Tfmmain::connectBatchAndShipperChange() {
    const struct {
        const char* item;
        void (Tfmmain::*handler)();
        const char* hint;
    } commands[] = {
        {"BOLBatchSelections1", &Tfmmain::TBItem24Click, "Select the Unprinted BOL Records for Batch Processing"},
        {"ChangeShipperAssignment1", &Tfmmain::TBItem25Click, ""},
    };
    for (const auto& c : commands) {
        QAction* a = actions_.value(QString::fromLatin1(c.item));
        if (!a) throw std::logic_error(std::string("a command names no item of the window: ") + c.item);
        if (*c.hint) a->setStatusTip(QString::fromLatin1(c.hint));
        connect(a, &QAction::triggered, this, c.handler);
    }
}

void Tfmmain::TBItem24Click() {
    if (!dm_ || !commands_) return;
    runCommand([this] {
        // The bill on the window is left: what was typed on it is posted first.
        for (tables::Dataset* ds : {&dm_->dbbold, &dm_->dbbolh}) ds->postPending();
        {
            Tfmbatchselect screen(*dm_, messages(), this);
            connect(&screen, &Tfmbatchselect::aboutRequested, actions_.value(QStringLiteral("About2")),
                    &QAction::trigger);
            screen.exec();
        }
        // The window stands on the last bill, whose mark may have changed.
        dm_->dsbolhDataChange(QString());
        grdDetail_->sync();
    });
}

void Tfmmain::TBItem25Click() {
    if (!dm_ || !commands_) return;
    runCommand([this] {
        ShipperChange rules(*dm_, state_, billMessages_);
        rules.setView(this);
        if (!rules.begin()) return;
        const QString before = state_.CurrentShipperNo;
        {
            Tfmshpchg screen(*dm_, rules, messages(), this);
            connect(&screen, &Tfmshpchg::aboutRequested, actions_.value(QStringLiteral("About2")), &QAction::trigger);
            screen.exec();
        }
        grdDetail_->sync();
        if (state_.CurrentShipperNo != before) emit shipperChanged();
    });
}

void Tfmmain::setShipperCaption(const QString& caption) {
    setWindowTitle(caption);
}

// ---------------------------------------------------------------- accessors

QString Tfmmain::textOf(const char* name) const {
    QWidget* w = widgets_.value(QString::fromLatin1(name));
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    return {};
}

QString Tfmmain::consigneeName() const {
    return textOf("eConsignedto");
}
QStringList Tfmmain::consigneeAddress() const {
    return {textOf("eaddress1"), textOf("eaddress2"), textOf("eaddress3")};
}
QString Tfmmain::deliverToName() const {
    return textOf("edaddress");
}
QStringList Tfmmain::deliverToAddress() const {
    return {textOf("eDaddress2"), textOf("eDaddress3"), textOf("eDaddress4")};
}
QString Tfmmain::carrierName() const {
    return textOf("eShipperName");
}
QString Tfmmain::route() const {
    return textOf("eroute");
}
QString Tfmmain::bolMessage() const {
    return textOf("ebolmessage");
}
QString Tfmmain::specialInstructions() const {
    return textOf("eSpecInst");
}

QWidget* Tfmmain::control(const QString& name) const {
    return widgets_.value(name);
}
QAction* Tfmmain::menuItem(const QString& name) const {
    return actions_.value(name);
}
ui::LookupCombo* Tfmmain::lookupCombo(const QString& name) const {
    return lookups_.value(name);
}

// ---------------------------------------------------------------- events

void Tfmmain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shown_ || !dm_ || !dm_->dbctrl.isOpen()) return;
    shown_ = true;
    startInactivityWatch();
    prcSetDisplay();
    tables::Dataset& bolh = dm_->dbbolh;
    if (bolh.isOpen() && !bolh.isNull(QStringLiteral("HBOLNO"))) {
        const QString status = bolh.asString(common::field::kBillStatus);
        if (!common::isStatus(status, common::BillStatus::Printed) &&
            !common::isStatus(status, common::BillStatus::Batched) && state_.UserLevel != common::level::kViewOnly)
            widgets_.value(QStringLiteral("eShipperName"))->setFocus();
    }
    prcSetGridDisplay();
    // The lines of the bill shown are read now rather than after the event: their row change
    // belongs to the start-up, which only shows the bill.
    grdDetail_->sync();
    startedUp_ = true;
}

void Tfmmain::closeEvent(QCloseEvent* event) {
    // Every way out (close box, Alt+F4, File > Exit, the Exit button) comes here. The text of an
    // open cell goes into its line first; a text the line cannot hold keeps the window open with
    // the text on screen and the reason shown.
    if (!grdDetail_->commitEdit()) {
        event->ignore();
        return;
    }
    // Pending edits of the header, then of the line, are posted before the window closes; a
    // failure is shown and the window closes all the same.
    closeShipperCursor();
    if (dm_) {
        for (tables::Dataset* ds : {&dm_->dbbolh, &dm_->dbbold}) {
            if (!ds->isOpen() || ds->state() == tables::Dataset::State::Browse) continue;
            try {
                ds->post();
            } catch (const std::exception& e) {
                billMessages_.show(ui::MessageType::Error, QString::fromUtf8(e.what()), ui::Button::Ok);
                ds->cancel();
            }
        }
    }
    QMainWindow::closeEvent(event);
}

void Tfmmain::keyPressEvent(QKeyEvent* event) {
    // Esc from a header control that has no use for it of its own; the line grid answers it itself.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && cancelBillEdit()) {
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

bool Tfmmain::cancelBillEdit() {
    if (!dm_) return false;
    using S = tables::Dataset::State;
    bool cancelled = false;
    // A line first, while its bill is still the one it was typed on; a bill being created is
    // not given up here.
    for (tables::Dataset* ds : {&dm_->dbbold, &dm_->dbbolh}) {
        if (!ds->isOpen() || ds->state() == S::Browse || (ds == &dm_->dbbolh && ds->state() != S::Edit)) continue;
        ds->cancel();
        cancelled = true;
    }
    if (!cancelled) return false;
    grdDetail_->sync();
    prcupdatefooter();
    return true;
}

// ---------------------------------------------------------------- users and the inactivity watch

void Tfmmain::connectInactivityWatch() {
    // The inactivity watch: once a second, also while a modal dialog is open.
    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(1000);
    connect(timer1_, &QTimer::timeout, this, [this] {
        if (inactivityTick_) inactivityTick_();
    });
}

void Tfmmain::setInactivityWatch(std::function<void()> tick) {
    inactivityTick_ = std::move(tick);
}

void Tfmmain::startInactivityWatch() {
    // Only a switch of exactly "Y" starts the watch; once running it is never stopped.
    if (dm_ && dm_->dbsys.isOpen() && common::isYes(dm_->dbsys.asString(common::sysflag::kInactivityShutdown)))
        timer1_->start();
}

// ---------------------------------------------------------------- line entry and pick lists

ItemFill* Tfmmain::itemFill() const {
    return lineEntry_ ? &lineEntry_->itemFill() : nullptr;
}

MasterContext Tfmmain::masterContext() {
    MasterContext context;
    context.dm = dm_;
    context.state = &state_;
    context.messages = &messages();
    // The carriers screen opens the tracking-link setup made with the data module.
    context.emailTrackingLink = [this] {
        if (fmEmailTrackingLink_) fmEmailTrackingLink_->showModalForCurrentCarrier();
    };
    return context;
}

void Tfmmain::connectLineEntry() {
    LineEntryWindow window{this,
                           grdDetail_,
                           gridColumns_,
                           lookups_,
                           controlMessages_,
                           [this](const QString& text) { showError(text); },
                           [this] { leaveDeletedBill(); },
                           [this] { return masterContext(); },
                           [this](const QString& control, bool on) { setPickListOn(control, on); }};
    lineEntry_ = std::make_unique<LineEntry>(*dm_, state_, *totals_, window);
}

// ---------------------------------------------------------------- shipping labels

void Tfmmain::createLabelForm() {
    if (fmNoLabels_ || !dm_) return;
    fmNoLabels_ = new labels::TfmNoLabels(
        *dm_,
        [this] {
            return labels::chooseToBlock(consigneeName(), consigneeAddress(), deliverToName(), deliverToAddress());
        },
        this);
    fmNoLabels_->setMessageService(&forwardMessages_);
    connect(fmNoLabels_, &labels::TfmNoLabels::aboutRequested, this,
            [this] { actions_.value(QStringLiteral("About2"))->trigger(); });
    connect(actions_.value(QStringLiteral("PrintLabels1")), &QAction::triggered, this, &Tfmmain::PrintLabels1Click);
}

void Tfmmain::PrintLabels1Click() {
    if (fmNoLabels_) fmNoLabels_->showOrRaise();
}

}  // namespace ladex

// ---------------------------------------------------------------- printing the bill

namespace ladex {

void Tfmmain::connectPrintCommands() {
    auto on = [this](const char* name, void (Tfmmain::*handler)()) {
        QAction* a = actions_.value(QString::fromLatin1(name));
        if (!a) throw std::logic_error(std::string("a print command names no item of the window: ") + name);
        connect(a, &QAction::triggered, this, handler);
    };
    on("Print1", &Tfmmain::PrintButtonClick);
    on("PrintBatchedBOLs1", &Tfmmain::mnuBatchPrintClick);
    on("mnuEmailBill", &Tfmmain::mnuEmailBillClick);
    on("Preview1", &Tfmmain::Preview1Click);
    on("PrintBlankBOL1", &Tfmmain::PrintBlankBOL1Click);
    if (auto* b = qobject_cast<QAbstractButton*>(widgets_.value(QStringLiteral("btnPrint"))))
        connect(b, &QAbstractButton::clicked, this, &Tfmmain::PrintButtonClick);
}

void Tfmmain::setPrintSetup(Tfmprintsetup* dialog) {
    printSetup_ = dialog;
    if (dialog && dm_) {
        if (!billEmail_) billEmail_ = std::make_unique<BillEmail>(*dm_, state_, forwardMessages_);
        billEmail_->attach(*dialog);
    }
    applyReportElements(display_);
    // Batch Print of the dialog: the marked bills, then this window back on its shipper.
    if (dialog)
        dialog->setBatchPrintHandler([this](Tfmprintsetup& d) {
            if (!dm_) return;
            BatchPrint batch(*dm_, state_, messages(), d.printing(), d.bolReport(), d.ppTermsReport());
            batch.setCaption([this](const QString& caption) { setShipperCaption(caption); });
            batch.setRedisplay([this] { prcSetDisplay(); });
            batch.runIn(d);
        });
}

void Tfmmain::applyReportElements(const DisplayState& s) {
    if (!printSetup_) return;
    BolChanges changes;
    for (auto it = s.reportElements.cbegin(); it != s.reportElements.cend(); ++it) {
        ElementChange& c = changes[it.key()];
        c.visible = it.value().visible;
        c.caption = it.value().caption;
        c.left = it.value().left;
        c.top = it.value().top;
    }
    applyChanges(printSetup_->ppbol(), changes);
}

bool Tfmmain::postAndTotal() {
    if (!dm_ || !dm_->dbbolh.isOpen()) return false;
    bool ok = true;
    runCommand(
        [this, &ok] {
            ok = false;
            dm_->dbbolh.postPending();
            dm_->dbbold.postPending();
            if (totals_) totals_->calctotals();
            dm_->dbbolh.postPending();
            ok = true;
        },
        true);
    return ok;
}

void Tfmmain::PrintButtonClick() {
    if (!printSetup_ || !postAndTotal()) return;
    if (validation_) validation_->prcvaldbolentry();
    if (state_.EntryInvalid) return;
    printSetup_->showModal(PrintSetupMode::Single);
}

void Tfmmain::mnuBatchPrintClick() {
    if (!printSetup_ || !postAndTotal()) return;
    printSetup_->showModal(PrintSetupMode::Batch);
}

void Tfmmain::mnuEmailBillClick() {
    if (!printSetup_ || !postAndTotal()) return;
    printSetup_->showModal(PrintSetupMode::Email);
}

void Tfmmain::Preview1Click() {
    if (!printSetup_ || !postAndTotal()) return;
    if (validation_) validation_->prcvaldbolentry();
    if (state_.EntryInvalid) return;
    printSetup_->printing().preview(this, true);
}

void Tfmmain::PrintBlankBOL1Click() {
    if (!printSetup_) return;
    printSetup_->printing().printBlankForm(this);
}

}  // namespace ladex
