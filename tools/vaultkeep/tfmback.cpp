/*
 * Builds vaultkeep's window and runs its backups and restores. The constructor lays out the menu,
 * the white labels, the archive entry with a browse action, a hidden progress bar and the Backup,
 * Restore and Exit buttons. On first show, FormShow reads the data folder and the remembered
 * settings and asks screenFor which commands and which archive name to offer. Backup and Restore
 * call backupFolder or restoreFolder on the GUI thread, report progress through setProgress with
 * immediate repaints, and set completed_ on success. Exit writes the remembered archive and dialog
 * folder only when completed_ is set.
 */
#include "tfmback.h"

#include "vaultarchive.h"

#include "common/datafolder.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menu.h"
#include "platform/ui/messageservice.h"
#include "tools/common/toolform.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QVBoxLayout>

namespace vaultkeep {

namespace {
// The size the window opens at, before it is centred.
constexpr int kDesignedWidth = 560;
constexpr int kDesignedHeight = 420;
// Shown both when databaseInUse refuses before a restore and when a restore throws an InUse error.
constexpr const char* kInUse = "ERROR - Database is currently in use!  Please try again later.";

// Only the name, the hint and the width are used, and they configure a plain QLineEdit; the width
// is counted in average characters, so 60 gives 60 times the font's average character width.
const ui::ControlDecl kFileField{.name = "efilelocation",
                                 .hint =
                                     "Click on the folder icon to the right to select the folder location to be "
                                     "used.",
                                 .width = 60};
// Built by index below: 0 Backup, 1 Restore, 2 Exit.
const QVector<ui::ControlDecl> kButtons{
    {.name = "Button1", .kind = ui::ControlKind::Button, .caption = "Backup", .hint = "Backup the selected data files"},
    {.name = "btnRestore",
     .kind = ui::ControlKind::Button,
     .caption = "Restore",
     .hint = "Restore the selected data files"},
    {.name = "btnClose", .kind = ui::ControlKind::Button, .caption = "Exit"},
};

QLabel* whiteLabel(const QString& text, const QString& name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setStyleSheet(QStringLiteral("color: white;"));
    return label;
}
}  // namespace

TfmBack::TfmBack(ui::MessageService& messages, Mode mode, const QDate& today, QWidget* parent)
    : QMainWindow(parent), messages_(messages), mode_(mode), today_(today) {
    setObjectName(QStringLiteral("fmBack"));
    setWindowTitle(QStringLiteral("Varnel Data System Backup/Restore"));

    // FormShow looks these items up in menuItems by name: "BackupArchivefiles1",
    // "RestoreSavedfiles1" and the separator as "RestoreSavedfiles1Sep". A rename here must be
    // made there too.
    ui::MenuBuilder menus(*this, menuItems, ui::MenuBuilder::Keys::MenuBar);
    menus.build(
        menuBar(),
        {ui::submenu(QStringLiteral("File1"), QStringLiteral("&File"),
                     {ui::command(QStringLiteral("BackupArchivefiles1"), QStringLiteral("&Backup/Archive files"),
                                  [this] { Button1Click(); }),
                      ui::separator(QStringLiteral("RestoreSavedfiles1")),
                      ui::command(QStringLiteral("RestoreSavedfiles1"), QStringLiteral("&Restore Saved files"),
                                  [this] { btnRestoreClick(); }),
                      ui::separator(QStringLiteral("Exit1")),
                      ui::command(QStringLiteral("Exit1"), QStringLiteral("E&xit"), [this] { btnCloseClick(); })}),
         ui::helpMenu([this] { Help2Click(); }, [this] { About1Click(); })});

    auto* central = new QWidget(this);
    auto* box = new QVBoxLayout(central);
    box->setContentsMargins(24, 16, 24, 16);
    box->setSpacing(8);
    lblInstructions = whiteLabel({}, QStringLiteral("lblInstructions"), central);
    box->addWidget(lblInstructions);
    auto* warning =
        whiteLabel(QStringLiteral("Main Application cannot be running to process."), QStringLiteral("Label3"), central);
    QFont bold = warning->font();
    bold.setBold(true);
    warning->setFont(bold);
    box->addWidget(warning);
    box->addSpacing(6);
    box->addWidget(
        whiteLabel(QStringLiteral("Location of database to be saved or restored."), QStringLiteral("Label1"), central));
    // Styled as a white box: it shows the data folder read in FormShow, which the user cannot
    // edit.
    lblpathfrom = new QLabel(central);
    lblpathfrom->setObjectName(QStringLiteral("lblpathfrom"));
    lblpathfrom->setStyleSheet(QStringLiteral("background: white; color: black; padding: 3px;"));
    box->addWidget(lblpathfrom);
    lblfileandpath = whiteLabel({}, QStringLiteral("lblfileandpath"), central);
    box->addWidget(lblfileandpath);

    // The archive's name is no field of a table: a plain edit, which keeps what the user typed when
    // the focus leaves it (the builder's edits show their field again then).
    efilelocation = new QLineEdit(central);
    efilelocation->setObjectName(QLatin1String(kFileField.name));
    efilelocation->setToolTip(QLatin1String(kFileField.hint));
    efilelocation->setMinimumWidth(efilelocation->fontMetrics().averageCharWidth() * kFileField.width);
    browse = efilelocation->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    browse->setToolTip(efilelocation->toolTip());
    box->addWidget(efilelocation);
    lblMessage = whiteLabel(QStringLiteral("Click on the Folder Button to select the file location"),
                            QStringLiteral("lblMessage"), central);
    box->addWidget(lblMessage);

    // The bar and the progress text stay hidden until a backup or restore starts.
    ProgressBar1 = new QProgressBar(central);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setVisible(false);
    box->addWidget(ProgressBar1);
    lblProgress = whiteLabel({}, QStringLiteral("lblProgress"), central);
    lblProgress->setWordWrap(true);
    lblProgress->setVisible(false);
    box->addWidget(lblProgress);
    box->addStretch(1);

    // The buttons are built with the window as parent, then moved into the central widget so they
    // can sit in its button row.
    ui::FormBuilder builder(this, nullptr);
    Button1 = static_cast<QPushButton*>(builder.build(kButtons[0]));
    btnRestore = static_cast<QPushButton*>(builder.build(kButtons[1]));
    btnClose = static_cast<QPushButton*>(builder.build(kButtons[2]));
    for (QPushButton* b : {Button1, btnRestore, btnClose}) {
        b->setParent(central);
        b->setMinimumWidth(96);
    }
    box->addLayout(tools::centredButtonRow({Button1, btnRestore, btnClose}));
    setCentralWidget(central);

    connect(Button1, &QPushButton::clicked, this, &TfmBack::Button1Click);
    connect(btnRestore, &QPushButton::clicked, this, &TfmBack::btnRestoreClick);
    connect(btnClose, &QPushButton::clicked, this, &TfmBack::btnCloseClick);
    connect(browse, &QAction::triggered, this, &TfmBack::chooseArchive);

    // A save-mode dialog, so a name that does not exist yet can be entered for a backup. The
    // default suffix adds ".zip" to a name typed without one. A cancel returns an empty string,
    // which efilelocationDialogExit ignores.
    askArchiveName = [this](const QString& title, const QString& start) {
        QFileDialog dialog(this, title, start, QStringLiteral("Zip archives (*.zip)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("zip"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                       : QString();
    };

    resize(kDesignedWidth, kDesignedHeight);
    tools::centreOnScreen(*this);
}

void TfmBack::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TfmBack::paintEvent(QPaintEvent* event) {
    tools::paintShade(*this);
    QMainWindow::paintEvent(event);
}

void TfmBack::FormShow() {
    // dataFolder_ is read here and is the folder both Backup and Restore use.
    dataFolder_ = common::kDataFolder.get();
    lblpathfrom->setText(dataFolder_);
    dialogFolder_ = kDialogFolder.get();
    const Screen s = screenFor(mode_, kLastFolderUsed.get(), kLastBackupFile.get(), today_);
    lblInstructions->setText(s.instructions);
    lblfileandpath->setText(s.fileLabel);
    efilelocation->setText(s.archive);
    Button1->setVisible(s.backup);
    // The menu commands are hidden together with their buttons, so a mode offers the same commands
    // in both places.
    menuItems.value(QStringLiteral("BackupArchivefiles1"))->setVisible(s.backup);
    btnRestore->setVisible(s.restore);
    menuItems.value(QStringLiteral("RestoreSavedfiles1"))->setVisible(s.restore);
    // The separator between the two commands goes with either of them.
    menuItems.value(QStringLiteral("RestoreSavedfiles1Sep"))->setVisible(s.backup && s.restore);
}

void TfmBack::chooseArchive() {
    // Starts in the last chosen folder, or else in the folder of the current entry: "/bak/x.zip"
    // starts the dialog in "/bak".
    const QString start = dialogFolder_.isEmpty() ? QFileInfo(efilelocation->text()).path() : dialogFolder_;
    efilelocationDialogExit(askArchiveName(QString::fromLatin1(kDialogTitle), start));
}

void TfmBack::efilelocationDialogExit(const QString& chosen) {
    if (chosen.isEmpty()) return;
    efilelocation->setText(chosen);
    // The chosen file's folder becomes the next start folder, and Exit saves it after a finished
    // run.
    dialogFolder_ = QFileInfo(chosen).path();
}

void TfmBack::setProgress(int percent) {
    ProgressBar1->setValue(percent);
    // The work runs on the GUI thread without returning to the event loop, so the bar is repainted
    // at once rather than waiting for a paint event.
    ProgressBar1->repaint();
}

// Re-enables all three buttons and moves the focus to Exit, whose handler then saves the
// remembered settings.
void TfmBack::finishRun(const QString& text) {
    setProgress(100);
    for (QPushButton* b : {Button1, btnRestore, btnClose}) b->setEnabled(true);
    lblProgress->setText(text);
    btnClose->setFocus();
}

void TfmBack::Button1Click() {
    for (QPushButton* b : {Button1, btnRestore, btnClose}) b->setEnabled(false);
    ProgressBar1->setVisible(true);
    setProgress(1);
    lblProgress->setText(QStringLiteral("   Processing Request"));
    lblProgress->setVisible(true);
    lblMessage->setVisible(true);
    // Falls back to the documents folder, so Exit has a folder to save even when the dialog was
    // never used.
    if (dialogFolder_.isEmpty()) dialogFolder_ = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    efilelocation->setVisible(true);
    efilelocation->setEnabled(true);
    efilelocation->setFocus();
    lblProgress->repaint();
    try {
        // The entry's text, whether typed or chosen, is the archive written. A failure restores
        // the buttons, hides the progress, and leaves completed_ as it was.
        backupFolder(dataFolder_, efilelocation->text(), [this](int p) { setProgress(p); });
    } catch (const ArchiveError& e) {
        messages_.show(ui::MessageType::Error, e.text(), ui::Button::Ok);
        for (QPushButton* b : {Button1, btnRestore, btnClose}) b->setEnabled(true);
        ProgressBar1->setVisible(false);
        lblProgress->setVisible(false);
        return;
    }
    completed_ = true;
    finishRun(QStringLiteral("Backup Completed - Click Exit"));
}

void TfmBack::btnRestoreClick() {
    // Nothing changes unless the user answers Yes.
    if (messages_.show(ui::MessageType::Confirmation,
                       QStringLiteral("Are you Sure you want to restore the database files?"),
                       ui::Button::Yes | ui::Button::No) != ui::Button::Yes)
        return;
    const QString archive = efilelocation->text();
    // Checked before any widget changes, so a refusal leaves the form as it was.
    if (databaseInUse(dataFolder_, archive)) {
        messages_.show(ui::MessageType::Error, QString::fromLatin1(kInUse), ui::Button::Ok);
        return;
    }
    for (QPushButton* b : {Button1, btnRestore, btnClose}) b->setEnabled(false);
    ProgressBar1->setVisible(true);
    setProgress(1);
    lblProgress->setText(QStringLiteral("   Processing Request"));
    lblProgress->setVisible(true);
    lblProgress->repaint();
    auto stop = [this] {
        ProgressBar1->setVisible(false);
        lblProgress->setVisible(false);
        for (QPushButton* b : {Button1, btnRestore, btnClose}) b->setEnabled(true);
    };
    // A missing archive also clears completed_, so Exit will not remember this name.
    if (!QFileInfo(archive).isFile()) {
        messages_.show(ui::MessageType::Error, QStringLiteral("Selected backup file does not exist.  Try again."),
                       ui::Button::Ok);
        stop();
        completed_ = false;
        return;
    }
    RestoreResult result;
    try {
        result = restoreFolder(dataFolder_, archive, [this](int p) { setProgress(p); });
    } catch (const ArchiveError& e) {
        // An InUse error gets the same text as the earlier check; any other error is shown with an
        // "Exception: " prefix.
        messages_.show(ui::MessageType::Error,
                       e.kind() == ArchiveError::Kind::InUse ? QString::fromLatin1(kInUse)
                                                             : QStringLiteral("Exception: ") + e.text(),
                       ui::Button::Ok);
        stop();
        return;
    }
    completed_ = true;
    QString text = QStringLiteral("Restore Completed - Click Exit");
    // Files that restoreFolder skipped are listed: skipped "a.txt" and "b.ini" add "\nNot restored
    // (not table files): a.txt, b.ini".
    if (!result.skipped.isEmpty())
        text += QStringLiteral("\nNot restored (not table files): ") + result.skipped.join(QStringLiteral(", "));
    finishRun(text);
}

void TfmBack::btnCloseClick() {
    // Only after a finished backup or restore are the archive's folder and name and the dialog
    // folder saved. The saved folder sets the next default name and allows the unattended "AB"
    // run.
    if (completed_) {
        rememberArchive(efilelocation->text());
        kDialogFolder.set(dialogFolder_);
    }
    close();
}

void TfmBack::Help2Click() {
    tools::inform(messages_,
                  "Sorry, there is no Help file associated with this application.  Please \n"
                  "check the Main applications help file for assistance.");
}

void TfmBack::About1Click() {
    messages_.show(
        ui::MessageType::Information,
        QStringLiteral("Varnel Bill of Lading Database Backup - Version ") + QStringLiteral(VAULTKEEP_VERSION),
        ui::Button::Ok);
}

}  // namespace vaultkeep

#include "moc_tfmback.cpp"
