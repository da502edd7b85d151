/*
 * Builds the about dialog in code and keeps each label under its object name in labels_, where
 * refresh(), eventFilter() and label() look it up later. showAbout() runs refresh(), which reads
 * the home-page setting, the data folder and the two record counts anew, then sizes, centres and
 * shows the box without blocking. Left-clicks on the folder label reach eventFilter(), which pops
 * up the folder menu when mayChangeFolder allows. The folder items forward to AboutCommands and
 * the right-click item to SupportReport. The disconnect callback handed to AboutCommands posts
 * every dataset's pending edits before it closes the data module's connection.
 */
#include "ladex/about/tfmaboutbox.h"

#include "ladex/about/supportreport.h"
#include "ladex/setup/programshutdown.h"
#include "ladex/startup/tdm.h"
#include "platform/tables/table.h"
#include "platform/tables/tableerror.h"
#include "platform/ui/menu.h"
#include "platform/ui/messageservice.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

namespace ladex {

namespace {

// The records of a whole table, on the connection the data module keeps for it.
qint64 countOf(tables::Database& db, const QString& table) {
    // The table is opened shared rather than exclusive, and the count covers every record it
    // holds, since no filter or range is set.
    tables::Table t(db, table);
    t.open(tables::ShareMode::Shared);
    return t.recordCount();
}

}  // namespace

BillCounts countBills(tables::Database& db) {
    // The brace order fills bills from bolh and lines from bold, matching the field order of
    // BillCounts; a TableError from either open reaches refresh(), which reports it.
    return {countOf(db, QStringLiteral("bolh")), countOf(db, QStringLiteral("bold"))};
}

bool isWebAddress(const QString& address) {
    // The text is trimmed before parsing, and StrictMode rejects malformed input rather than
    // repairing it; a mailto: address fails the scheme test and an http address without a host
    // fails the host test.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

// commands_ is built after context_ because of the declaration order, so *context_.state is
// already moved in; the disconnect callback captures this and runs only when AboutCommands calls
// it.
TfmAboutBox::TfmAboutBox(AboutBoxContext context, QWidget* parent)
    : QDialog(parent),
      context_(std::move(context)),
      commands_(*context_.state, {.messages = context_.messages,
                                  .folderDialog = context_.folderDialog,
                                  .createAllTables = context_.createAllTables,
                                  .disconnect =
                                      [this] {
                                          // Pending edits are kept before the tables close.
                                          for (tables::Dataset* ds : context_.dm->datasets())
                                              ProgramShutdown::postPending(*ds);
                                          context_.dm->disconnect();
                                      },
                                  .endProgram = context_.endProgram}),
      report_(std::make_unique<SupportReport>(*context_.dm, *context_.messages, this)) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QString::fromLatin1(kCaption));
    setModal(false);

    // Each label is registered under its object name, and refresh() and eventFilter() fetch
    // "lblWeb", "lbldbloc", "lblbolrecs" and "lbllinerecs" by exactly these names, so the names
    // here and there must match.
    auto addLabel = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        labels_.insert(l->objectName(), l);
        return l;
    };
    auto* layout = new QVBoxLayout(this);
    QLabel* product = addLabel("ProductName", QStringLiteral("Varnel Bill of Lading Program"));
    QFont bold = product->font();
    bold.setBold(true);
    // The product name is bold at 1.4 times the label's default point size, so 9 pt becomes 12.6
    // pt.
    bold.setPointSizeF(bold.pointSizeF() * 1.4);
    product->setFont(bold);
    layout->addWidget(product);
    layout->addWidget(addLabel("Version", QStringLiteral("Version: 10.00")));
    QLabel* comments = addLabel(
        "Comments", QStringLiteral("This program allows for easy creation and printing of Bill of Lading Forms."));
    comments->setWordWrap(true);
    layout->addWidget(comments);
    // It is left empty here; refresh() either fills in the link or hides the label.
    QLabel* web = addLabel("lblWeb", {});
    web->setTextFormat(Qt::RichText);
    web->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The address is checked again when a link is activated, so only an http or https address
    // reaches the opener; a context openUrl, when one is given, is used instead of the desktop
    // handler.
    connect(web, &QLabel::linkActivated, this, [this](const QString& address) {
        if (!isWebAddress(address)) return;
        if (context_.openUrl)
            context_.openUrl(address);
        else
            QDesktopServices::openUrl(QUrl(address));
    });
    layout->addWidget(web);

    auto* group = new QGroupBox(QStringLiteral("Database Information"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto* grid = new QGridLayout(group);
    grid->addWidget(addLabel("Label1", QStringLiteral("BOL recs:")), 0, 0);
    grid->addWidget(addLabel("lblbolrecs", QStringLiteral("0")), 0, 1);
    grid->addWidget(addLabel("Label2", QStringLiteral("Line items:")), 1, 0);
    grid->addWidget(addLabel("lbllinerecs", QStringLiteral("0")), 1, 1);
    grid->setColumnStretch(1, 1);
    QLabel* folder = addLabel("lbldbloc", {});
    folder->setCursor(Qt::PointingHandCursor);
    folder->setToolTip(QString::fromLatin1(kFolderHint));
    folder->setWordWrap(true);
    // A QLabel has no click signal, so the label's mouse events are routed through eventFilter().
    folder->installEventFilter(this);
    grid->addWidget(folder, 2, 0, 1, 2);
    layout->addWidget(group);

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("OKButton"));
    ok_->setDefault(true);
    // Nothing here sets delete-on-close, so close() only hides the box and showAbout() shows the
    // same instance again.
    connect(ok_, &QPushButton::clicked, this, &QDialog::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addStretch();
    layout->addLayout(buttons);

    // The folder label's menu and the box's own right-click menu.
    ui::MenuBuilder builder(*this, items_);
    folderMenu_ = new QMenu(this);
    folderMenu_->setObjectName(QStringLiteral("PopupMenu1"));
    folderMenu_->setToolTipsVisible(true);
    // The builder was given items_, which menuItem() reads using the names given here.
    builder.addItems(folderMenu_,
                     {ui::command(QStringLiteral("mnucreateopendb"), QStringLiteral("Open/Create Database"),
                                  [this] { mnucreateopendbClick(); })
                          .withHint(QString::fromLatin1(kOpenHint)),
                      ui::command(QStringLiteral("MoveCurrentDatabase1"),
                                  QStringLiteral("Move Current Database Folder to New Location"),
                                  [this] { MoveCurrentDatabase1Click(); })
                          .withHint(QString::fromLatin1(kMoveHint))});
    // Each item's status tip is copied into its tooltip, because setToolTipsVisible(true) shows
    // the tooltip on hover, not the status tip.
    for (QAction* a : folderMenu_->actions()) a->setToolTip(a->statusTip());
    shotMenu_ = new QMenu(this);
    shotMenu_->setObjectName(QStringLiteral("PopupMenu2"));
    builder.addItems(
        shotMenu_, {ui::command(QStringLiteral("btnshot"),
                                QStringLiteral("Capture and Send Screen Shot and System Information to Halvex Support"),
                                QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F10), [this] { btnshotClick(); })});
    // With CustomContextMenu, Qt emits customContextMenuRequested with a point in this widget's
    // coordinates, and that point is mapped to the screen for popup().
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { shotMenu_->popup(mapToGlobal(at)); });
}

TfmAboutBox::~TfmAboutBox() = default;

QLabel* TfmAboutBox::label(const QString& name) const {
    return labels_.value(name);
}

void TfmAboutBox::refresh() {
    const QString home = kHomePage.get().trimmed();
    QLabel* web = labels_.value(QStringLiteral("lblWeb"));
    // The link label shows only for an http or https address, so an empty setting hides it; the
    // href and the shown text are both HTML-escaped because the label renders rich text.
    web->setVisible(isWebAddress(home));
    web->setText(isWebAddress(home)
                     ? QStringLiteral("<a href=\"%1\">%2</a>").arg(home.toHtmlEscaped(), home.toHtmlEscaped())
                     : QString());
    labels_.value(QStringLiteral("lbldbloc"))->setText(QDir::toNativeSeparators(context_.state->DataFolder));
    // Both counts stay 0 when the data module is disconnected or a TableError is thrown; the error
    // is reported and the labels are still set.
    BillCounts counts;
    try {
        if (context_.dm->connected()) counts = countBills(context_.dm->AdsConnection1);
    } catch (const tables::TableError& e) {
        context_.messages->error(e.message());
    }
    labels_.value(QStringLiteral("lblbolrecs"))->setText(QString::number(counts.bills));
    labels_.value(QStringLiteral("lbllinerecs"))->setText(QString::number(counts.lines));
}

void TfmAboutBox::showAbout() {
    refresh();
    // adjustSize() runs first so width() and height() give the final size. For an available area
    // of 1920x1080 at the origin, QRect::center() is (959, 539), so a 400x300 box moves to (759,
    // 389).
    adjustSize();
    if (QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    show();
    raise();
    activateWindow();
}

void TfmAboutBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Each time the box is shown, focus and the mouse pointer go to OK, so Enter or a click closes
    // it straight away.
    ok_->setFocus();
    QCursor::setPos(ok_->mapToGlobal(ok_->rect().center()));
}

bool TfmAboutBox::eventFilter(QObject* watched, QEvent* event) {
    // Only a button release on the folder label is handled here; with no mayChangeFolder callback,
    // anyone may open the menu.
    if (watched == labels_.value(QStringLiteral("lbldbloc")) && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && (!context_.mayChangeFolder || context_.mayChangeFolder())) {
            folderMenu_->popup(mouse->globalPosition().toPoint());
            // Returning true consumes the click; every other event goes on to QDialog's filter.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfmAboutBox::mnucreateopendbClick() {
    commands_.openOrCreate();
}

void TfmAboutBox::MoveCurrentDatabase1Click() {
    commands_.moveFolder();
}

void TfmAboutBox::btnshotClick() {
    // The screen shot is of whichever top-level window is active; when none is, as when the
    // application is not in front, the box itself is captured.
    QWidget* active = QApplication::activeWindow();
    report_->send(active ? active : this);
}

}  // namespace ladex

#include "moc_tfmaboutbox.cpp"
