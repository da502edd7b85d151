// The choice of a picture file as a service that tests replace.
#pragma once

#include <QString>

class QWidget;

namespace setupquiz {

class PictureDialog {
public:
    virtual ~PictureDialog() = default;
    // Lets the user pick a file shown by the filter ("Bitmaps (*.bmp)"); empty when cancelled.
    virtual QString choosePicture(const QString& filter) = 0;
};

class QtPictureDialog : public PictureDialog {
public:
    explicit QtPictureDialog(QWidget* parent = nullptr) : parent_(parent) {}
    QString choosePicture(const QString& filter) override;

private:
    QWidget* parent_;
};

class ScriptedPictureDialog : public PictureDialog {
public:
    QString choosePicture(const QString& filter) override {
        ++calls;
        lastFilter = filter;
        return answer;
    }
    QString answer;
    int calls = 0;
    QString lastFilter;
};

}  // namespace setupquiz
