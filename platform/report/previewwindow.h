// The preview window: the pages of a page list on screen, opened maximised, with page navigation
// (first, prior, page number, next, last), zoom (fit width, whole page, 100 %, in and out) and a
// print button that can be hidden. The print button asks the report to print (printRequested).
#pragma once

#include "pagelist.h"

#include <QDialog>

class QLabel;
class QScrollArea;
class QSpinBox;
class QToolButton;
class QComboBox;

namespace report {

class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    explicit PreviewWindow(const PageList& pages, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    int pageCount() const { return pages_.pageCount(); }
    int currentPage() const { return page_; }
    void setCurrentPage(int page);  // clamped to 1 .. pageCount
    void firstPage() { setCurrentPage(1); }
    void priorPage() { setCurrentPage(page_ - 1); }
    void nextPage() { setCurrentPage(page_ + 1); }
    void lastPage() { setCurrentPage(pageCount()); }

    // Zoom in percent of the real size (100 = actual size on a screen of its density).
    double zoom() const { return zoom_; }
    void setZoom(double percent);
    void zoomIn();
    void zoomOut();
    void fitWidth();
    void fitPage();

    void setPrintButtonVisible(bool visible);
    bool printButtonVisible() const;
    QToolButton* printButton() const { return printButton_; }

    const PageList& pages() const { return pages_; }

signals:
    void printRequested();

private:
    enum class Fit { None, Width, Page };
    void refresh();
    void resizeEvent(QResizeEvent* event) override;

    PageList pages_;
    int page_ = 1;
    double zoom_ = 100;
    Fit fit_ = Fit::Width;
    QLabel* canvas_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QSpinBox* pageBox_ = nullptr;
    QLabel* ofPages_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QToolButton* printButton_ = nullptr;
};

}  // namespace report
