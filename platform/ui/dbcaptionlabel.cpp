/*
 * Label that shows the text of one field through a read-only FieldLink and reloads whenever the
 * link signals a change.
 */
#include "dbcaptionlabel.h"

#include "fieldlink.h"

namespace ui {

DbCaptionLabel::DbCaptionLabel(QWidget* parent) : QLabel(parent), link_(new FieldLink(this)) {
    link_->setReadOnly(true);
    connect(link_, &FieldLink::changed, this, &DbCaptionLabel::load);
}

void DbCaptionLabel::setDataField(tables::Dataset* dataset, const QString& field) {
    link_->setDataField(dataset, field);
    load();
}

void DbCaptionLabel::load() {
    setText(link_->text());
}

}  // namespace ui

#include "moc_dbcaptionlabel.cpp"
