#include "ladex/billentry/tfmmain.h"
#include "ladex/printing/tfmprintsetup.h"

#include "common/codes.h"
#include "ladex/billentry/billtotals.h"
#include "ladex/billentry/companionlaunches.h"
#include "ladex/billentry/headerentry.h"
#include "ladex/billentry/itemfill.h"
#include "ladex/billentry/lineentry.h"
#include "ladex/billentry/mainmenu.h"
#include "ladex/billentry/navigatorfocus.h"
#include "ladex/billentry/ordernumbering.h"
#include "ladex/billentry/tfmbatchselect.h"
#include "ladex/billentry/tfmdeclaredvalues.h"
#include "ladex/billentry/tfmebolno.h"
#include "ladex/labels/labelcommands.h"
#include "ladex/labels/labelplan.h"
#include "ladex/billentry/tfmshpchg.h"
#include "ladex/billentry/webcommands.h"
#include "ladex/masterdata/exchangecommands.h"
#include "ladex/masterdata/maintenancecommands.h"
#include "ladex/masterdata/masterscreen.h"
#include "ladex/orders/ordercommands.h"
#include "ladex/printing/printcommands.h"
#include "ladex/setup/tfmemailtrackinglink.h"
#include "ladex/setup/setupcommands.h"
#include "ladex/reports/reportcommands.h"
#include "ladex/search/searchcommands.h"
#include "platform/ui/alertwindow.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/formbehaviour.h"
#include "platform/ui/lookupcombo.h"
#include "platform/ui/lookuplink.h"
#include "platform/ui/messageservice.h"
#include "platform/ui/placementstore.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>

#include <stdexcept>

namespace ladex {

Tfmmain::Tfmmain(ProgramState& state, QWidget* parent)
    : QMainWindow(parent), state_(state), alert_(new ui::AlertWindow(this)) {
    setObjectName(QStringLiteral("fmmain"));
    setWindowTitle(QStringLiteral("Bill of Lading Program"));
    resize(1000, 720);
    auto error = [this](const QString& text) { showError(text); };
    reports_ = std::make_unique<ReportCommands>(*this, state_, forwardMessages_, error);
    reports_->setTermsPrinter([this] {
        if (!print_->printSetup()) return false;
        print_->printSetup()->printing().printTerms(this);
        return true;
    });
    PrintCommands::Window bill;
    bill.postAndTotal = [this] { return postAndTotal(); };
    bill.validate = [this] {
        if (validation_) validation_->prcvaldbolentry();
        return !state_.EntryInvalid;
    };
    bill.setCaption = [this](const QString& caption) { setShipperCaption(caption); };
    bill.redisplay = [this] { prcSetDisplay(); };
    print_ = std::make_unique<PrintCommands>(*this, state_, forwardMessages_, std::move(bill));
    labels_ = std::make_unique<labels::LabelCommands>(
        *this, forwardMessages_,
        [this] {
            auto text = [this](const char* name) { return parts_.text(name); };
            return labels::chooseToBlock(text("eConsignedto"),
                                         {text("eaddress1"), text("eaddress2"), text("eaddress3")}, text("edaddress"),
                                         {text("eDaddress2"), text("eDaddress3"), text("eDaddress4")});
        },
        [this] { parts_.actions.value(QStringLiteral("About2"))->trigger(); });
    orders_ = std::make_unique<OrderCommands>(*this, state_, forwardMessages_);
    orders_->setBillsMade([this] { prcupdatefooter(); });
    displayApp_ = std::make_unique<DisplayApplication>(*this, parts_, *print_);
    setup_ = std::make_unique<SetupCommands>(
        *this, state_, forwardMessages_, error, [this] { parts_.actions.value(QStringLiteral("Help4"))->trigger(); },
        [this] { parts_.actions.value(QStringLiteral("About2"))->trigger(); });
    launches_ = std::make_unique<CompanionLaunches>(
        forwardMessages_, LaunchWindow{.finishCellEdit = [this] { return parts_.grid->commitEdit(); },
                                       .postEdits = [this] { return postBillEdits(); },
                                       .releaseData =
                                           [this] {
                                               closeShipperCursor();
                                               if (dm_) purgeRelease(*dm_);
                                           },
                                       .close = [this] { close(); }});
    web_ = std::make_unique<WebCommands>(forwardMessages_, this);
    buildMenus();
    // Every look-up gets its "Add/Modify" button here; the header and line entries give each the
    // screen it opens.
    auto addModify = [] {};
    billform::buildHeader(*this, parts_, addModify);
    billform::buildGrid(*this, parts_, addModify);
    parts_.widgets.value(QStringLiteral("lblPrintLabels"))->installEventFilter(this);
    parts_.widgets.value(QStringLiteral("lblLaunchLoadBill"))->installEventFilter(this);
    billform::buildButtons(*this, parts_);
    auto clicked = [this](const char* name, auto handler) {
        connect(static_cast<QAbstractButton*>(parts_.widgets.value(QString::fromLatin1(name))),
                &QAbstractButton::clicked, this, handler);
    };
    clicked("btnBatch", [this] { batchBill(); });
    clicked("btnPrint", [this] { print_->PrintButtonClick(); });
    clicked("btnNew", [this] { newBill(); });
    clicked("btnClose", [this] { close(); });
    connectEditionLabel();
    // The six moving buttons of the navigator leave the focus in the date of a bill that may be typed on.
    connect(parts_.navigator, &ui::DbNavigator::clicked, this, [this](ui::DbNavigator::Button button) {
        using B = ui::DbNavigator::Button;
        if (button != B::First && button != B::Back10 && button != B::Prior && button != B::Next &&
            button != B::Forward10 && button != B::Last)
            return;
        if (!dm_ || !dm_->dbbolh.isOpen() || dm_->dbbolh.isEmpty()) return;
        QWidget* date = parts_.widgets.value(QStringLiteral("eDate"));
        if (navigatorFocusesDate(dm_->dbbolh.asString(common::field::kBillStatus), state_.UserLevel,
                                 date && date->isEnabled()))
            focusDate();
    });
    connectInactivityWatch();
    ui::FormBehaviour::enterMovesFocus(this);
    ui::FormBehaviour::focusColourForm(this);
    ui::PlacementStore::attach(this, QStringLiteral("Main"));
}

Tfmmain::~Tfmmain() {
    // A cell editor still open stores nothing and signals no part of the window that is going.
    parts_.grid->detach();
    // The data module no longer reports to a window that is gone.
    if (dmAlive_) {
        closeShipperCursor();
        dmAlive_->setStatusView(nullptr);
    }
}

// ---------------------------------------------------------------- building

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
    parts.batchSelections = [this] { TBItem24Click(); };
    parts.changeShipper = [this] { TBItem25Click(); };
    parts.declaredValues = [this] { ModifyBOLDeclaredValues1Click(); };
    parts.preview = print_->previewItem();
    parts.emailBill = print_->emailBillItem();
    parts.printBatched = print_->printBatchedItem();
    parts.print = print_->printItem();
    parts.blankForm = print_->blankFormItem();
    parts.printLabels = labels_->printLabelsItem();
    parts.reports = reports_->menuItems();
    parts.billExport = reports_->exportItem();
    parts.bolImport = orders_->bolImportItem();
    parts.loadSalesOrders = orders_->loadSalesOrdersItem();
    const auto context = [this] { return masterContext(); };
    const auto error = [this](const QString& text) { showError(text); };
    const MaintenanceCommands maintenance{context, this, error};
    parts.masterFiles = maintenance.masterFileItems();
    const ExchangeCommands exchange{context, this, error};
    parts.masterExports = exchange.exportItems();
    parts.masterImports = exchange.importItems();
    parts.pickLists = maintenance.pickListItems();
    parts.selectShipper = setup_->selectShipperItem();
    parts.shippers = setup_->shippersItem();
    parts.users = setup_->usersItem();
    parts.setup = setup_->setupMenuItems();
    const SearchCommands search{context, this, error};
    parts.search = search.menuItems();
    parts.backup = launches_->backupItem();
    parts.restore = launches_->restoreItem();
    parts.purge = launches_->purgeItem();
    parts.resetScreenSettings = launches_->resetScreenSettingsItem();
    parts.homePage = web_->homePageItem();
    parts.checkForUpdates = web_->checkForUpdatesItem();
    parts.contactSupport = web_->contactItem();
    parts.newVersion = web_->newVersionItem();
    ui::MenuBuilder(*this, parts_.actions, ui::MenuBuilder::Keys::MenuBar).build(bar, mainMenu(parts));

    // The toolbar's shipper look-up.
    QToolBar* toolbar = addToolBar(QStringLiteral("Shipper"));
    toolbar->setObjectName(QStringLiteral("TBToolbarShipper"));
    toolbar->setMovable(false);
    auto* name = new QLabel(QStringLiteral("Shipper name:"));
    parts_.add(name, QStringLiteral("lblShipperName"));
    toolbar->addWidget(name);
    eshipperlookup_ = new ui::LookupCombo;
    parts_.add(eshipperlookup_, QStringLiteral("eshipperlookup"));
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

// ---------------------------------------------------------------- binding

void Tfmmain::setDataModule(TDM* dm) {
    dm_ = dm;
    dmAlive_ = dm;
    if (!dm_) return;
    dm_->setStatusView(this);
    reports_->setDataModule(dm_);
    orders_->setDataModule(dm_);
    setup_->setDataModule(dm_);
    print_->setDataModule(dm_);
    bindData();
    createBillLogic();
    labels_->setDataModule(dm_);
    displayApp_->setDataModule(dm_, selection_.get());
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
    billform::bind(dm, parts_);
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
    if (watched == parts_.widgets.value(QStringLiteral("lblPrintLabels"))) {
        if (event->type() == QEvent::MouseButtonPress) return true;
        if (event->type() == QEvent::MouseButtonRelease) {
            if (QAction* a = parts_.actions.value(QStringLiteral("PrintLabels1")); a && a->isEnabled()) a->trigger();
            return true;
        }
    }
    // "F6 - Load Bill" opens the loader, as F6 does where the item is shown.
    if (watched == parts_.widgets.value(QStringLiteral("lblLaunchLoadBill"))) {
        if (event->type() == QEvent::MouseButtonPress) return true;
        if (event->type() == QEvent::MouseButtonRelease) {
            if (QAction* a = parts_.actions.value(QStringLiteral("TBEditLoad")); a && a->isEnabled()) a->trigger();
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
    dm_->dbctrl.findKey({QString(common::kDefaultShipper)});
    loadSalesOrders_ = dm_->dbsys.asBool(common::sysflag::kOrderImport);
    for (const char* name : {"TBEditLoad", "TBEditLoadSep"})
        parts_.actions.value(QString::fromLatin1(name))->setVisible(loadSalesOrders_);
    parts_.widgets.value(QStringLiteral("lblLaunchLoadBill"))->setVisible(loadSalesOrders_);
    hideAlert();
    // The custom report program is looked for beside the running program and started from there,
    // never from the current directory or the search path.
    customReports_ = BillSelection::customReportsAvailable(reports_->customReportFolder());
    for (const char* name : {"mnuCustomReports", "mnuCustomReportsSep"})
        parts_.actions.value(QString::fromLatin1(name))->setVisible(customReports_);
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
    displayApp_->applyDisplay(display_);
    loadShipperName();
    selectShipperBills();
}

void Tfmmain::prcSetGridDisplay() {
    if (!dm_ || !dm_->dbctrl.isOpen()) return;
    display_ = DisplayModel::prcSetGridDisplay(displayInputs(), display_);
    displayApp_->applyDisplay(display_);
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
        parts_.grid->setFooterText(QStringLiteral("DQty"), QStringLiteral("0"));
        parts_.grid->setFooterText(QStringLiteral("DWeight"), QStringLiteral("0"));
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

// ---------------------------------------------------------------- status display

void Tfmmain::bolstatusok() {
    status_.entryEnabled = true;
    parts_.statusLock.setEnabled(true);
    // A printed bill that the system leaves open still cannot be batched.
    parts_.widgets.value(QStringLiteral("btnBatch"))->setEnabled(status_.batchEnabled);
}
void Tfmmain::bolstatusdisable() {
    status_.entryEnabled = false;
    parts_.statusLock.setEnabled(false);
}
void Tfmmain::setBatchEnabled(bool enabled) {
    status_.batchEnabled = enabled;
    parts_.widgets.value(QStringLiteral("btnBatch"))->setEnabled(enabled);
    parts_.actions.value(QStringLiteral("btnbatchmenuop"))->setEnabled(enabled);
}
void Tfmmain::setCodMarkVisible(bool visible) {
    status_.codVisible = visible;
    parts_.widgets.value(QStringLiteral("lblCOD"))->setVisible(visible);
}
void Tfmmain::setPrintedStatus(const QString& text, bool visible) {
    if (visible) status_.printedText = text;
    status_.printedVisible = visible;
    auto* label = static_cast<QLabel*>(parts_.widgets.value(QStringLiteral("lblprintedbol")));
    if (visible) label->setText(text);
    label->setVisible(visible);
}
void Tfmmain::setPlacardChecksShown(bool shown) {
    status_.placardChecksShown = shown;
    parts_.placardChecks.setVisible(shown);
    // The driver-supplied box belongs to the status lock too: a locked bill keeps it disabled.
    for (QWidget* w : parts_.placardChecks.widgets())
        w->setEnabled(shown && (status_.entryEnabled || !parts_.statusLock.contains(w)));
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
    // The order loader shows the same form modally and takes the bill it made.
    orderNumbers_ = std::make_unique<BillOrderNumbers>(*commands_, [this] {
        qint64 made = 0;
        const QMetaObject::Connection taken =
            connect(fmeBOLNo_, &TfmeBOLNo::billCreated, this, [&made](qint64 number) { made = number; });
        fmeBOLNo_->exec();
        disconnect(taken);
        return made;
    });
    orders_->setNumbers(orderNumbers_.get());

    // The footer follows the lines: a posted line, a row change in the grid, an editor left, and
    // every move to another bill.
    connect(&dm.dbbold, &tables::Dataset::afterPost, this, &Tfmmain::prcupdatefooter);
    connect(&dm.dbbolh, &tables::Dataset::afterScroll, this, &Tfmmain::prcupdatefooter);
    connect(parts_.grid, &ui::DbGrid::rowChanged, this, &Tfmmain::prcupdatefooter);
    connect(parts_.grid, &ui::DbGrid::recordDeleted, this, &Tfmmain::prcupdatefooter);
    connect(parts_.grid, &ui::DbGrid::editorClosed, this, [this](const QString& field) {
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
        parts_.grid->setFooterText(QStringLiteral("DQty"), f.DQty);
        parts_.grid->setFooterText(QStringLiteral("DQty2"), f.DQty2);
        parts_.grid->setFooterText(QStringLiteral("DWeight"), f.DWeight);
    } catch (const std::exception& e) {
        updatingFooter_ = false;
        showError(QString::fromUtf8(e.what()));
        return;
    }
    updatingFooter_ = false;
}

void Tfmmain::focusDate() {
    if (QWidget* w = parts_.widgets.value(QStringLiteral("eDate"))) w->setFocus();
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
    parts_.grid->sync();
}

void Tfmmain::focusControl(const QString& name) {
    if (QWidget* w = parts_.widgets.value(name)) w->setFocus();
}

bool Tfmmain::controlVisible(const QString& name) const {
    QWidget* w = parts_.widgets.value(name);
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
    parts_.grid->sync();
    prcupdatefooter();
}

// ---------------------------------------------------------------- the setup screens and commands not built yet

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

void Tfmmain::setSetupScreens(std::function<void()> showShipperSetup, std::function<void()> showOptions) {
    setup_->setScreens(std::move(showShipperSetup), std::move(showOptions), [this] { prcSetDisplay(); });
    if (QWidget* f4 = parts_.widgets.value(QStringLiteral("lblChangeShipper"))) {
        f4->setCursor(Qt::PointingHandCursor);
        f4->installEventFilter(new ClickFilter(f4, [this] { setup_->showShipperSetup(); }));
    }
}

void Tfmmain::connectEditionLabel() {
    QWidget* edition = parts_.widgets.value(QStringLiteral("lblmainedition"));
    edition->installEventFilter(new ClickFilter(edition, [this] {
        if (state_.UpdateAvailable)
            web_->openDownloadPage();
        else
            parts_.actions.value(QStringLiteral("About2"))->trigger();
    }));
}

void Tfmmain::showUpdateAvailable() {
    for (const char* name : {"mnuupdateavailable", "mnuupdateavailableSep"})
        parts_.actions.value(QString::fromLatin1(name))->setVisible(true);
    // The toolbar makes room for the item: the shipper look-up narrows and loses its caption.
    // A widget of a tool bar shows and hides through its action.
    QWidget* caption = parts_.widgets.value(QStringLiteral("lblShipperName"));
    if (auto* toolbar = findChild<QToolBar*>(QStringLiteral("TBToolbarShipper")))
        for (QAction* a : toolbar->actions())
            if (toolbar->widgetForAction(a) == caption) a->setVisible(false);
    eshipperlookup_->setFixedWidth(135);
    state_.UpdateAvailable = true;
    auto* edition = static_cast<QLabel*>(parts_.widgets.value(QStringLiteral("lblmainedition")));
    edition->setText(QStringLiteral("New Version Available"));
    edition->setToolTip(QStringLiteral("There is a New Version of this software available."));
    edition->setCursor(Qt::PointingHandCursor);
}

// ---------------------------------------------------------------- batch selection and shipper change

void Tfmmain::TBItem24Click() {
    if (!dm_ || !commands_) return;
    runCommand([this] {
        // The bill on the window is left: what was typed on it is posted first.
        for (tables::Dataset* ds : {&dm_->dbbold, &dm_->dbbolh}) ds->postPending();
        {
            Tfmbatchselect screen(*dm_, messages(), this);
            connect(&screen, &Tfmbatchselect::aboutRequested, parts_.actions.value(QStringLiteral("About2")),
                    &QAction::trigger);
            screen.exec();
        }
        // The window stands on the last bill, whose mark may have changed.
        dm_->dsbolhDataChange(QString());
        parts_.grid->sync();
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
            connect(&screen, &Tfmshpchg::aboutRequested, parts_.actions.value(QStringLiteral("About2")),
                    &QAction::trigger);
            screen.exec();
        }
        parts_.grid->sync();
        if (state_.CurrentShipperNo != before) emit shipperChanged();
    });
}

void Tfmmain::ModifyBOLDeclaredValues1Click() {
    if (!dm_ || !dm_->dbbolh.isOpen() || dm_->dbbolh.isEmpty()) return;
    // What was typed on the bill is stored first: the view's OK and Cancel are about its own two
    // fields only.
    if (!parts_.grid->commitEdit() || !postBillEdits()) return;
    TfmDeclaredValues view(*dm_, messages(), this);
    view.exec();
}

void Tfmmain::setShipperCaption(const QString& caption) {
    setWindowTitle(caption);
}

// ---------------------------------------------------------------- accessors

QWidget* Tfmmain::control(const QString& name) const {
    return parts_.widgets.value(name);
}
QAction* Tfmmain::menuItem(const QString& name) const {
    return parts_.actions.value(name);
}
ui::LookupCombo* Tfmmain::lookupCombo(const QString& name) const {
    return parts_.lookups.value(name);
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
            parts_.widgets.value(QStringLiteral("eShipperName"))->setFocus();
    }
    prcSetGridDisplay();
    // Asked now and answered later: the window does not wait for it.
    web_->checkForUpdate([this] { showUpdateAvailable(); });
    // The lines of the bill shown are read now rather than after the event: their row change
    // belongs to the start-up, which only shows the bill.
    parts_.grid->sync();
    startedUp_ = true;
}

void Tfmmain::closeEvent(QCloseEvent* event) {
    // Every way out (close box, Alt+F4, File > Exit, the Exit button) comes here. The text of an
    // open cell goes into its line first; a text the line cannot hold keeps the window open with
    // the text on screen and the reason shown.
    if (!parts_.grid->commitEdit()) {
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
    parts_.grid->sync();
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
                           parts_.grid,
                           parts_.gridColumns,
                           parts_.lookups,
                           controlMessages_,
                           [this](const QString& text) { showError(text); },
                           [this] { leaveDeletedBill(); },
                           [this] { return masterContext(); },
                           [this](const QString& control, bool on) { displayApp_->setPickListOn(control, on); }};
    lineEntry_ = std::make_unique<LineEntry>(*dm_, state_, *totals_, window);
}

// ---------------------------------------------------------------- printing the bill

void Tfmmain::setPrintSetup(Tfmprintsetup* dialog) {
    print_->setPrintSetup(dialog);
    displayApp_->applyReportElements(display_);
}

bool Tfmmain::postBillEdits() {
    if (!dm_) return true;
    for (tables::Dataset* ds : {&dm_->dbbolh, &dm_->dbbold}) {
        if (!ds->isOpen() || ds->state() == tables::Dataset::State::Browse) continue;
        try {
            ds->post();
        } catch (const std::exception& e) {
            billMessages_.show(ui::MessageType::Error, QString::fromUtf8(e.what()), ui::Button::Ok);
            return false;
        }
    }
    return true;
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

}  // namespace ladex

#include "moc_tfmmain.cpp"
