/*
 * Builds a row of tool buttons from one table and runs each button's dataset action through the
 * data link. It re-enables the buttons after every action and after every record or state change
 * the link reports. The moving buttons take their enabled state from peeking one record each way
 * around the current one. Actions report failure through the link's run(), edit(), post() or
 * cancel(), whose result run() passes on.
 */
#include "dbnavigator.h"

#include "datalink.h"
#include "platform/tables/dataset.h"
#include "readingscope.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace ui {

using tables::Dataset;

namespace {
struct ButtonLook {
    DbNavigator::Button button;
    const char* glyph;
    const char* hint;
    const char* name;
};

// Kept in the order of the Button enum: makeButton and button() index by int(which), and the
// constructor fills buttons_ in this order.
const ButtonLook kButtons[] = {
    {DbNavigator::Button::First, "|\u25C0", "First record", "First"},
    {DbNavigator::Button::Back10, "\u25C0\u25C0", "Move backward 10 records", "Back10"},
    {DbNavigator::Button::Prior, "\u25C0", "Prior record", "Prior"},
    {DbNavigator::Button::Next, "\u25B6", "Next record", "Next"},
    {DbNavigator::Button::Forward10, "\u25B6\u25B6", "Move forward 10 records", "Forward10"},
    {DbNavigator::Button::Last, "\u25B6|", "Last record", "Last"},
    {DbNavigator::Button::Insert, "+", "Insert record", "Insert"},
    {DbNavigator::Button::Delete, "\u2212", "Delete record", "Delete"},
    {DbNavigator::Button::Edit, "\u270E", "Edit record", "Edit"},
    {DbNavigator::Button::Post, "\u2713", "Post edit", "Post"},
    {DbNavigator::Button::Cancel, "\u2717", "Cancel edit", "Cancel"},
    {DbNavigator::Button::Refresh, "\u21BB", "Refresh data", "Refresh"},
};
}  // namespace

DbNavigator::DbNavigator(QWidget* parent) : QWidget(parent), link_(new DataLink(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    for (const ButtonLook& look : kButtons) {
        QToolButton* b = makeButton(look.button, this);
        const Button which = look.button;
        // clicked is emitted after the action whether it succeeded or not.
        connect(b, &QToolButton::clicked, this, [this, which] {
            run(which);
            emit clicked(which);
        });
        layout->addWidget(b);
        buttons_ << b;
        // Only the buttons up to Last, the six moving ones, start visible; the rest wait for
        // setButtonVisible or setVisibleButtons.
        b->setVisible(int(which) <= int(Button::Last));
    }
    connect(link_, &DataLink::recordChanged, this, &DbNavigator::updateButtons);
    connect(link_, &DataLink::stateChanged, this, &DbNavigator::updateButtons);
    updateButtons();
}

QToolButton* DbNavigator::makeButton(Button which, QWidget* parent) {
    const ButtonLook& look = kButtons[int(which)];
    auto* b = new QToolButton(parent);
    b->setText(QString::fromUtf8(look.glyph));
    b->setToolTip(tr(look.hint));
    b->setStatusTip(tr(look.hint));
    b->setAccessibleName(tr(look.hint));
    b->setObjectName(QString::fromLatin1(look.name));
    b->setFocusPolicy(Qt::TabFocus);
    b->setAutoRaise(false);
    return b;
}

void DbNavigator::setDataset(Dataset* dataset) {
    link_->setDataset(dataset);
    updateButtons();
}

Dataset* DbNavigator::dataset() const {
    return link_->dataset();
}

QToolButton* DbNavigator::button(Button which) const {
    return buttons_[int(which)];
}

void DbNavigator::setButtonVisible(Button which, bool visible) {
    button(which)->setVisible(visible);
}

bool DbNavigator::isButtonVisible(Button which) const {
    return !button(which)->isHidden();
}

void DbNavigator::setVisibleButtons(const QList<Button>& shown) {
    for (const ButtonLook& look : kButtons) setButtonVisible(look.button, shown.contains(look.button));
}

bool DbNavigator::run(Button which) {
    Dataset* ds = link_->dataset();
    // On an inactive link nothing runs, no buttons are updated and the result is false.
    if (!link_->isActive()) return false;
    bool ok = false;
    switch (which) {
        case Button::First:
            ok = link_->run([ds] { ds->first(); });
            break;
        case Button::Back10:
            ok = link_->run([ds, this] { ds->moveBy(-bigStep_); });
            break;
        case Button::Prior:
            ok = link_->run([ds] { ds->prior(); });
            break;
        case Button::Next:
            ok = link_->run([ds] { ds->next(); });
            break;
        case Button::Forward10:
            ok = link_->run([ds, this] { ds->moveBy(bigStep_); });
            break;
        case Button::Last:
            ok = link_->run([ds] { ds->last(); });
            break;
        case Button::Insert:
            // The && short-circuits, so a read-only link appends nothing and the result stays
            // false.
            ok = !link_->isReadOnly() && link_->run([ds] { ds->append(); });
            break;
        case Button::Delete:
            // Without a confirm function the record is deleted at once; a declined confirmation
            // leaves ok false and the dataset untouched.
            if (link_->isReadOnly() || (confirmDelete_ && !confirmDelete_())) break;
            ok = link_->run([ds] { ds->deleteRecord(); });
            break;
        case Button::Edit:
            ok = link_->edit();
            break;
        case Button::Post:
            ok = link_->post();
            break;
        case Button::Cancel:
            ok = link_->cancel();
            break;
        case Button::Refresh:
            ok = link_->run([ds] { ds->refresh(); });
            break;
    }
    // Refreshing here as well as on the link's signals keeps the buttons matching the dataset even
    // when an action was refused.
    updateButtons();
    return ok;
}

void DbNavigator::updateButtons() {
    const bool active = link_->isActive();
    Dataset* ds = link_->dataset();
    const bool editing = link_->isEditing();
    const bool browsing = active && !editing;
    const bool inserting = active && ds->state() == Dataset::State::Insert;
    // hasRecord treats a bookmark of 0 as standing on no record.
    const bool hasRecord = active && ds->bookmark() != 0;
    // By position, asked of the table each time (the dataset's own end marks only tell where its
    // last move stopped): a record before the current one, a record after it. A record being
    // inserted has the others before it.
    bool before = false;
    bool after = false;
    // Peeking is skipped with no record and no insert, so all six moving buttons stay disabled on
    // an empty or closed dataset.
    if (active && (hasRecord || inserting)) {
        try {
            ReadingScope reading(ds);
            before = !ds->peek(1, false).isEmpty();
            after = hasRecord && !ds->peek(1, true).isEmpty();
        } catch (const std::exception&) {
            // A read that throws disables all the moving buttons instead of letting the exception
            // leave this slot.
            before = after = false;
        }
    }
    // Insert needs only an active, writable link; Delete also needs a current record.
    const bool modify = active && !link_->isReadOnly();
    button(Button::First)->setEnabled(before);
    button(Button::Back10)->setEnabled(before);
    button(Button::Prior)->setEnabled(before);
    button(Button::Next)->setEnabled(after);
    button(Button::Forward10)->setEnabled(after);
    button(Button::Last)->setEnabled(after);
    button(Button::Insert)->setEnabled(modify);
    button(Button::Delete)->setEnabled(modify && hasRecord);
    // Edit is offered only while browsing, Post and Cancel only while editing, and Refresh while
    // browsing even on a read-only link.
    button(Button::Edit)->setEnabled(modify && browsing);
    button(Button::Post)->setEnabled(modify && editing);
    button(Button::Cancel)->setEnabled(modify && editing);
    button(Button::Refresh)->setEnabled(browsing);
}

}  // namespace ui

#include "moc_dbnavigator.cpp"
