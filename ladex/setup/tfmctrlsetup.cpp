/*
 * Builds the shipper setup window, bound to the data module's shipper dataset: a two-column form
 * of fields declared as data, a read-only shipper grid with a navigator, a logo box with Load and
 * Delete actions, and a row of buttons. ShipperRules makes the decisions (numbering mode,
 * captions, number checks, delete, logo, bill-to copy), and the window shows their results.
 * Controls, labels and menu actions are kept in maps keyed by object name, which FormShow and the
 * commands look up, so a renamed declaration must be renamed in those lookups too. Each showing
 * recomputes visibility and captions, and FormClose runs at most once per showing.
 */
#include "ladex/setup/tfmctrlsetup.h"

#include "common/codes.h"
#include "common/labelstocks.h"
#include "ladex/setup/tfmdft3rd.h"
#include "ladex/startup/tdm.h"
#include "platform/system/settings.h"
#include "platform/ui/alertwindow.h"
#include "platform/ui/dbcheckbox.h"
#include "platform/ui/dbcombobox.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbimage.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/formbehaviour.h"
#include "platform/ui/gridcolumn.h"
#include "platform/ui/lookupcombo.h"
#include "platform/ui/messageservice.h"
#include "platform/ui/placementstore.h"
#include "platform/ui/menu.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QTableView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace ladex {

namespace {

// Whether the grid's filter row shows; false until written. It is read on each showing and written
// by the menu toggle.
const sys::Setting<bool> kFilterRowOn{"System/TurnonFilterRowonGrid1_Checked", false};
// The grid's saved column layout, written at each FormClose; an empty value leaves the grid's
// layout as it is.
const sys::Setting<QByteArray> kShipperGridLayout{"Shipper Grid/Shipper Grid Layout"};

// The grid height while expanded, and also used when the height at showing was not positive.
constexpr int kExpandedGridHeight = 600;

}  // namespace

// Built once on the first call and shared. The column value 0 or 1 picks the form's left or right
// pair of grid columns. A .dataset name binds the field to that dataset instead of the shipper
// record, resolved by the builder's callback in the constructor.
const QVector<ui::ControlDecl>& shipperControls() {
    using K = ui::ControlKind;
    // eHAZregNo has no caption here; FormShow sets its label and those of the emergency contact,
    // route and special instructions from the rules at each showing.
    static const QVector<ui::ControlDecl> controls{
        {.name = "eShipperNo",
         .field = "Cshpno",
         .caption = "Shipper #\nDo Not Change!",
         .hint = "This field contains the shipper number.  Do not Change this unless\nyou are creating a new "
                 "shipper.  Then enter a unique value here.",
         .upperCase = true},
        {.name = "eshipname", .field = "CoName", .caption = "Shipper:", .upperCase = true},
        {.name = "eshipaddress1", .field = "CoAdd1", .caption = "Address:", .upperCase = true},
        {.name = "eshipaddress2", .field = "CoAdd2", .upperCase = true},
        {.name = "eshipaddress3", .field = "CoAdd3", .upperCase = true},
        {.name = "eshipphone", .field = "CoPhone", .caption = "Phone/Fax:", .upperCase = true},
        {.name = "eshipfax", .field = "CoFax", .upperCase = true},
        {.name = "eshipemail", .field = "CoEmail", .caption = "E-mail:"},
        {.name = "eDftShipper",
         .kind = K::Check,
         .field = "CDftShipper",
         .caption = "Default Shipper:",
         .checked = "D",
         .unchecked = "X"},
        {.name = "eshiplastbol", .kind = K::WholeNumber, .field = "CNxtBolNo", .caption = "Last BOL#:"},
        {.name = "echeckModBOLNo",
         .kind = K::Check,
         .field = common::shipflag::kKeyedNumbers.data(),
         .caption = "Modifiable BOL#:"},
        {.name = "esyslastbol",
         .kind = K::WholeNumber,
         .field = "qsysbolno",
         .dataset = "dbsys",
         .caption = "Last BOL#:",
         .hint = "This is the Last BOL number.  This will automatically increment when a new Bill is created."},
        {.name = "echecksysModBOLNo",
         .kind = K::Check,
         .field = common::sysflag::kSystemKeyedNumbers.data(),
         .dataset = "dbsys",
         .caption = "Modifiable BOL#:",
         .hint = "This option will allow you to enter the BOL number manually."},
        {.name = "eshipnocopies",
         .kind = K::Spin,
         .field = "CNoCopies",
         .caption = "# of Copies:",
         .minimum = 1,
         .maximum = 6},
        {.name = "ecopycap1", .field = "Copy1Name", .caption = "Copy 1 Caption"},
        {.name = "ecopycap2", .field = "Copy2Name", .caption = "Copy 2 Cap:"},
        {.name = "ecopycap3", .field = "Copy3Name", .caption = "Copy 3 Cap:"},
        {.name = "ecopycap4", .field = "Copy4Name", .caption = "Copy 4 Cap:"},
        {.name = "ecopycap5", .field = "Copy5Name", .caption = "Copy 5 Cap:"},
        {.name = "ecopycap6", .field = "Copy6Name", .caption = "Copy 6 Cap:"},
        {.name = "eLabelType",
         .kind = K::CodedList,
         .field = "CShipLabelType",
         .caption = "Label Printer\n&& Type:",  // "&&": one "&" beside its buddy
         .codes =
             [] {
                 // The label stocks are read once, when the declarations are first built; each
                 // entry pairs the setup name shown with the stored code.
                 QVector<ui::CodedEntry> stocks;
                 for (const common::LabelStock& s : common::labelStocks())
                     stocks.push_back({s.setupName, s.code.data()});
                 return stocks;
             }(),
         .column = 1},
        {.name = "edftPrepaid",
         .kind = K::Combo,
         .field = "CDftPrepaid",
         .caption = "Dft. Prepaid\n/Coll/3rd:",
         .entries = {"PREPAID", "COLLECT", "3RD PARTY", "CANCELLED", "VOID", "PRPAID/ADD", "N/A"},
         .column = 1},
        {.name = "edftvalue", .field = "Cdclvalue", .caption = "Dft. Declared Value:", .column = 1},
        {.name = "edftvper", .field = "CdclPer", .caption = "Per:", .upperCase = true, .column = 1},
        {.name = "edftweightdesc",
         .kind = K::Combo,
         .field = "vweightdesc",
         .dataset = "dbDft",
         .caption = "Printed Weight Desc:",
         .entries = {"LBS", "KG", "GAL", ""},
         .column = 1},
        {.name = "eEmergencyContact", .field = "CEmergencyContact", .caption = "Emer. Contact:", .column = 1},
        {.name = "eEmergencyNumber", .field = "CEmergencyPhone", .caption = "Emergency #:", .column = 1},
        {.name = "eHAZregNo", .field = "CDOTHazmatRegNo", .maxLength = 35, .upperCase = true, .column = 1},
        {.name = "eDftMessage", .field = "CDftMessage", .caption = "Dft. Message:", .maxLength = 75, .column = 1},
        {.name = "edftBOLMsg", .field = "CdftBOLMessage", .caption = "Dft. BOL Msg:", .upperCase = true, .column = 1},
        {.name = "edftRoute", .field = "CdftRoute", .caption = "Dft. Route:", .upperCase = true, .column = 1},
        {.name = "edftspecinst",
         .kind = K::Lookup,
         .field = "CdftSpecInst",
         .caption = "Dft. Special Inst:",
         .maxLength = 100,
         .upperCase = true,
         .lookup = {.dataset = "dbSI",
                    .field = "SIDesc",
                    .columns = {{"SIDesc", 0, "Description"}, {"SICode", 0, "Code"}},
                    .userButton = true,
                    .dialogFromFirst = true},
         .column = 1},
        {.name = "edftCarrierName",
         .kind = K::Lookup,
         .field = "CdftCarrier",
         .caption = "Dft. Carrier:",
         .maxLength = 40,
         .upperCase = true,
         .lookup = {.dataset = "dbCarrier",
                    .field = "ACarrier",
                    .columns = {{"ACarrier", 0, "Carrier's Name"}},
                    .autoDropDown = true,
                    .dialogFromFirst = true},
         .column = 1},
        {.name = "edftsec7signame",
         .field = "CdftSec7SigName",
         .caption = "Default Section 7 Signature Name",
         .column = 1},
    };
    return controls;
}

// context.dm, state and messages are dereferenced here, and the rules keep references to them for
// the window's lifetime, so they must be non-null and outlive it.
Tfmctrlsetup::Tfmctrlsetup(const ShipperSetupContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window),
      context_(context),
      dm_(*context.dm),
      rules_(*context.dm, *context.state, *context.messages) {
    setObjectName(QStringLiteral("fmctrlsetup"));
    setWindowTitle(QStringLiteral("Control Setup/Shipper Selection"));

    // Every widget and layout is created with this window as its parent, so Qt deletes them with
    // it.
    auto* outer = new QVBoxLayout(this);
    auto* menus = new QMenuBar(this);
    outer->setMenuBar(menus);
    // The actions_ map passed here is where FormShow, ToggleFilterRow and the logo code later find
    // menu items by object name.
    ui::MenuBuilder(*this, actions_)
        .build(
            menus,
            {ui::submenu({}, QStringLiteral("&File"),
                         {ui::command(QStringLiteral("Close1"), QStringLiteral("&Close"), [this] { CloseCommand(); })}),
             ui::submenu(
                 {}, QStringLiteral("&Edit"),
                 {ui::command(QStringLiteral("SetupOptions1"), QStringLiteral("Setup Options"),
                              [this] {
                                  // Does nothing unless the context supplies the options screen;
                                  // the button further down behaves the same way.
                                  if (context_.showOptions) context_.showOptions();
                              }),
                  ui::command(QStringLiteral("DefaultBillTo1"),
                              QStringLiteral("Default - Send Freight Bill-to Address"), [this] { DefaultBillTo(); }),
                  ui::command(QStringLiteral("DeleteShipper1"), QStringLiteral("Delete Shipper"),
                              [this] { DeleteShipper(); }),
                  ui::command(QStringLiteral("TurnoffKeyFieldtoFix1"), QStringLiteral("Turn off Key Field to Fix"),
                              QKeySequence(Qt::CTRL | Qt::Key_K), [this] { TurnOffKeyField(); })
                      .keepingKeys(),
                  ui::command(QStringLiteral("ExpandShrinkGrid1"), QStringLiteral("Expand/Shrink Grid Display"),
                              QKeySequence(Qt::Key_F4), [this] { ExpandShrinkGrid(); }),
                  ui::command(QStringLiteral("TurnonFilterRowonGrid1"),
                              QStringLiteral("Turn On/Off Filter Row on Grid"), QKeySequence(Qt::CTRL | Qt::Key_F),
                              [this] { ToggleFilterRow(); })
                      .withCheck(),
                  ui::command(QStringLiteral("ClearFilter1"), QStringLiteral("Clear Filter"),
                              QKeySequence(Qt::Key_Escape), [this] { ClearFilter(); })}),
             ui::helpMenu(context_.help, context_.about)});

    auto* body = new QHBoxLayout;
    outer->addLayout(body);
    auto* form = new QGridLayout;
    // Columns 1 and 3 hold the boxes and take the spare width; columns 0 and 2 hold the labels.
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
    // The first column of boxes holds the shipper's whole name (40 characters).
    form->setColumnMinimumWidth(1, std::max(220, fontMetrics().horizontalAdvance(QString(40, QLatin1Char('X')))));
    form->setColumnMinimumWidth(3, 220);
    body->addLayout(form, 3);
    // Maps each .dataset name used in shipperControls to the data module's dataset; any other name
    // gives nullptr.
    ui::FormBuilder builder(this, &dm_.dbctrl, [this](QLatin1StringView name) -> tables::Dataset* {
        if (name == QLatin1StringView("dbsys")) return &dm_.dbsys;
        if (name == QLatin1StringView("dbDft")) return &dm_.dbDft;
        if (name == QLatin1StringView("dbSI")) return &dm_.dbSI;
        if (name == QLatin1StringView("dbCarrier")) return &dm_.dbCarrier;
        return nullptr;
    });
    // The lookup's user button, declared on the special-instructions control, opens the
    // special-instruction codes master screen when the context supplies one.
    builder.setUserButton([this](const ui::ControlDecl&) {
        if (context_.showMaster) context_.showMaster(QStringLiteral("TfmSIcodes"));
    });
    // Each column of rows fills from the top.
    int rows[2] = {0, 0};
    for (const ui::ControlDecl& c : shipperControls()) {
        QWidget* w = builder.build(c);
        QLabel* label = builder.label(c, w);
        // Labels are keyed by their control's object name, so FormShow finds a caption label under
        // its box's name, such as eEmergencyContact.
        labels_.insert(w->objectName(), label);
        // A declaration in column 0 goes to grid columns 0 and 1, one in column 1 to grid columns
        // 2 and 3; rows[] keeps a separate next row for each side.
        const int column = 2 * c.column;
        form->addWidget(label, rows[c.column], column);
        form->addWidget(w, rows[c.column], column + 1);
        ++rows[c.column];
    }
    // Taken once every declared control is built; the logo and the buttons are added to this map
    // further down.
    controls_ = builder.controls();

    auto* right = new QVBoxLayout;
    body->addLayout(right, 2);
    grid_ = new ui::DbGrid(this);
    grid_->setObjectName(QStringLiteral("grdShippers"));
    grid_->setDataset(&dm_.dbctrl);
    grid_->setColumns({ui::GridColumn::text(QStringLiteral("CoName"), 0, QStringLiteral("Shipper Name")),
                       ui::GridColumn::text(QStringLiteral("CoAdd1"), 0, QStringLiteral("Address")),
                       ui::GridColumn::text(QStringLiteral("Cshpno"), 0, QStringLiteral("Ship#"))});
    // Read-only, so records are changed only through the form's boxes.
    grid_->setReadOnly(true);
    // Activating a row closes the form through the same number checks as the Close command.
    connect(grid_, &ui::DbGrid::activated, this, &Tfmctrlsetup::CloseCommand);
    // Keys typed in the grid's view reach eventFilter, which searches by shipper name.
    grid_->view()->installEventFilter(this);
    right->addWidget(grid_, 1);
    navigator_ = new ui::DbNavigator(this);
    navigator_->setObjectName(QStringLiteral("wwDBNavigator1"));
    navigator_->setDataset(&dm_.dbctrl);
    using B = ui::DbNavigator::Button;
    // There is no Delete or Cancel button; a shipper is deleted only through the Delete Shipper
    // command.
    navigator_->setVisibleButtons({B::First, B::Prior, B::Next, B::Last, B::Insert, B::Edit, B::Post});
    connect(navigator_, &ui::DbNavigator::clicked, this, [this](B b) {
        // After an insert, focus goes to the shipper name box.
        if (b == B::Insert) controls_.value(QStringLiteral("eshipname"))->setFocus();
    });
    right->addWidget(navigator_);

    auto* logoRow = new QHBoxLayout;
    right->addLayout(logoRow);
    auto* logoLabel = new QLabel(QStringLiteral("Logo:"), this);
    logoLabel->setObjectName(QStringLiteral("lblLogo"));
    labels_.insert(QStringLiteral("lblLogo"), logoLabel);
    logoRow->addWidget(logoLabel);
    logo_ = new ui::DbImage(this);
    logo_->setObjectName(QStringLiteral("eShipLogo"));
    logo_->setDataField(&dm_.dbctrl, QStringLiteral("CoLogo"));
    logo_->setMinimumSize(180, 90);
    logo_->setFrameShape(QFrame::Box);
    // A right-click lists the Load and Delete actions added below, as the help label beside the
    // logo says.
    logo_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* load = new QAction(QStringLiteral("Load"), logo_);
    load->setObjectName(QStringLiteral("LoadLogo1"));
    connect(load, &QAction::triggered, this, &Tfmctrlsetup::LoadLogo);
    auto* remove = new QAction(QStringLiteral("Delete"), logo_);
    remove->setObjectName(QStringLiteral("DeleteLogo1"));
    connect(remove, &QAction::triggered, this, &Tfmctrlsetup::DeleteLogo);
    logo_->addAction(load);
    logo_->addAction(remove);
    // Registered by object name like the menu items, and the logo box joins controls_ as well.
    actions_.insert(load->objectName(), load);
    actions_.insert(remove->objectName(), remove);
    controls_.insert(logo_->objectName(), logo_);
    logoRow->addWidget(logo_, 1);
    auto* logoHelp = new QLabel(QStringLiteral("Right Click \non Logo area \nto Load or \nDelete a Logo"), this);
    logoHelp->setObjectName(QStringLiteral("lblLogoHelp"));
    labels_.insert(logoHelp->objectName(), logoHelp);
    logoRow->addWidget(logoHelp);

    auto* buttons = new QHBoxLayout;
    outer->addLayout(buttons);
    // Each button is also registered in controls_ under its object name, where CloseCommand and
    // DeleteShipper look controls up.
    auto button = [this, buttons](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        controls_.insert(b->objectName(), b);
        buttons->addWidget(b);
        return b;
    };
    QPushButton* billTo = button("btnDftBillTo", QStringLiteral("Default Bill-To Address:"));
    billTo->setToolTip(QStringLiteral("Click here to set Default Bill-to Address for all BOL's"));
    connect(billTo, &QPushButton::clicked, this, &Tfmctrlsetup::DefaultBillTo);
    buttons->addStretch(1);
    connect(button("btnOptions", QStringLiteral("Setup Options")), &QPushButton::clicked, this, [this] {
        if (context_.showOptions) context_.showOptions();
    });
    connect(button("btnClose", QStringLiteral("Close")), &QPushButton::clicked, this, &Tfmctrlsetup::CloseCommand);

    // Enter moves focus to the next control, and the focused control is coloured; setRed uses a
    // style sheet so that this colour does not hide the red mark.
    ui::FormBehaviour::enterMovesFocus(this);
    ui::FormBehaviour::focusColourForm(this);
    ui::FormBehaviour::setMessageService(this, context_.messages);
    // Window position and size are stored and restored under "Ctrl".
    ui::PlacementStore::attach(this, QStringLiteral("Ctrl"));
    // However the shipper is posted (Close, the navigator, a move in the grid), it cannot take
    // another shipper's number.
    connect(&dm_.dbctrl, &tables::Dataset::beforePost, this, [this] { rules_.checkNumberBeforePost(); });
}

Tfmctrlsetup::~Tfmctrlsetup() = default;

// The base handler runs first, then FormShow resets the per-showing state, so each reopening
// starts fresh.
void Tfmctrlsetup::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

void Tfmctrlsetup::FormShow() {
    // The height at showing is what Expand/Shrink returns to. If it is not positive,
    // ExpandShrinkGrid uses 600 both ways.
    shownGridHeight_ = grid_->height();
    expanded_ = false;
    // Cleared so that the first close of this showing runs FormClose.
    closedOnce_ = false;
    // Exactly one counter and check pair is visible and enabled: the system pair when numbering is
    // system-wide, the shipper pair otherwise, each with its label.
    const bool systemWide = rules_.systemWideNumbering();
    for (const char* n : {"esyslastbol", "echecksysModBOLNo"}) {
        controls_.value(QString::fromLatin1(n))->setVisible(systemWide);
        controls_.value(QString::fromLatin1(n))->setEnabled(systemWide);
        labels_.value(QString::fromLatin1(n))->setVisible(systemWide);
    }
    for (const char* n : {"eshiplastbol", "echeckModBOLNo"}) {
        controls_.value(QString::fromLatin1(n))->setVisible(!systemWide);
        controls_.value(QString::fromLatin1(n))->setEnabled(!systemWide);
        labels_.value(QString::fromLatin1(n))->setVisible(!systemWide);
    }
    const bool logoShown = rules_.logoShown();
    logo_->setVisible(logoShown);
    labels_.value(QStringLiteral("lblLogo"))->setVisible(logoShown);
    labels_.value(QStringLiteral("lblLogoHelp"))->setVisible(logoShown);
    // Only true is ever passed from here, and only when the context supplies the report callback.
    if (rules_.proBarCodes() && context_.applyReportBarCodes) context_.applyReportBarCodes(true);
    labels_.value(QStringLiteral("eEmergencyContact"))->setText(rules_.emergencyCaption());
    labels_.value(QStringLiteral("edftRoute"))->setText(rules_.routeCaption());
    labels_.value(QStringLiteral("edftspecinst"))->setText(rules_.specInstCaption());
    labels_.value(QStringLiteral("eHAZregNo"))->setText(rules_.hazRegCaption());
    // The check mark, the filter row and the Clear Filter item all follow the stored setting.
    const bool filterOn = kFilterRowOn.get();
    actions_.value(QStringLiteral("TurnonFilterRowonGrid1"))->setChecked(filterOn);
    grid_->setFilterRowVisible(filterOn);
    actions_.value(QStringLiteral("ClearFilter1"))->setVisible(filterOn);
    const QByteArray layout = kShipperGridLayout.get();
    if (!layout.isEmpty()) grid_->restoreLayoutState(layout);
}

// Printable keys typed in the grid build typedName_, which is searched after each change, and
// those keys do not reach the grid. Leaving the grid starts the text over. For example, typing
// "AC" searches "A" and then "AC", and a Backspace searches "A" again.
bool Tfmctrlsetup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_->view()) {
        if (event->type() == QEvent::FocusOut) typedName_.clear();
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const QString text = key->text();
            // A Backspace with nothing typed falls to the last branch and reaches the grid.
            if (key->key() == Qt::Key_Backspace && !typedName_.isEmpty()) {
                typedName_.chop(1);
            } else if (!text.isEmpty() && text.at(0).isPrint() && !(key->modifiers() & Qt::ControlModifier)) {
                typedName_ += text;
            } else {
                return QWidget::eventFilter(watched, event);
            }
            // Still searched when a Backspace empties the text; searchName then returns false
            // without moving.
            searchName(typedName_);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool Tfmctrlsetup::searchName(const QString& typed) {
    if (typed.isEmpty() || !dm_.dbctrl.isOpen()) return false;
    // Pending shipper edits are posted before moving; a refused post leaves the grid where it is.
    if (!rules_.postShipper()) return false;
    return dm_.dbctrl.locate({QStringLiteral("CoName")}, {typed}, true, true);
}

void Tfmctrlsetup::setRed(QWidget* w, bool red) {
    // A style sheet, so that the focus colour the form gives its focused control does not cover it.
    w->setStyleSheet(red ? QStringLiteral("QLineEdit { background: red; }") : QString());
}

// The red mark is cleared first, so a corrected number loses it. On success the rules rerun the
// main window's display for this shipper, then the window closes.
void Tfmctrlsetup::CloseCommand() {
    QWidget* number = controls_.value(QStringLiteral("eShipperNo"));
    setRed(number, false);
    const bool ok = rules_.close([this] {
        if (context_.prcSetDisplay) context_.prcSetDisplay();
    });
    if (!ok) {
        // The message box handed the activation back elsewhere: the form comes back to the front.
        raise();
        activateWindow();
        // A refused number is marked; a post the table refused leaves the field as it is.
        if (rules_.numberProblem() != ShipperRules::NumberProblem::None) {
            number->setFocus();
            setRed(number, true);
        }
        return;
    }
    // close() raises closeEvent, which runs FormClose.
    close();
}

// FormClose runs before the base handler, for every close of the window.
void Tfmctrlsetup::closeEvent(QCloseEvent* event) {
    FormClose();
    QWidget::closeEvent(event);
}

void Tfmctrlsetup::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
}

void Tfmctrlsetup::FormClose() {
    // Runs once per showing; FormShow clears the guard.
    if (closedOnce_) return;
    closedOnce_ = true;
    // The main window's delete command takes its caption and enabled state from this shipper's
    // delete-disabled flag.
    if (context_.setDeleteCommand && dm_.dbctrl.isOpen()) {
        const ShipperRules::DeleteCommand c =
            ShipperRules::deleteCommand(dm_.dbctrl.asString(common::shipflag::kDeleteDisabled));
        context_.setDeleteCommand(c.caption, c.enabled);
    }
    // Shrinks an expanded grid first; otherwise its 600-pixel fixed height would stay and the next
    // FormShow would take it as the normal height.
    if (expanded_) ExpandShrinkGrid();
    kShipperGridLayout.set(grid_->layoutState());
}

void Tfmctrlsetup::DeleteShipper() {
    // Made on first use and then reused, with this window as its parent.
    if (!alert_) alert_ = new ui::AlertWindow(this);
    rules_.deleteShipper({}, [this] {
        // processEvents lets the alert paint before the delete blocks the event loop.
        alert_->showMessage(ShipperRules::kDeleting, 15000);
        QApplication::processEvents();
    });
    // Hidden whether the delete ran, failed or was declined.
    alert_->hide();
    if (QWidget* name = controls_.value(QStringLiteral("eshipname"))) name->setFocus();
}

void Tfmctrlsetup::DefaultBillTo() {
    Tfmdft3rd::showModal(
        {.dm = &dm_, .state = context_.state, .messages = context_.messages, .showMaster = context_.showMaster}, this);
    // Whatever the bill-to form left pending on the shipper is posted on its return; postShipper
    // shows any failure.
    rules_.postShipper();
}

void Tfmctrlsetup::TurnOffKeyField() {
    keyField_.clear();
    context_.messages->show(ui::MessageType::Warning, ShipperRules::kKeyFieldOff, ui::Button::Ok);
}

void Tfmctrlsetup::ExpandShrinkGrid() {
    expanded_ = !expanded_;
    // Between the height the grid had when the form was shown and 600 pixels.
    grid_->setFixedHeight(expanded_ || shownGridHeight_ <= 0 ? kExpandedGridHeight : shownGridHeight_);
}

void Tfmctrlsetup::ToggleFilterRow() {
    QAction* item = actions_.value(QStringLiteral("TurnonFilterRowonGrid1"));
    // For a checkable action the check state has already flipped when it triggers; the filter row,
    // the Clear Filter item and the setting follow it.
    const bool on = item->isChecked();
    grid_->setFilterRowVisible(on);
    actions_.value(QStringLiteral("ClearFilter1"))->setVisible(on);
    kFilterRowOn.set(on);
}

void Tfmctrlsetup::ClearFilter() {
    grid_->clearFilters();
}

// A chooser from the context replaces the file dialog. The dialog lists .bmp files, but loadLogo
// takes any picture QImage reads, and an empty path from a cancelled choice changes nothing.
void Tfmctrlsetup::LoadLogo() {
    QString path;
    if (context_.chooseLogoFile)
        path = context_.chooseLogoFile();
    else
        path = QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("Bitmaps (*.bmp)"));
    if (!path.isEmpty()) rules_.loadLogo(path);
}

void Tfmctrlsetup::DeleteLogo() {
    // Empty bytes through setLogo store a null logo.
    rules_.deleteLogo();
}

}  // namespace ladex

#include "moc_tfmctrlsetup.cpp"
