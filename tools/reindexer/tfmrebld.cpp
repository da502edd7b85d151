/*
 * Builds the reindexer window and drives one rebuild from it. The Re-Build button and the File
 * menu command are both wired to Button1Click. It checks the folder, runs IndexRebuild on a worker
 * thread while a local event loop keeps the window responsive, and then shows either completion or
 * the stopping message. running_ guards against a second start and against closing while the
 * worker is busy. Progress positions reach the bar as queued calls on the window's thread.
 */
#include "tfmrebld.h"

#include "indexrebuild.h"

#include "common/datafolder.h"
#include "platform/system/settings.h"
#include "platform/ui/folderdialog.h"
#include "platform/ui/messageservice.h"
#include "tools/common/toolform.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QThread>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace reindexer {

namespace {
// Text on the form is white over the shade that paintEvent draws.
QLabel* whiteLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: white;"));
    return label;
}
}  // namespace

Tfmrebld::Tfmrebld(sys::Settings& settings, ui::MessageService& messages, ui::FolderDialog& folders, QWidget* parent)
    : QMainWindow(parent), settings_(settings), messages_(messages), folders_(folders) {
    setObjectName(QStringLiteral("fmrebld"));
    setWindowTitle(QStringLiteral("Varnel BOL Index File Re-Build"));

    // The menu's command and exit actions are kept so they can be enabled and disabled together
    // with the buttons.
    const tools::FileMenu file = tools::addFileMenu(*this, QStringLiteral("&Re-Build Indexes"));
    ReBuildIndexes1 = file.command;
    Exit1 = file.exit;
    const tools::HelpMenu help = tools::addHelpMenu(*this);
    Help2 = help.help;
    About1 = help.about;

    auto* central = new QWidget(this);
    auto* box = new QVBoxLayout(central);
    box->setContentsMargins(24, 16, 24, 16);
    box->setSpacing(8);

    box->addWidget(whiteLabel(QStringLiteral("If you receive a Corrupt Index message, you need to run this program\n"
                                             "Make sure you select the location of your files. Then click on the \n"
                                             "Re-Build button to perform an Index file rebuild.  This can be caused \n"
                                             "by losing power  to your server while connected to the database."),
                              central));
    box->addSpacing(6);
    box->addWidget(whiteLabel(QStringLiteral("Location of files to be re-indexed."), central));
    pathFrom = new QLineEdit(central);
    pathFrom->setObjectName(QStringLiteral("pathFrom"));
    browse = pathFrom->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    browse->setToolTip(QStringLiteral("Select the folder"));
    box->addWidget(pathFrom);
    auto* warning = whiteLabel(QStringLiteral("Varnel Bill of Lading Application cannot be running to process.  \n"
                                              "Make sure all Users are logged off the system first."),
                               central);
    QFont bold = warning->font();
    bold.setBold(true);
    warning->setFont(bold);
    box->addWidget(warning);

    lblerror = new QLabel(central);
    lblerror->setObjectName(QStringLiteral("lblerror"));
    lblerror->setAlignment(Qt::AlignCenter);
    lblerror->setWordWrap(true);
    lblerror->setStyleSheet(QStringLiteral("background: white; color: black; padding: 4px;"));
    lblerror->setVisible(false);
    box->addWidget(lblerror);

    ProgressBar1 = new QProgressBar(central);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setVisible(false);
    box->addWidget(ProgressBar1);
    lblprogress = whiteLabel(QString(), central);
    lblprogress->setObjectName(QStringLiteral("lblprogress"));
    lblprogress->setVisible(false);
    box->addWidget(lblprogress);
    box->addStretch(1);

    Button1 = tools::formButton(QStringLiteral("Re-Build"), QStringLiteral("Button1"), central);
    btnClose = tools::formButton(QStringLiteral("Exit"), QStringLiteral("btnClose"), central);
    box->addLayout(tools::centredButtonRow({Button1, btnClose}));
    setCentralWidget(central);

    tools::runFrom(this, &Tfmrebld::Button1Click, Button1, ReBuildIndexes1);
    tools::runFrom(this, &Tfmrebld::btnCloseClick, btnClose, Exit1);
    connect(Help2, &QAction::triggered, this, &Tfmrebld::Help2Click);
    connect(About1, &QAction::triggered, this, &Tfmrebld::About1Click);
    connect(browse, &QAction::triggered, this, &Tfmrebld::chooseFolder);
    // Editing the folder hides any earlier error at once.
    connect(pathFrom, &QLineEdit::textChanged, this, [this] { lblerror->setVisible(false); });

    resize(560, 380);
    tools::centreOnScreen(*this);
}

void Tfmrebld::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Later shows keep the folder the user has typed rather than reloading it from the settings.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void Tfmrebld::closeEvent(QCloseEvent* event) {
    // A rebuild under way finishes its table first; the window stays until it is done.
    if (running_)
        event->ignore();
    else
        event->accept();
}

void Tfmrebld::paintEvent(QPaintEvent* event) {
    tools::paintShade(*this);
    QMainWindow::paintEvent(event);
}

void Tfmrebld::FormShow() {
    // Starts from the data folder named in the settings; the user may change it before running.
    pathFrom->setText(settings_.string(common::kDataFolder.key()));
}

void Tfmrebld::chooseFolder() {
    const QString folder =
        folders_.chooseFolder(QString(), QStringLiteral("Location of files to be re-indexed."), pathFrom->text());
    // An empty result leaves the text as it was.
    if (!folder.isEmpty()) pathFrom->setText(QDir::toNativeSeparators(folder));
}

void Tfmrebld::setExitEnabled(bool on) {
    btnClose->setEnabled(on);
    Exit1->setEnabled(on);
}

void Tfmrebld::Button1Click() {
    // The window's event loop keeps running during a rebuild, and Button1 stays enabled, so a
    // second click arrives here and is ignored.
    if (running_) return;
    lblerror->clear();
    lblerror->setVisible(false);
    const QString folder = pathFrom->text().trimmed();
    // Checked before running_ is set, so a bad folder only shows kNoFiles under the field.
    if (!holdsBillHeader(folder)) {
        lblerror->setText(QString::fromLatin1(kNoFiles));
        lblerror->setVisible(true);
        return;
    }
    running_ = true;
    setExitEnabled(false);
    ReBuildIndexes1->setEnabled(false);
    ProgressBar1->setValue(1);
    ProgressBar1->setVisible(true);
    lblprogress->setText(QString::fromLatin1(kProcessing));
    lblprogress->setVisible(true);
    // Paints the started bar and label before the work begins, holding back user input.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    // The rebuild runs beside the window, which stays painted and shows each table's progress.
    IndexRebuild::Outcome outcome;
    QEventLoop wait;
    // outcome and this are captured by reference. Both outlive the thread, because this method
    // does not return until the thread has been waited on.
    QThread* worker = QThread::create([&outcome, folder, this] {
        outcome = IndexRebuild().run(folder, [this](int position) {
            // The callback runs on the worker thread, so the bar is updated by a queued call on
            // the bar's own thread.
            QMetaObject::invokeMethod(
                ProgressBar1, [bar = ProgressBar1, position] { bar->setValue(position); }, Qt::QueuedConnection);
        });
    });
    // finished is delivered queued to this thread, so quit reaches the loop even when the worker
    // ends before exec starts.
    connect(worker, &QThread::finished, &wait, &QEventLoop::quit);
    worker->start();
    wait.exec();
    // The loop may end just before the thread does; wait makes sure the thread has ended before it
    // is deleted.
    worker->wait();
    delete worker;
    QCoreApplication::processEvents();  // the last progress positions
    running_ = false;
    ReBuildIndexes1->setEnabled(true);
    setExitEnabled(true);
    if (outcome.completed) {
        // Set after the queued positions are drained, so the bar ends at 100 rather than at the
        // plan's last position, 95.
        ProgressBar1->setValue(100);
        lblprogress->setText(QString::fromLatin1(kCompleted));
        // The button is hidden after a completed run, leaving only Exit.
        Button1->setVisible(false);
        btnClose->setFocus();
    } else {
        lblprogress->setText(QString::fromLatin1(kStopped));
        // Shows the Outcome's message, which names the table that stopped the run when there is
        // one.
        messages_.show(ui::MessageType::Error, outcome.message, ui::Button::Ok);
        btnClose->setFocus();
    }
}

void Tfmrebld::btnCloseClick() {
    close();
}

void Tfmrebld::Help2Click() {
    tools::inform(messages_, kHelpText);
}

void Tfmrebld::About1Click() {
    tools::inform(messages_, kAboutText);
}

}  // namespace reindexer

#include "moc_tfmrebld.cpp"
