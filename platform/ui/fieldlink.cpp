#include "fieldlink.h"

#include "fieldtext.h"
#include "platform/tables/dataset.h"

namespace ui {

using tables::Dataset;

FieldLink::FieldLink(QObject* parent) : DataLink(parent) {
    connect(this, &DataLink::recordChanged, this, [this] {
        if (writing_) return;
        refused_ = false;
        emit changed();
    });
    connect(this, &DataLink::fieldChanged, this, &FieldLink::onFieldChanged);
}

void FieldLink::setDataField(Dataset* dataset, const QString& field) {
    field_ = field;
    if (dataset == this->dataset())
        emit changed();
    else
        setDataset(dataset);
}

void FieldLink::onFieldChanged(const QString& field) {
    // The control's own typing comes back here too; it already shows it.
    if (!writing_ && field.compare(field_, Qt::CaseInsensitive) == 0) emit changed();
}

bool FieldLink::hasField() const {
    return isActive() && !field_.isEmpty() && dataset()->hasField(field_);
}

tables::FieldDef FieldLink::fieldDef() const {
    if (dataset() && !field_.isEmpty()) {
        for (const tables::FieldDef& f : dataset()->fields())
            if (f.name.compare(field_, Qt::CaseInsensitive) == 0) return f;
    }
    return tables::FieldDef{field_, tables::FieldType::Char, 0, 0};
}

QVariant FieldLink::value() const {
    if (!hasField()) return {};
    QVariant v;
    if (!run([&] { v = dataset()->value(field_); })) return {};
    return v;
}

QString FieldLink::text() const {
    return FieldText::toText(fieldDef(), value());
}

int FieldLink::maxLength() const {
    return FieldText::maxLength(fieldDef());
}

bool FieldLink::setValue(const QVariant& value) {
    if (!canModify() || !hasField()) return false;
    // While writing, the record events of the first edit (a new record on an empty dataset) and
    // the field's own change do not reach the control: it shows what the user typed.
    writing_ = true;
    refused_ = false;
    const bool ok = run([&] {
        Dataset* ds = dataset();
        if (ds->state() == Dataset::State::Browse) ds->edit();
        ds->setValue(field_, value);
    });
    writing_ = false;
    refused_ = !ok;
    // The reason has been shown; what the user typed was not stored, so the control shows what is.
    if (refused_) emit changed();
    return ok;
}

bool FieldLink::setText(const QString& text, QString* error) {
    if (!canModify() || !hasField()) return false;
    const std::optional<QVariant> v = FieldText::fromText(fieldDef(), text, error);
    if (!v) return false;
    return setValue(*v);
}

}  // namespace ui

#include "moc_fieldlink.cpp"
