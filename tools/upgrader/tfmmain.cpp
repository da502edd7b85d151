/*
 * Builds the upgrader's single window and runs the conversion from it. The constructor makes the
 * labels, the two folder entries with browse actions, the status label, the progress bar and the
 * two buttons, and records them by object name in controls_. On first show the target entry is
 * filled from the saved data-folder setting. Convert disables the inputs and runs Conversion::run
 * on a worker thread, whose per-table reports reach the widgets through queued calls, while a
 * local event loop waits. running_ stops closeEvent from closing the window mid-run; the Outcome
 * then decides the final status, message and focus.
 */
#include "tfmmain.h"

#include "conversion.h"

#include "common/datafolder.h"
#include "platform/system/settings.h"
#include "platform/ui/folderdialog.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/messageservice.h"
#include "tools/common/toolform.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QThread>
#include <QVBoxLayout>

namespace upgrader {

namespace {

using K = ui::ControlKind;

// Declarations the FormBuilder turns into widgets. The captions of kFromText1 and kToText also
// serve as the titles of the two folder dialogs in the browse connections below.
const ui::ControlDecl kIntro1{
    .name = "lblIntro1", .kind = K::Text, .caption = "This program is used to convert the data files from "};
const ui::ControlDecl kIntro2{
    .name = "lblIntro2", .kind = K::Text, .caption = "Varnel BOL Version 5.xx to Version 10.xx"};
const ui::ControlDecl kFromText1{
    .name = "lblFrom1", .kind = K::Text, .caption = "Select the folder where Version 5.xx files exist. "};
const ui::ControlDecl kFromText2{.name = "lblFrom2", .kind = K::Text, .caption = "They should be in: "};
// The third line of the source instructions shows kVersion5Folder, the same path that is preset
// into the source entry on Windows.
const ui::ControlDecl kFromText3{.name = "lblFrom3", .kind = K::Text, .caption = kVersion5Folder};
const ui::ControlDecl kFrom{.name = "pathFrom", .kind = K::Entry, .hint = "The folder of the Version 5.xx data files."};
const ui::ControlDecl kToText{
    .name = "lblTo", .kind = K::Text, .caption = "Select the folder where Version 10.xx files exist."};
const ui::ControlDecl kTo{
    .name = "pathTo", .kind = K::Entry, .hint = "The data folder of Varnel Bill of Lading Version 10.xx."};
const ui::ControlDecl kWarning1{
    .name = "lblWarning1", .kind = K::Text, .caption = "WARNING: This should only be run once, and"};
const ui::ControlDecl kWarning2{
    .name = "lblWarning2", .kind = K::Text, .caption = "should be run following the upgrade to v.10.xx"};
// No caption: the status starts empty and is filled only by the conversion's progress reports and
// by the final result.
const ui::ControlDecl kStatus{.name = "lblStatus", .kind = K::Text};
const ui::ControlDecl kConvert{.name = "btnConvert",
                               .kind = K::Button,
                               .caption = "Convert",
                               .hint = "Convert the Version 5.xx files into the Version 10.xx folder."};
const ui::ControlDecl kExit{.name = "btnExit", .kind = K::Button, .caption = "Exit", .hint = "Close this program."};

}  // namespace

Tfmmain::Tfmmain(sys::Settings& settings, ui::MessageService& messages, ui::FolderDialog& folders, QWidget* parent)
    : QMainWindow(parent), settings_(settings), messages_(messages), folders_(folders) {
    setObjectName(QStringLiteral("fmmain"));
    setWindowTitle(QString::fromLatin1(kFormCaption));

    auto* central = new QWidget(this);
    ui::FormBuilder builder(central, nullptr);
    // Builds one Text declaration and paints it white on the shaded background. The static_cast
    // relies on the builder returning a QLabel for K::Text.
    auto text = [&](const ui::ControlDecl& decl) {
        auto* label = static_cast<QLabel*>(builder.build(decl));
        label->setStyleSheet(QStringLiteral("color: white;"));
        return label;
    };
    QLabel* intro1 = text(kIntro1);
    QLabel* intro2 = text(kIntro2);
    QLabel* from1 = text(kFromText1);
    QLabel* from2 = text(kFromText2);
    QLabel* from3 = text(kFromText3);
    pathFrom = static_cast<QLineEdit*>(builder.build(kFrom));
    QLabel* toText = text(kToText);
    pathTo = static_cast<QLineEdit*>(builder.build(kTo));
    QLabel* warning1 = text(kWarning1);
    QLabel* warning2 = text(kWarning2);
    lblStatus = text(kStatus);
    btnConvert = static_cast<QPushButton*>(builder.build(kConvert));
    btnExit = static_cast<QPushButton*>(builder.build(kExit));
    // controls_ is copied from the builder here, before the progress bar exists, so the bar is
    // added to it by hand further down.
    controls_ = builder.controls();

    for (QLabel* l : {intro2, warning1, warning2}) {
        QFont bold = l->font();
        bold.setBold(true);
        l->setFont(bold);
    }
    // Each browse action sits inside its entry's trailing edge and opens the folder dialog through
    // chooseFolder for that entry.
    browseFrom = pathFrom->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    browseFrom->setObjectName(QStringLiteral("browseFrom"));
    browseFrom->setToolTip(QStringLiteral("Select the folder"));
    browseTo = pathTo->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    browseTo->setObjectName(QStringLiteral("browseTo"));
    browseTo->setToolTip(QStringLiteral("Select the folder"));

    auto* box = new QVBoxLayout(central);
    box->setContentsMargins(24, 16, 24, 16);
    box->setSpacing(4);
    box->addWidget(intro1);
    box->addWidget(intro2);
    box->addSpacing(12);
    box->addWidget(from1);
    box->addWidget(from2);
    box->addWidget(from3);
    box->addWidget(pathFrom);
    box->addSpacing(12);
    box->addWidget(toText);
    box->addWidget(pathTo);
    box->addSpacing(12);
    box->addWidget(warning1);
    box->addWidget(warning2);
    box->addSpacing(12);
    lblStatus->setAlignment(Qt::AlignCenter);
    box->addWidget(lblStatus);
    ProgressBar1 = new QProgressBar(central);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    // Added under its object name so control("ProgressBar1") finds it like the built controls.
    controls_.insert(ProgressBar1->objectName(), ProgressBar1);
    box->addWidget(ProgressBar1);
    box->addStretch(1);
    box->addLayout(tools::centredButtonRow({btnConvert, btnExit}));
    setCentralWidget(central);

    connect(btnConvert, &QPushButton::clicked, this, &Tfmmain::btnConvertClick);
    connect(btnExit, &QPushButton::clicked, this, &Tfmmain::btnExitClick);
    // The source caption ends in a space, so it is trimmed for the title: "Select the folder where
    // Version 5.xx files exist. " loses its final blank.
    connect(browseFrom, &QAction::triggered, this,
            [this] { chooseFolder(pathFrom, QString::fromLatin1(kFromText1.caption).trimmed()); });
    connect(browseTo, &QAction::triggered, this,
            [this] { chooseFolder(pathTo, QString::fromLatin1(kToText.caption)); });

#ifdef Q_OS_WIN
    // The preset is a Windows path, so only Windows builds fill it in; elsewhere the source entry
    // starts empty.
    pathFrom->setText(QString::fromLatin1(kVersion5Folder));
#endif
    resize(520, 440);
    tools::centreOnScreen(*this);
}

void Tfmmain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // shown_ makes FormShow run on the first show only, so a later show (after a minimize, say)
    // keeps whatever the user typed into the target entry.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

// Exit is disabled during a run, but the title bar's close still arrives here and is refused while
// running_ is set.
void Tfmmain::closeEvent(QCloseEvent* event) {
    // A conversion under way finishes first; the window stays until it has.
    if (running_)
        event->ignore();
    else
        event->accept();
}

void Tfmmain::paintEvent(QPaintEvent* event) {
    tools::paintShade(*this);
    QMainWindow::paintEvent(event);
}

void Tfmmain::FormShow() {
    // The setting is shown with native separators: on Windows "C:/data" appears as "C:\data".
    pathTo->setText(QDir::toNativeSeparators(settings_.string(common::kDataFolder.key())));
}

void Tfmmain::chooseFolder(QLineEdit* edit, const QString& title) {
    // The entry's current text is passed to the dialog. An empty result means the dialog was
    // cancelled, and the entry keeps its text.
    const QString folder = folders_.chooseFolder(QString(), title, edit->text());
    if (!folder.isEmpty()) edit->setText(QDir::toNativeSeparators(folder));
}

void Tfmmain::btnConvertClick() {
    // The handler is public as well as wired to the button. The visibility test stops a second
    // conversion once a completed run has hidden Convert.
    if (running_ || !btnConvert->isVisible()) return;
    running_ = true;
    for (QWidget* w : {static_cast<QWidget*>(btnConvert), static_cast<QWidget*>(btnExit),
                       static_cast<QWidget*>(pathFrom), static_cast<QWidget*>(pathTo)})
        w->setEnabled(false);
    lblStatus->clear();
    // Position 1 shows that work has begun before the first table reports. processEvents paints
    // the cleared status and the bar without delivering clicks or keys.
    ProgressBar1->setValue(1);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    // The conversion runs beside the window, which stays painted and shows each table's progress.
    const QString from = pathFrom->text();
    const QString to = pathTo->text();
    Conversion::Outcome outcome;
    QEventLoop wait;
    // outcome is captured by reference and read only after worker->wait() returns, so the thread's
    // write has finished by then. from and to are copied into the lambda.
    QThread* worker = QThread::create([&outcome, from, to, this] {
        outcome = Conversion().run(from, to, [this](const QString& status, int position) {
            // The callback runs on the worker thread. The queued invokeMethod posts the widget
            // update to this window's thread, so lblStatus and the bar are changed only there.
            QMetaObject::invokeMethod(
                this,
                [this, status, position] {
                    lblStatus->setText(status);
                    ProgressBar1->setValue(position);
                },
                Qt::QueuedConnection);
        });
    });
    // Connected before start(), so even a run that ends at once still quits the loop.
    connect(worker, &QThread::finished, &wait, &QEventLoop::quit);
    worker->start();
    // Queued progress updates and paints are handled while waiting; user input events are held
    // back rather than handled.
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    // finished can be emitted before the thread has fully ended. Waiting first makes the delete
    // that follows happen after the thread is done.
    worker->wait();
    delete worker;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);  // the last positions
    // Cleared before the inputs are enabled again, so closeEvent accepts a close from here on.
    running_ = false;
    for (QWidget* w : {static_cast<QWidget*>(btnConvert), static_cast<QWidget*>(btnExit),
                       static_cast<QWidget*>(pathFrom), static_cast<QWidget*>(pathTo)})
        w->setEnabled(true);

    // Success hides Convert, so neither the button nor a direct call can start a second
    // conversion, and moves the focus to Exit.
    if (outcome.completed) {
        lblStatus->setText(QString::fromLatin1(kAllConverted));
        ProgressBar1->setValue(100);
        btnConvert->setVisible(false);
        btnExit->setFocus();
        return;
    }
    // Failure resets the status and the bar, shows the Outcome's message, and puts the focus on
    // the entry it names, or on Convert for Focus::None.
    lblStatus->clear();
    ProgressBar1->setValue(0);
    messages_.show(ui::MessageType::Error, outcome.message, ui::Button::Ok);
    switch (outcome.focus) {
        case Conversion::Focus::From:
            pathFrom->setFocus();
            break;
        case Conversion::Focus::To:
            pathTo->setFocus();
            break;
        case Conversion::Focus::None:
            btnConvert->setFocus();
            break;
    }
}

void Tfmmain::btnExitClick() {
    // Goes through closeEvent, which accepts because Exit is enabled only while running_ is false.
    close();
}

}  // namespace upgrader

#include "moc_tfmmain.cpp"
