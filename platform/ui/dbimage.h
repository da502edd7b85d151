// Shows the image held in a Blob field (a shipper's logo), scaled to the label keeping its
// proportions. setImageData writes new image bytes into the field.
#pragma once

#include <QImage>
#include <QLabel>

namespace tables {
class Dataset;
}

namespace ui {

class FieldLink;

class DbImage : public QLabel {
    Q_OBJECT
public:
    explicit DbImage(QWidget* parent = nullptr);

    void setDataField(tables::Dataset* dataset, const QString& field);
    FieldLink* link() const { return link_; }
    const QImage& image() const { return image_; }
    bool hasImage() const { return !image_.isNull(); }
    bool setImageData(const QByteArray& bytes);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void load();
    void present();

    FieldLink* link_;
    QImage image_;
};

}  // namespace ui
