/*
 * Builds uncpoint's single window and routes its buttons, menu commands and the edit's trailing
 * folder button to WorkstationLocation, which holds the remembered folder and the manual-entry
 * state. On the first show, FormShow loads the stored folder into the read-only, disabled edit.
 * Set Location asks the folder dialog for a folder and shows the verdict of choose in the white
 * label. The manual-entry command unlocks the edit. Exit hands the edit's text to store and closes
 * the window only when it was stored. Closing by the close box or by Exit saves only the window's
 * placement.
 */
#include "tfmmain.h"

#include "platform/system/settings.h"
#include "platform/ui/folderdialog.h"
#include "platform/ui/messageservice.h"
#include "platform/ui/placementstore.h"
#include "tools/common/toolform.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace uncpoint {

namespace {
// The size the window gets before it is centred; a stored placement restored afterwards can move
// it and change its width.
constexpr int kDesignedWidth = 560;
constexpr int kDesignedHeight = 330;

// The window's Left, Top and Width, kept in a group of the tool's own.
ui::PlacementKeys placementKeys() {
    // No height key is given, so the stored placement carries position and width only.
    return {.left = QStringLiteral("Left"),
            .top = QStringLiteral("Top"),
            .width = QStringLiteral("Width"),
            .group = QString::fromLatin1(Tfmmain::kPlacementGroup),
            .framePosition = true};
}
}  // namespace

// location_ gets the same settings and message service; settings_ and folders_ are held by
// reference, so both must outlive the window.
Tfmmain::Tfmmain(sys::Settings& settings, ui::MessageService& messages, ui::FolderDialog& folders, QWidget* parent)
    : QMainWindow(parent), settings_(settings), folders_(folders), location_(settings, messages) {
    setObjectName(QStringLiteral("fmmain"));
    setWindowTitle(QStringLiteral("Set Workstation Configuration for Halvex Software"));

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    SettheDatabaseLocation1 = file->addAction(QStringLiteral("&Set the Database Location"));
    SettheDatabaseLocation1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    Exit1 = file->addAction(QStringLiteral("E&xit"));
    Exit1->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    // The caption comes from the same constant that store's warning names, so the menu and the
    // message keep the same wording.
    ManuallykeyintheUNCpath1 = edit->addAction(QLatin1Char('&') + QLatin1String(kManualEntryCaption));
    ManuallykeyintheUNCpath1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));

    auto* central = new QWidget(this);
    central->setAutoFillBackground(false);
    auto* box = new QVBoxLayout(central);
    box->setContentsMargins(24, 16, 24, 16);
    box->setSpacing(10);

    Label2 = new QLabel(QStringLiteral("Currently Stored Database Location:"), central);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    Label2->setStyleSheet(QStringLiteral("color: white;"));
    box->addWidget(Label2);

    ladex = new QLineEdit(central);
    ladex->setObjectName(QStringLiteral("ladex"));
    // The folder button inside the edit reopens the folder dialog; it stays hidden until manual
    // entry starts.
    browseButton = ladex->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    browseButton->setToolTip(QStringLiteral("Select the folder"));
    browseButton->setVisible(false);
    // Until manual entry starts, the edit only displays; its text is still what Exit stores.
    ladex->setReadOnly(true);
    ladex->setEnabled(false);
    box->addWidget(ladex);

    Label1 = new QLabel(
        QStringLiteral("Click on the Set Location button below to select the location of the Varnel Bill of Lading "
                       "Software database files.  This needs to be done once on each workstation to set up the "
                       "system to correctly locate the system files. If the files do not exist in the selected "
                       "folder, you can set the location and they will be built when you run the BOL software."),
        central);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setStyleSheet(QStringLiteral("color: white;"));
    box->addWidget(Label1);

    // This label carries both the success text and the failures; it stays hidden until showError
    // first fills it.
    lblerror = new QLabel(central);
    lblerror->setObjectName(QStringLiteral("lblerror"));
    lblerror->setAlignment(Qt::AlignCenter);
    lblerror->setWordWrap(true);
    lblerror->setAutoFillBackground(true);
    lblerror->setStyleSheet(QStringLiteral("background: white; color: black; padding: 4px;"));
    lblerror->setVisible(false);
    box->addWidget(lblerror);
    box->addStretch(1);

    btnSet = tools::formButton(QLatin1String(kSetLocationCaption), QStringLiteral("btnSet"), central);
    btnSet->setToolTip(QStringLiteral("This option will set the location of the data files."));
    btnExit = tools::formButton(QStringLiteral("Exit"), QStringLiteral("btnExit"), central);
    btnExit->setToolTip(QStringLiteral("Click to Exit and store the location."));
    box->addLayout(tools::centredButtonRow({btnSet, btnExit}));
    setCentralWidget(central);

    // Set Location runs alike from the button, the File menu command and, on the next line, the
    // edit's folder button.
    tools::runFrom(this, &Tfmmain::btnSetClick, btnSet, SettheDatabaseLocation1);
    connect(browseButton, &QAction::triggered, this, &Tfmmain::btnSetClick);
    tools::runFrom(this, &Tfmmain::btnExitClick, btnExit, Exit1);
    connect(ManuallykeyintheUNCpath1, &QAction::triggered, this, &Tfmmain::ManuallykeyintheUNCpath1Click);

    // Order matters: size, then centre, then restore, so a stored placement overrides the centred
    // position.
    resize(kDesignedWidth, kDesignedHeight);
    tools::centreOnScreen(*this);
    restorePlacement();
}

void Tfmmain::restorePlacement() {
    ui::PlacementStore::restore(this, placementKeys());
}

void Tfmmain::savePlacement() {
    ui::PlacementStore::save(this, placementKeys());
}

void Tfmmain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // shown_ makes FormShow run on the first show only; later show events leave the edit as the
    // user left it.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void Tfmmain::closeEvent(QCloseEvent* event) {
    // The close box stores no location; only the window's own placement.
    savePlacement();
    // The close is always accepted here; whether a location was stored was already decided in
    // btnExitClick.
    event->accept();
}

void Tfmmain::paintEvent(QPaintEvent* event) {
    // The shade is painted before the base class paints, so the base class draws over it.
    tools::paintShade(*this);
    QMainWindow::paintEvent(event);
}

void Tfmmain::showError(const QString& text) {
    lblerror->setText(text);
    lblerror->setVisible(true);
}

void Tfmmain::FormShow() {
    // load also turns manual entry off, so this resets both the edit and the location's state to
    // the locked display of the stored value.
    const QString stored = location_.load();
    dialogStart_ = stored;
    ladex->setText(stored);
    ladex->setReadOnly(true);
    ladex->setEnabled(false);
    browseButton->setVisible(false);
}

void Tfmmain::btnSetClick() {
    // The dialog opens on the remembered folder, which is the stored one or the last folder that
    // choose found to hold the control table.
    dialogStart_ = location_.remembered();
    lblerror->clear();
    lblerror->setVisible(false);
    // With nothing remembered yet, the dialog opens on the user's home folder; a cancelled dialog
    // still tests the remembered folder.
    QString folder = folders_.chooseFolder(QString(), QString::fromLatin1(kDialogTitle),
                                           dialogStart_.isEmpty() ? QDir::homePath() : dialogStart_);
    if (folder.isEmpty()) folder = dialogStart_;
    const WorkstationLocation::Choice choice = location_.choose(folder);
    // The edit shows the chosen folder even when it lacks the control table; with manual entry
    // off, store does not test it again, so Exit would store it as shown.
    ladex->setText(choice.folder);
    showError(choice.message);
}

void Tfmmain::ManuallykeyintheUNCpath1Click() {
    // Manual entry stays on until load runs again; while it is on, Exit asks before storing a
    // folder without the control table.
    location_.startManualEntry();
    browseButton->setVisible(true);
    ladex->setEnabled(true);
    ladex->setReadOnly(false);
    ladex->setFocus();
}

void Tfmmain::btnExitClick() {
    QString label;
    // store fills label only when manual entry is on and the folder lacks the control table; a
    // relative path or a failed write gets its own message box and leaves label empty.
    const bool stored = location_.store(ladex->text(), &label);
    // When the user agrees to use such a folder anyway, stored is true and the label is still set,
    // so it is shown just before the window closes.
    if (!label.isEmpty()) showError(label);
    if (stored) close();
}

}  // namespace uncpoint

#include "moc_tfmmain.cpp"
