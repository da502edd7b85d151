/*
 * Edits the log-in users in the data module's `dbflpw` dataset through a form, a read-only grid
 * and a navigator. The name and "per" fields are bound through `FormBuilder`. The level and
 * default-shipper lists are written into the record by hand, and the password box is passed to
 * `UserRules`, which checks names and hashes the password before each post. `loadRecord` copies
 * the record back into the two lists whenever the dataset scrolls, changes or returns to browse,
 * and `loading_` keeps those updates from being written back. On the first showing the control
 * table is opened shared and the shipper list is loaded; leaving the screen always posts or
 * cancels the pending edit first.
 */
#include "ladex/setup/tfmusers.h"

#include "ladex/masterdata/masterrules.h"

#include "ladex/startup/tdm.h"
#include "platform/tables/tableerror.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/formbehaviour.h"
#include "platform/ui/messageservice.h"
#include "platform/ui/placementstore.h"
#include "platform/ui/menu.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace ladex {

const QString Tfmusers::kControlFileError = QStringLiteral("Error opening Control File - Contact Support");
const QString Tfmusers::kShipperQueryError = QStringLiteral("Error opening Shipper Query File");

namespace {

// The screen's entry controls, declared once. The level and the default shipper are lists whose
// choice the screen writes; the password box is write-only.
const QVector<ui::ControlDecl>& entries() {
    using K = ui::ControlKind;
    // Built once and shared by every instance of the screen.
    static const QVector<ui::ControlDecl> list = {
        {.name = "eUserName", .field = "uname", .caption = "User Name:"},
        {.name = "epassword", .kind = K::Password, .caption = "Password:"},
        {.name = "eaccesslevel",
         .kind = K::Choice,
         .caption = "Access Level: (A=Admin, U=User, L=Limited,  V=View Only)"},
        {.name = "edftShipper", .kind = K::Choice, .caption = "Default Shipper Selection:"},
        {.name = "edftshipperper", .field = "USHIPPERPER", .caption = "Dft Shipper Per  Name:", .upperCase = true},
    };
    return list;
}

// The shipper look-up's columns over the shipper query: the key first.
struct ShipperColumn {
    const char* field;
    const char* title;
};
// Column 0 is the key: the chosen shipper's number is read from it, and the stored number is
// matched against it.
constexpr ShipperColumn kShipperColumns[] = {
    {.field = "Cshpno", .title = "Ship#"},
    {.field = "CoName", .title = "Shipper Name"},
    {.field = "CoAdd1", .title = "Address 1"},
};

}  // namespace

Tfmusers::Tfmusers(const UsersContext& context, QWidget* parent)
    : QDialog(parent), context_(context), dm_(*context.dm), rules_(context.dm->dbflpw) {
    setObjectName(QStringLiteral("fmusers"));
    setWindowTitle(QStringLiteral("Maintain Users "));
    // `showModal` creates the screen on the stack, so it must not delete itself on close.
    setAttribute(Qt::WA_DeleteOnClose, false);
    tables::Dataset& users = dm_.dbflpw;

    auto* outer = new QVBoxLayout(this);
    auto* menus = new QMenuBar(this);
    outer->setMenuBar(menus);
    ui::MenuBuilder(*this, actions_)
        .build(menus,
               {ui::submenu({}, QStringLiteral("&File"),
                            {ui::command(QStringLiteral("Close1"), QStringLiteral("&Close"), [this] { close(); })}),
                ui::submenu({}, QStringLiteral("&Edit"),
                            {ui::command(QStringLiteral("NewUser1"), QStringLiteral("New User"),
                                         QKeySequence(Qt::CTRL | Qt::Key_N), [this] { NewUser(); }),
                             ui::command(QStringLiteral("DeleteUser1"), QStringLiteral("Delete User"),
                                         QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { DeleteUser(); }),
                             ui::command(QStringLiteral("ShowPasswords1"), QStringLiteral("Show Passwords"),
                                         QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V), [this] { ShowPasswords(); })}),
                ui::helpMenu(context_.help, context_.about)});

    auto* body = new QHBoxLayout;
    outer->addLayout(body);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    body->addLayout(form, 3);
    ui::FormBuilder builder(this, &users);
    builder.addRows(form, entries());
    controls_ = builder.controls();
    // The casts rely on `FormBuilder` having made a `DbEdit` for a plain field, a line edit for
    // `K::Password` and a combo box for `K::Choice`.
    eUserName_ = static_cast<ui::DbEdit*>(controls_.value(QStringLiteral("eUserName")));

    // Write-only: starts empty, never shows or reads back the stored hash.
    epassword_ = static_cast<QLineEdit*>(controls_.value(QStringLiteral("epassword")));
    // `textEdited` fires only for user typing, so the `clear()` in `loadRecord` does not send an
    // empty password to the rules.
    connect(epassword_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (loading_) return;
        try {
            rules_.setTypedPassword(text);
        } catch (const std::exception& e) {
            // The record could not be edited: nothing typed is kept, and the edit shows so.
            epassword_->clear();
            context_.messages->show(ui::MessageType::Error, QString::fromUtf8(e.what()), ui::Button::Ok);
        }
    });

    eaccesslevel_ = static_cast<QComboBox*>(controls_.value(QStringLiteral("eaccesslevel")));
    eaccesslevel_->addItems(UserRules::levelEntries());
    // `activated` fires only on a user's choice, not on `setCurrentIndex`. The chosen entry is cut
    // to its letter, so "L - Limited User" stores "L".
    connect(eaccesslevel_, &QComboBox::activated, this, [this](int index) {
        if (loading_) return;
        tables::Dataset& ds = dm_.dbflpw;
        try {
            if (!ds.isEditing()) ds.edit();
            ds.setValue(QStringLiteral("ulvl"), UserRules::levelCode(eaccesslevel_->itemText(index)));
        } catch (const std::exception& e) {
            context_.messages->show(ui::MessageType::Error, QString::fromUtf8(e.what()), ui::Button::Ok);
            // After a refused edit, reloading puts the list back on the stored level.
            loadRecord();
        }
    });

    edftShipper_ = static_cast<QComboBox*>(controls_.value(QStringLiteral("edftShipper")));
    shippers_ = new QStandardItemModel(0, int(std::size(kShipperColumns)), this);
    for (int i = 0; i < int(std::size(kShipperColumns)); ++i)
        shippers_->setHeaderData(i, Qt::Horizontal, QString::fromLatin1(kShipperColumns[i].title));
    // The drop-down shows all three shipper columns, while the closed box shows model column 0,
    // the ship number.
    auto* view = new QTreeView(edftShipper_);
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    view->setAllColumnsShowFocus(true);
    view->header()->setStretchLastSection(true);
    edftShipper_->setModel(shippers_);
    edftShipper_->setView(view);
    view->setMinimumWidth(420);
    connect(edftShipper_, &QComboBox::activated, this, [this](int index) {
        if (loading_) return;
        tables::Dataset& ds = dm_.dbflpw;
        try {
            if (!ds.isEditing()) ds.edit();
            // The key column of the chosen row is stored, not the visible name.
            ds.setValue(QStringLiteral("udftshipper"), shippers_->item(index, 0)->text());
        } catch (const std::exception& e) {
            context_.messages->show(ui::MessageType::Error, QString::fromUtf8(e.what()), ui::Button::Ok);
            loadRecord();
        }
    });

    grid_ = new ui::DbGrid(this);
    grid_->setObjectName(QStringLiteral("cxgrdUsers"));
    grid_->setDataset(&users);
    struct Column {
        const char* field;
        const char* title;
        int width;  // characters
    };
    for (const Column& c : {Column{.field = "uname", .title = "Name", .width = 18},
                            Column{.field = "ulvl", .title = "Level", .width = 5}}) {
        ui::GridColumn column;
        column.field = QString::fromLatin1(c.field);
        column.title = QString::fromLatin1(c.title);
        column.width = c.width;
        grid_->addColumn(column);
    }
    // Records are edited only through the form; the grid is for finding and moving between
    // records.
    grid_->setReadOnly(true);
    grid_->setFilterRowVisible(true);
    // The grid, the navigator and the Close button are added to the same name table as the form
    // controls, so `control()` finds them too.
    controls_.insert(grid_->objectName(), grid_);
    body->addWidget(grid_, 2);

    auto* bottom = new QHBoxLayout;
    outer->addLayout(bottom);
    navigator_ = new ui::DbNavigator(this);
    navigator_->setObjectName(QStringLiteral("wwDBNavigator1"));
    navigator_->setDataset(&users);
    using B = ui::DbNavigator::Button;
    navigator_->setVisibleButtons({B::First, B::Prior, B::Next, B::Last, B::Insert, B::Delete, B::Post});
    navigator_->setConfirmDelete([this] { return MasterRules::confirmDelete(*context_.messages); });
    // Every navigator button, including insert and post, ends with the cursor in the name box.
    connect(navigator_, &ui::DbNavigator::clicked, this, [this] { focusUserName(); });
    controls_.insert(navigator_->objectName(), navigator_);
    bottom->addWidget(navigator_);
    bottom->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    controls_.insert(close->objectName(), close);
    bottom->addWidget(close);

    // The rules check the name and write the hash before each post of the users, and drop a
    // typed password once the record is posted or its edit cancelled.
    connect(&users, &tables::Dataset::afterScroll, this, [this] { loadRecord(); });
    // The field name is ignored: any change reloads both lists.
    connect(&users, &tables::Dataset::dataChange, this, [this](const QString&) { loadRecord(); });
    connect(&users, &tables::Dataset::stateChange, this, [this] {
        // Reloading only on the return to browse shows the values a post wrote or a cancel
        // restored.
        if (dm_.dbflpw.state() == tables::Dataset::State::Browse) loadRecord();
    });

    ui::FormBehaviour::enterMovesFocus(this);
    ui::FormBehaviour::setMessageService(this, context_.messages);
    resize(860, 420);
    ui::PlacementStore::attach(this, QStringLiteral("Users"));
}

Tfmusers::~Tfmusers() = default;

void Tfmusers::showModal(const UsersContext& context, QWidget* parent) {
    // `first()` is called only on an open table. The screen lives on the stack, so it is destroyed
    // when `exec()` returns.
    if (context.dm->dbflpw.isOpen()) context.dm->dbflpw.first();
    Tfmusers screen(context, parent);
    screen.exec();
}

bool Tfmusers::openShipperTables() {
    tables::Dataset& ctrl = dm_.dbctrl;
    try {
        // A control table held exclusively is reopened shared; a closed one is opened shared; one
        // already open shared is left as it is.
        if (ctrl.isOpen() && ctrl.exclusive()) {
            ctrl.close();
            ctrl.setExclusive(false);
            ctrl.open();
        } else if (!ctrl.isOpen()) {
            ctrl.setExclusive(false);
            ctrl.open();
        }
    } catch (const std::exception&) {
        // Any failure stops here with a message, and `showEvent` then rejects the screen.
        context_.messages->show(ui::MessageType::Information, kControlFileError, ui::Button::Ok);
        return false;
    }
    try {
        if (!dm_.qryCtrl.isOpen()) dm_.qryCtrl.open();
    } catch (const std::exception&) {
        context_.messages->show(ui::MessageType::Information, kShipperQueryError, ui::Button::Ok);
        return false;
    }
    loadShipperList();
    return true;
}

void Tfmusers::loadShipperList() {
    shippers_->removeRows(0, shippers_->rowCount());
    tables::Query& q = dm_.qryCtrl;
    // Stops when `first()` or `next()` reports no record, or at end of file.
    for (bool more = q.first(); more && !q.eof(); more = q.next()) {
        QList<QStandardItem*> row;
        for (const ShipperColumn& c : kShipperColumns)
            row << new QStandardItem(q.asString(QString::fromLatin1(c.field)));
        shippers_->appendRow(row);
    }
}

void Tfmusers::loadRecord() {
    // Skipped while a load is running and once closing has begun; otherwise dataset signals during
    // teardown would touch the controls.
    if (loading_ || closing_) return;
    loading_ = true;
    const tables::Dataset& ds = dm_.dbflpw;
    // A zero bookmark counts as no current record. A record being inserted is still read, through
    // `isEditing()`.
    const bool has = ds.isOpen() && ds.bookmark() != 0;
    const QString level = has || ds.isEditing() ? ds.asString(QStringLiteral("ulvl")) : QString();
    // A stored "L" maps to "L - Limited User", which is index 2. An empty or unknown code maps to
    // an empty entry, which gives index -1, a blank list.
    eaccesslevel_->setCurrentIndex(int(UserRules::levelEntries().indexOf(UserRules::levelEntry(level))));
    const QString shipper = has || ds.isEditing() ? ds.asString(QStringLiteral("udftshipper")) : QString();
    int row = -1;
    for (int i = 0; i < shippers_->rowCount(); ++i)
        if (shippers_->item(i, 0)->text() == shipper) row = i;
    edftShipper_->setCurrentIndex(row);
    // A password typed but not yet posted stays in the box through reloads caused by its own edit.
    if (!rules_.hasTypedPassword()) epassword_->clear();
    loading_ = false;
}

void Tfmusers::focusUserName() {
    eUserName_->setFocus();
}

void Tfmusers::NewUser() {
    focusUserName();
    // The name box takes focus both before and after the insert, so the new record opens ready for
    // its name.
    navigator_->run(ui::DbNavigator::Button::Insert);
    focusUserName();
}

void Tfmusers::DeleteUser() {
    tables::Dataset& ds = dm_.dbflpw;
    // Nothing happens on a closed or empty table.
    if (!ds.isOpen() || ds.isEmpty()) return;
    MasterRules::deleteRecord(ds, *context_.messages);
}

void Tfmusers::ShowPasswords() {
    // Only what is being typed: the stored value is a hash and never shown.
    epassword_->setEchoMode(QLineEdit::Normal);
}

void Tfmusers::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // `showEvent` runs again after a minimise and restore; the tables are opened only on the first
    // showing.
    if (opened_) return;
    opened_ = true;
    if (!openShipperTables()) {
        // The reject is queued so that it runs after the show completes, not inside `showEvent`;
        // it then passes through `done`.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    // Loaded after the shipper list, so the stored shipper can be found in it.
    loadRecord();
    focusUserName();
}

bool Tfmusers::postPending() {
    tables::Dataset& ds = dm_.dbflpw;
    if (!ds.isEditing()) return true;
    try {
        // A new record nobody typed into is not written, as a move would drop it.
        if (ds.modified())
            ds.post();
        else
            ds.cancel();
        // A post or a cancel both leave the dataset out of edit, so the screen may close.
        return true;
    } catch (const std::exception& e) {
        context_.messages->show(ui::MessageType::Error, QString::fromUtf8(e.what()), ui::Button::Ok);
        return false;
    }
}

void Tfmusers::done(int result) {
    // Every way out posts a pending edit of the users. When the table refuses it, the message is
    // shown and the screen stays open with the record in edit, so the user can correct it.
    if (eUserName_->hasFocus()) eUserName_->clearFocus();
    // A refused post keeps the screen open, whether it was leaving by Close, Escape or a reject.
    if (!postPending()) {
        focusUserName();
        return;
    }
    // Set before the query closes and the dialog ends, so later dataset signals do not reload the
    // controls.
    closing_ = true;
    dm_.qryCtrl.close();
    QDialog::done(result);
}

}  // namespace ladex

#include "moc_tfmusers.cpp"
