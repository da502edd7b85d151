/*
 * Reads the field's bytes into an image whenever the link reports a change. On every resize it
 * draws the image again, shrunk to the label keeping its proportions and never enlarged.
 */
#include "dbimage.h"

#include "fieldlink.h"

#include <QPixmap>

namespace ui {

DbImage::DbImage(QWidget* parent) : QLabel(parent), link_(new FieldLink(this)) {
    setAlignment(Qt::AlignCenter);
    setMinimumSize(1, 1);
    connect(link_, &FieldLink::changed, this, &DbImage::load);
}

void DbImage::setDataField(tables::Dataset* dataset, const QString& field) {
    link_->setDataField(dataset, field);
    load();
}

bool DbImage::setImageData(const QByteArray& bytes) {
    // Empty bytes are written as an invalid QVariant, so the field is cleared rather than left
    // holding zero bytes.
    if (!link_->setValue(bytes.isEmpty() ? QVariant() : QVariant(bytes))) return false;
    load();
    return true;
}

void DbImage::load() {
    const QByteArray bytes = link_->value().toByteArray();
    // Bytes that QImage cannot decode give a null image, and present() then clears the label.
    image_ = bytes.isEmpty() ? QImage() : QImage::fromData(bytes);
    present();
}

void DbImage::present() {
    if (image_.isNull()) {
        clear();
        return;
    }
    const QSize room = contentsRect().size();
    // An image that already fits the contents rect is shown at its own size. For example, 400x100
    // in a 200x200 room bounds to 200x100, which differs, so it is scaled to 200x50.
    setPixmap(QPixmap::fromImage(image_.size().boundedTo(room) == image_.size()
                                     ? image_
                                     : image_.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void DbImage::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    present();
}

}  // namespace ui

#include "moc_dbimage.cpp"
