/*
 * Builds the dialog that both bill search screens share. The constructor makes the grid, the
 * navigator tied to it and the Close button. A subclass then gives the grid its source and columns
 * before it calls assemble, which lays out the menus, the grid and the row beneath it. FormShow
 * runs once, on the first show. Activating a row hands that row's number and shipper to the finder
 * and closes the screen. done writes the grid's layout into the setup's setting once, and
 * closeGrid closes the grid's rows at most once, either from the destructor or earlier from a
 * subclass.
 */
#include "ladex/search/searchscreen.h"

#include "platform/ui/formbehaviour.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/messageservice.h"
#include "platform/ui/placementstore.h"
#include "platform/ui/querygrid.h"
#include "platform/ui/querynavigator.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace ladex {

namespace {

QString s(const char* text) {
    return QString::fromLatin1(text);
}

const ui::ControlDecl kCloseButton = {
    .name = "BitBtn1", .kind = ui::ControlKind::Button, .caption = "Close", .hint = "Close this screen."};

}  // namespace

// The setup is kept by value; its text pointers and layout setting are read later, in assemble, on
// activation and in done.
SearchScreen::SearchScreen(TDM& dm, ui::MessageService& messages, const SearchScreenSetup& setup, QWidget* parent)
    : QDialog(parent), dm_(dm), messages_(messages), finder_(dm), setup_(setup) {
    setObjectName(s(setup.objectName));
    setWindowTitle(s(setup.caption));

    grid_ = new ui::QueryGrid;
    grid_->setObjectName(s("grdSearch"));
    grid_->setMessageService(&messages_);
    // The grid's activated signal, a double click or Enter, opens the row's bill.
    connect(grid_, &ui::QueryGrid::activated, this, &SearchScreen::grdSearchDBTableView1DblClick);

    navigator_ = new ui::QueryNavigator;
    navigator_->setObjectName(s("wwDBNavigator1"));
    navigator_->setGrid(grid_);

    ui::FormBuilder builder(this, nullptr);
    auto* closeButton = static_cast<QPushButton*>(builder.build(kCloseButton));
    // Without auto-default, Close does not become the dialog's default button, so Enter goes to
    // the grid.
    closeButton->setAutoDefault(false);
    connect(closeButton, &QPushButton::clicked, this, [this] { close(); });
    // Registered under its object name, which assemble and control() look it up by.
    addControl(closeButton);
}

SearchScreen::~SearchScreen() {
    closeGrid();
}

void SearchScreen::closeGrid() {
    // The gridClosed_ flag lets a subclass close the grid early while the base destructor's call
    // does nothing more.
    if (gridClosed_) return;
    gridClosed_ = true;
    // Disconnecting first stops grid signals from reaching a screen that is being torn down.
    grid_->disconnect(this);
    grid_->close();
}

void SearchScreen::addControl(QWidget* control) {
    controls_.insert(control->objectName(), control);
}

void SearchScreen::assemble(const ui::Menu& extraMenus, const QList<QWidget*>& besideNavigator, const QSize& size) {
    auto* bar = new QMenuBar(this);
    ui::Menu menus{
        ui::submenu(s("File1"), s("&File"), {ui::command(s("Close1"), s("Close"), [this] { close(); })}),
        ui::submenu(
            s("Edit1"), s("&Edit"),
            {ui::command(s("RefreshData1"), s("Refresh"), QKeySequence(Qt::Key_F5), [this] { RefreshData1Click(); }),
             ui::command(s("ClearFilter1"), s("Clear Filter"), QKeySequence(Qt::Key_Escape),
                         [this] { ClearFilter1Click(); })}),
    };
    // A screen's own menus go between Edit and Help.
    for (const auto& item : extraMenus) menus.push_back(item);
    // No help viewer exists: Help stays hidden, its key with it; About shows the program's about box.
    menus.push_back(ui::submenu(s("Help3"), s("&Help"),
                                {ui::command(s(setup_.helpItem), s("&Help")).hiddenAndDisabled(), ui::aboutCommand()}));
    // The builder fills actions_, which menuItem reads by object name.
    ui::MenuBuilder(*this, actions_).build(bar, menus);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(bar);
    layout->addWidget(grid_, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(navigator_);
    for (QWidget* w : besideNavigator) row->addWidget(w);
    row->addStretch(1);
    row->addWidget(controls_.value(s("BitBtn1")));
    layout->addLayout(row);
    // Tab goes the way the screen reads: the grid, the navigator, what lies beside it, Close.
    QWidget* previous = navigator_;
    QWidget::setTabOrder(grid_, navigator_);
    for (QWidget* w : besideNavigator) {
        // Widgets that take no focus, such as a plain label, are left out, and the chain continues
        // from the last widget that can take focus.
        if (w->focusPolicy() == Qt::NoFocus) continue;
        QWidget::setTabOrder(previous, w);
        previous = w;
    }
    // With nothing beside the navigator, Close follows the navigator directly.
    QWidget::setTabOrder(previous, controls_.value(s("BitBtn1")));
    resize(size);

    ui::FormBehaviour::setMessageService(this, &messages_);
    // With large fonts the layout sizes the screen to its font; nothing is rescaled.
    ui::PlacementStore::attach(this, s(setup_.placement));
}

bool SearchScreen::run(const std::function<void()>& command) {
    return runShowingError(messages_, command);
}

void SearchScreen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The shown_ flag makes FormShow run only on the first show, not each time the dialog
    // reappears.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void SearchScreen::grdSearchDBTableView1DblClick() {
    // With no current row (-1), nothing happens and the screen stays open.
    if (grid_->currentRow() < 0) return;
    const QVariant number = grid_->currentValue(s(setup_.numberField));
    const QString shipper = grid_->currentValue(s(setup_.shipperField)).toString();
    run([&] { finder_.bringIntoMain(number, shipper); });
    // The screen closes even when the bill could not be brought in, after run has shown the error.
    close();
}

void SearchScreen::RefreshData1Click() {
    navigator_->run(ui::QueryNavigator::Button::Refresh);
}

void SearchScreen::ClearFilter1Click() {
    grid_->clearFilters();
}

void SearchScreen::done(int result) {
    // The closing_ flag makes the grid close and its layout get stored only once, even if done is
    // reached twice.
    if (!closing_) {
        closing_ = true;
        grid_->close();
        setup_.layout->set(grid_->layoutState());
    }
    QDialog::done(result);
}

}  // namespace ladex

#include "moc_searchscreen.cpp"
