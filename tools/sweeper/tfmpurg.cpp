/*
 * Builds the purge window from a menu, three group boxes and a progress area, and routes every
 * button and menu item to one handler each. Each command handler hands its command to PurgeRules
 * through runCommand, and Cancel and Close end the program through finish(). The first show reads
 * the data folder setting and lets PurgeRules open the tables and choose the dates. Three flags
 * carry the state: shown_ keeps FormShow to the first show, running_ blocks other commands and
 * closing while one runs, and finished_ blocks every command once the form is ending.
 */
#include "tfmpurg.h"

#include "common/datafolder.h"
#include "platform/system/settings.h"
#include "platform/ui/dbdateedit.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menu.h"
#include "tools/common/toolform.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace sweeper {

namespace {

using K = ui::ControlKind;

// The form's controls, declared once.
const ui::ControlDecl kFrom{
    .name = "eDateFrom", .kind = K::Date, .caption = "From", .hint = "The first date of the bills to purge."};
const ui::ControlDecl kTo{
    .name = "eDateTo", .kind = K::Date, .caption = "To", .hint = "The last date of the bills to purge."};
// Restore has a button but no menu item, while the non-dated purge has only a menu item and no
// button.
const ui::ControlDecl kPermanent{.name = "Button1",
                                 .kind = K::Button,
                                 .caption = "Permanent",
                                 .hint = "Remove the bills of the date range for good."};
const ui::ControlDecl kTemporary{.name = "btnTempPurge",
                                 .kind = K::Button,
                                 .caption = "Temporary",
                                 .hint = "Move the bills of the date range into the archive."};
const ui::ControlDecl kRestore{
    .name = "btnrestore", .kind = K::Button, .caption = "Restore", .hint = "Move every archived bill back."};
const ui::ControlDecl kCancel{
    .name = "btnClose", .kind = K::Button, .caption = "Cancel", .hint = "Close this program."};

// Bold is set on a copy of the label's font, which then has to be set back on the label.
QLabel* textLabel(const QString& text, const QString& name, QWidget* parent, bool bold = false) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    return label;
}

}  // namespace

TfmPurg::TfmPurg(sys::Settings& settings, ui::MessageService& messages, sys::Launcher& launcher, QWidget* parent)
    : QMainWindow(parent), settings_(settings), rules_(messages, launcher) {
    setObjectName(QStringLiteral("fmPurg"));
    setWindowTitle(QString::fromLatin1(text::kFormCaption));

    // items_ receives the menu actions by object name. setCommandsEnabled looks them up there by
    // these same names, so the two lists must match. Close runs the same handler as Cancel.
    ui::MenuBuilder(*this, items_)
        .build(
            menuBar(),
            {ui::submenu(
                 {}, QStringLiteral("&File"),
                 {ui::command(QStringLiteral("Close1"), QStringLiteral("&Close"), [this] { btnCloseClick(); })}),
             ui::submenu({}, QStringLiteral("&Edit"),
                         {ui::command(QStringLiteral("PermanentPurge1"), QStringLiteral("Permanent Purge"),
                                      [this] { Button1Click(); }),
                          ui::separator(QStringLiteral("TemporaryPurge1")),
                          ui::command(QStringLiteral("TemporaryPurge1"), QStringLiteral("Temporary Purge"),
                                      [this] { btnTempPurgeClick(); }),
                          ui::separator(QStringLiteral("PurgeNonDatedBOLsPermanent1")),
                          ui::command(QStringLiteral("PurgeNonDatedBOLsPermanent1"),
                                      QStringLiteral("Purge Non-Dated BOL's - Permanent"),
                                      [this] { PurgeNonDatedBOLsPermanent1Click(); })}),
             ui::submenu({}, QStringLiteral("&Help"),
                         {ui::command(QStringLiteral("Help2"), QStringLiteral("&Help"), [this] { Help2Click(); })})});

    auto* central = new QWidget(this);
    ui::FormBuilder builder(central, nullptr);
    // The casts rely on build() returning a widget of the declared kind: Date for the two dates
    // and Button for the four buttons.
    eDateFrom = static_cast<ui::DbDateEdit*>(builder.build(kFrom));
    eDateTo = static_cast<ui::DbDateEdit*>(builder.build(kTo));
    Button1 = static_cast<QPushButton*>(builder.build(kPermanent));
    btnTempPurge = static_cast<QPushButton*>(builder.build(kTemporary));
    btnrestore = static_cast<QPushButton*>(builder.build(kRestore));
    btnClose = static_cast<QPushButton*>(builder.build(kCancel));
    // The builder's controls are copied first, because keep() adds to controls_ and an assignment
    // after it would drop what it added.
    controls_ = builder.controls();
    auto keep = [this](QWidget* w) {
        controls_.insert(w->objectName(), w);
        return w;
    };

    auto* box = new QVBoxLayout(central);
    box->setContentsMargins(20, 12, 20, 12);
    box->setSpacing(8);

    auto* range = new QGroupBox(QStringLiteral("Select the Date Range to Purge BOL records"), central);
    range->setObjectName(QStringLiteral("grpRange"));
    auto* dates = new QHBoxLayout(range);
    dates->addWidget(keep(builder.label(kFrom, eDateFrom)));
    dates->addWidget(eDateFrom);
    dates->addSpacing(24);
    dates->addWidget(keep(builder.label(kTo, eDateTo)));
    dates->addWidget(eDateTo);
    dates->addStretch(1);
    // Each date field is at least as wide as the text "00/00/00000" in its own font, plus 40
    // pixels.
    for (ui::DbDateEdit* d : {eDateFrom, eDateTo})
        d->setMinimumWidth(d->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 40);
    box->addWidget(range);

    auto* options = new QGroupBox(QStringLiteral("Purge Options - Select Permanent or Temporary"), central);
    options->setObjectName(QStringLiteral("grpOptions"));
    auto* grid = new QGridLayout(options);
    grid->addWidget(keep(textLabel(QStringLiteral("If you select Permanent, then these records\n"
                                                  "will be removed and cannot be restored."),
                                   QStringLiteral("lblPermanent"), options)),
                    0, 0);
    grid->addWidget(Button1, 0, 1);
    grid->addWidget(keep(textLabel(QStringLiteral("Temporary selection removes the records, \n"
                                                  "but can later be restored into the database."),
                                   QStringLiteral("lblTemporary"), options)),
                    1, 0);
    grid->addWidget(btnTempPurge, 1, 1);
    grid->setColumnStretch(0, 1);
    box->addWidget(options);

    auto* restore = new QGroupBox(QStringLiteral("Restore Temporarily Purged Records"), central);
    restore->setObjectName(QStringLiteral("grpRestore"));
    auto* restoreRow = new QGridLayout(restore);
    restoreRow->addWidget(keep(textLabel(QStringLiteral("If you select this option, all previously \n"
                                                        "Temporarily Purged records will be restored."),
                                         QStringLiteral("lblRestore"), restore)),
                          0, 0);
    restoreRow->addWidget(btnrestore, 0, 1);
    restoreRow->setColumnStretch(0, 1);
    box->addWidget(restore);

    // The range 0 to 100 matches the percents PurgeRules hands to setProgress. The bar and its
    // caption stay hidden until a command shows them.
    ProgressBar1 = new QProgressBar(central);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setVisible(false);
    keep(ProgressBar1);
    box->addWidget(ProgressBar1);
    lblprogress = textLabel(QStringLiteral("Percent of file Purged"), QStringLiteral("lblprogress"), central, true);
    lblprogress->setAlignment(Qt::AlignCenter);
    lblprogress->setVisible(false);
    keep(lblprogress);
    box->addWidget(lblprogress);
    box->addStretch(1);
    box->addLayout(tools::centredButtonRow({btnClose}));
    // Filled with the folder on the first show, and selectable so the path can be copied.
    lbldatalocation = textLabel(QString(), QStringLiteral("lbldatalocation"), central);
    lbldatalocation->setTextInteractionFlags(Qt::TextSelectableByMouse);
    keep(lbldatalocation);
    box->addWidget(lbldatalocation);
    setCentralWidget(central);

    // The non-dated purge and Help have no button and are reached only through the menu.
    connect(Button1, &QPushButton::clicked, this, &TfmPurg::Button1Click);
    connect(btnTempPurge, &QPushButton::clicked, this, &TfmPurg::btnTempPurgeClick);
    connect(btnrestore, &QPushButton::clicked, this, &TfmPurg::btnrestoreClick);
    connect(btnClose, &QPushButton::clicked, this, &TfmPurg::btnCloseClick);

    resize(520, 460);
    tools::centreOnScreen(*this);
}

TfmPurg::~TfmPurg() = default;

// The tables are opened on the first show only, so hiding and showing the window again does not
// open them a second time.
void TfmPurg::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TfmPurg::closeEvent(QCloseEvent* event) {
    // A command under way finishes first; the window stays until it has.
    if (running_) {
        event->ignore();
        return;
    }
    // Any other close, including the window's own close button, only closes the tables. Unlike
    // Cancel, it asks no question and starts nothing.
    rules_.purge().close();
    event->accept();
}

void TfmPurg::FormShow() {
    // The folder comes from the data folder setting, trimmed by formShow() before it is shown in
    // lbldatalocation.
    const PurgeRules::Shown shown = rules_.formShow(settings_.string(common::kDataFolder.key()));
    eDateFrom->chooseDate(shown.from);
    eDateTo->chooseDate(shown.to);
    lbldatalocation->setText(QDir::toNativeSeparators(shown.folder));
    setCommandsEnabled(shown.commandsEnabled);
    eDateTo->setFocus();
}

void TfmPurg::setCommandsEnabled(bool on) {
    // Cancel and the Close item are left alone, so the program can still be closed when the tables
    // could not be opened. A menu item missing from items_ is skipped.
    for (QPushButton* b : {Button1, btnTempPurge, btnrestore}) b->setEnabled(on);
    for (const char* item : {"PermanentPurge1", "TemporaryPurge1", "PurgeNonDatedBOLsPermanent1"})
        if (QAction* a = items_.value(QLatin1String(item))) a->setEnabled(on);
}

void TfmPurg::runCommand(Command command) {
    // A click while a command runs, or any click after the form has begun to end, does nothing.
    if (running_ || finished_) return;
    running_ = true;
    setCommandsEnabled(false);
    // Cancel is disabled as well, so the form offers no way to end the work halfway.
    btnClose->setEnabled(false);
    PurgeRules::View view;
    view.showProgress = [this](const QString& caption) {
        lblprogress->setText(caption);
        lblprogress->setVisible(true);
        ProgressBar1->setValue(0);
        ProgressBar1->setVisible(true);
        // processEvents repaints the caption and bar while the work runs on this thread, but
        // leaves clicks and keys unhandled, so no other command starts meanwhile.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    view.setProgress = [this](int percent) {
        ProgressBar1->setValue(percent);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    view.hideProgress = [this] {
        ProgressBar1->setVisible(false);
        lblprogress->setVisible(false);
    };
    // The dates are read from the fields as they stand when the command is chosen.
    const bool ended = rules_.run(command, eDateFrom->date(), eDateTo->date(), view);
    // running_ is cleared before close() below, because closeEvent ignores every close while it is
    // set.
    running_ = false;
    btnClose->setEnabled(true);
    // True means PurgeRules has already run finish(). False leaves the form open, with the
    // commands enabled only if the tables are still open.
    if (ended) {
        finished_ = true;
        close();
    } else {
        setCommandsEnabled(rules_.commandsEnabled());
    }
}

void TfmPurg::Button1Click() {
    runCommand(Command::Permanent);
}

void TfmPurg::btnTempPurgeClick() {
    runCommand(Command::Temporary);
}

void TfmPurg::btnrestoreClick() {
    runCommand(Command::Restore);
}

void TfmPurg::PurgeNonDatedBOLsPermanent1Click() {
    runCommand(Command::NonDated);
}

// finished_ is set before finish(), so clicks during its question do nothing. close() then finds
// running_ false and is accepted.
void TfmPurg::btnCloseClick() {
    if (running_ || finished_) return;
    finished_ = true;
    rules_.finish();
    close();
}

void TfmPurg::Help2Click() {
    rules_.help();
}

}  // namespace sweeper

#include "moc_tfmpurg.cpp"
