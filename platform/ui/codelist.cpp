/*
 * Combo whose entries carry codes as item data and which is bound through a FieldLink. The link's
 * change signal reloads the entry shown, and each activation writes the code of its entry through
 * the link.
 */
#include "platform/ui/codelist.h"

#include "platform/ui/fieldlink.h"

namespace ui {

CodeList::CodeList(const QVector<QPair<QString, QString>>& entries, QWidget* parent)
    : QComboBox(parent), link_(new FieldLink(this)) {
    setEditable(false);
    for (const auto& [shown, stored] : entries) addItem(shown, stored);
    connect(link_, &FieldLink::changed, this, &CodeList::load);
    connect(this, &QComboBox::activated, this, &CodeList::write);
}

void CodeList::setDataField(tables::Dataset* dataset, const QString& field) {
    link_->setDataField(dataset, field);
    load();
}

QString CodeList::code() const {
    return currentIndex() < 0 ? QString() : currentData().toString();
}

bool CodeList::choose(const QString& code) {
    const int index = findData(code);
    if (index < 0) return false;
    setCurrentIndex(index);
    // Emitting activated sends a choice made in code through write, just as a user's choice is
    // sent.
    emit activated(index);
    return true;
}

void CodeList::load() {
    // Blanks around the stored text are ignored, so a padded code still finds its entry.
    const int index = link_->hasField() ? findData(link_->text().trimmed()) : -1;
    const QSignalBlocker quiet(this);
    setCurrentIndex(index);
}

void CodeList::write(int index) {
    if (index < 0) return;
    // chosen is emitted only when the link took the code; a refused write reloads and shows the
    // entry of the value still stored.
    if (link_->setText(itemData(index).toString()))
        emit chosen();
    else
        load();
}

}  // namespace ui

#include "moc_codelist.cpp"
