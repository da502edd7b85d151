/*
 * Binds a non-editable combo to a dataset field by its item data. load shows the entry whose
 * stored code equals the field; choose shows an entry and writes its code back. Dataset scrolls
 * and state changes call load, and so do data changes of this field or of the whole record (an
 * empty name). Each index change made in code runs under a signal blocker, so it emits no index
 * signals.
 */
#include "platform/ui/codedcombo.h"

#include "platform/tables/dataset.h"

namespace ui {

CodedCombo::CodedCombo(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    // activated is emitted only for a user's choice, not for setCurrentIndex, so loading never
    // writes the field.
    connect(this, &QComboBox::activated, this, [this](int index) { choose(itemData(index).toString()); });
}

void CodedCombo::setEntries(const QVector<QPair<QString, QString>>& entries) {
    const QSignalBlocker block(this);
    clear();
    // The entries must be in place before load, which looks the field's code up among them.
    for (const auto& [shown, stored] : entries) addItem(shown, stored);
    load();
}

void CodedCombo::setDataField(tables::Dataset* dataset, const QString& field) {
    dataset_ = dataset;
    field_ = field;
    connect(dataset, &tables::Dataset::afterScroll, this, &CodedCombo::load);
    connect(dataset, &tables::Dataset::dataChange, this, [this](const QString& f) {
        if (f.isEmpty() || f.compare(field_, Qt::CaseInsensitive) == 0) load();
    });
    connect(dataset, &tables::Dataset::stateChange, this, &CodedCombo::load);
    load();
}

QString CodedCombo::code() const {
    return currentIndex() < 0 ? QString() : itemData(currentIndex()).toString();
}

void CodedCombo::load() {
    if (!dataset_ || !dataset_->isOpen()) return;
    const QSignalBlocker block(this);
    // An empty dataset that is not inserting shows no entry; otherwise a code that no entry stores
    // gives findData -1, which also shows none.
    setCurrentIndex(dataset_->isEmpty() && dataset_->state() != tables::Dataset::State::Insert
                        ? -1
                        : findData(dataset_->asString(field_)));
}

void CodedCombo::choose(const QString& code) {
    {
        const QSignalBlocker block(this);
        setCurrentIndex(findData(code));
    }
    // The field is written only when there is a record to hold it, either a current one or one
    // being inserted; chosen is emitted either way.
    if (dataset_ && dataset_->isOpen() &&
        (!dataset_->isEmpty() || dataset_->state() == tables::Dataset::State::Insert)) {
        if (dataset_->state() == tables::Dataset::State::Browse) dataset_->edit();
        if (dataset_->asString(field_) != code) dataset_->setValue(field_, code);
    }
    emit chosen(code);
}

}  // namespace ui

#include "moc_codedcombo.cpp"
