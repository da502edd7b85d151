/*
 * Shows a page list in a resizable dialog whose toolbar sets the current page and the zoom. Every
 * change goes through refresh(), which renders one page into a pixmap shown by a label inside a
 * scroll area. The page, zoom and fit mode are the shared state: the setters change them and call
 * refresh(), which keeps the page spin box in step and, in a fit mode, writes the computed zoom
 * back into zoom_. Choosing an explicit zoom leaves fit mode.
 */
#include "previewwindow.h"

#include "pagerenderer.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace report {

namespace {

// Uses the widget's screen, else the primary screen, else 96 when no screen is known; refresh()
// needs it to turn points into pixels.
double screenDpi(const QWidget* w) {
    const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInch() : 96.0;
}

QToolButton* toolButton(const QString& text, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setAutoRaise(true);
    return b;
}

}  // namespace

PreviewWindow::PreviewWindow(const PageList& pages, QWidget* parent) : QDialog(parent), pages_(pages) {
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setWindowTitle(pages_.documentName.isEmpty() ? tr("Print Preview") : pages_.documentName);

    auto* bar = new QHBoxLayout;
    printButton_ = toolButton(tr("Print"), this);
    auto* first = toolButton(tr("|<"), this);
    auto* prior = toolButton(tr("<"), this);
    pageBox_ = new QSpinBox(this);
    // The spin box needs a non-empty range, so with no pages it still spans 1..1.
    pageBox_->setRange(1, std::max(1, pages_.pageCount()));
    ofPages_ = new QLabel(tr("of %1").arg(pages_.pageCount()), this);
    auto* next = toolButton(tr(">"), this);
    auto* last = toolButton(tr(">|"), this);
    zoomBox_ = new QComboBox(this);
    zoomBox_->addItems({tr("Page Width"), tr("Whole Page"), QStringLiteral("50%"), QStringLiteral("75%"),
                        QStringLiteral("100%"), QStringLiteral("150%"), QStringLiteral("200%")});
    auto* zoomOutButton = toolButton(tr("-"), this);
    auto* zoomInButton = toolButton(tr("+"), this);
    auto* close = toolButton(tr("Close"), this);
    first->setToolTip(tr("First page"));
    prior->setToolTip(tr("Prior page"));
    next->setToolTip(tr("Next page"));
    last->setToolTip(tr("Last page"));
    for (QWidget* w : std::initializer_list<QWidget*>{printButton_, first, prior, pageBox_, ofPages_, next, last,
                                                      zoomBox_, zoomOutButton, zoomInButton})
        bar->addWidget(w);
    bar->addStretch();
    bar->addWidget(close);

    canvas_ = new QLabel;
    canvas_->setAlignment(Qt::AlignCenter);
    canvas_->setBackgroundRole(QPalette::Dark);
    scroll_ = new QScrollArea(this);
    scroll_->setWidget(canvas_);
    scroll_->setWidgetResizable(true);
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setBackgroundRole(QPalette::Dark);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(scroll_, 1);

    connect(printButton_, &QToolButton::clicked, this, &PreviewWindow::printRequested);
    connect(first, &QToolButton::clicked, this, [this] { firstPage(); });
    connect(prior, &QToolButton::clicked, this, [this] { priorPage(); });
    connect(next, &QToolButton::clicked, this, [this] { nextPage(); });
    connect(last, &QToolButton::clicked, this, [this] { lastPage(); });
    connect(pageBox_, &QSpinBox::valueChanged, this, [this](int v) { setCurrentPage(v); });
    connect(zoomInButton, &QToolButton::clicked, this, [this] { zoomIn(); });
    connect(zoomOutButton, &QToolButton::clicked, this, [this] { zoomOut(); });
    connect(close, &QToolButton::clicked, this, &QDialog::accept);
    // Items 0 and 1 are the fit modes; the rest are percent texts, e.g. "150%" with its last
    // character chopped gives 150 for setZoom().
    connect(zoomBox_, &QComboBox::activated, this, [this](int index) {
        if (index == 0)
            fitWidth();
        else if (index == 1)
            fitPage();
        else
            setZoom(zoomBox_->itemText(index).chopped(1).toDouble());
    });
    resize(900, 700);
    // Renders page 1 in the default fit-width mode so the canvas holds a pixmap from the start.
    refresh();
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::setCurrentPage(int page) {
    page = std::clamp(page, 1, std::max(1, pageCount()));
    // Skips the render only when the page is unchanged and a pixmap is already shown, so asking
    // for the same page still renders onto an empty canvas.
    if (page == page_ && canvas_->pixmap().isNull() == false) return;
    page_ = page;
    refresh();
}

void PreviewWindow::setZoom(double percent) {
    fit_ = Fit::None;
    // The 10..800 range also bounds zoomIn and zoomOut, e.g. 700 × 1.25 = 875 becomes 800.
    zoom_ = std::clamp(percent, 10.0, 800.0);
    refresh();
}

void PreviewWindow::zoomIn() {
    setZoom(zoom_ * 1.25);
}

void PreviewWindow::zoomOut() {
    setZoom(zoom_ / 1.25);
}

void PreviewWindow::fitWidth() {
    fit_ = Fit::Width;
    refresh();
}

void PreviewWindow::fitPage() {
    fit_ = Fit::Page;
    refresh();
}

void PreviewWindow::setPrintButtonVisible(bool visible) {
    printButton_->setVisible(visible);
}

bool PreviewWindow::printButtonVisible() const {
    return !printButton_->isHidden();
}

void PreviewWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Only the fit modes depend on the viewport size, so a fixed zoom needs no new render.
    if (fit_ != Fit::None) refresh();
}

void PreviewWindow::refresh() {
    if (pageBox_->value() != page_) {
        // Blocks valueChanged so writing the page back does not call setCurrentPage() again.
        const QSignalBlocker block(pageBox_);
        pageBox_->setValue(page_);
    }
    if (pages_.pageCount() == 0) {
        canvas_->clear();
        return;
    }
    const QSizeF size = pages_.pageSize(page_);  // points
    const double dpi = screenDpi(this);
    if (fit_ != Fit::None) {
        // Example: an A4 page is 595 pt wide, which is 595/72×96 ≈ 793 px at 96 dpi; an 800 px
        // viewport minus 16 leaves 784, so the zoom is ≈ 98.9 %. Whole page takes the smaller of
        // the two ratios so that both sides fit.
        const QSize view = scroll_->viewport()->size() - QSize(16, 16);
        const double byWidth = view.width() / (size.width() / 72.0 * dpi) * 100.0;
        const double byHeight = view.height() / (size.height() / 72.0 * dpi) * 100.0;
        zoom_ = std::clamp(fit_ == Fit::Width ? byWidth : std::min(byWidth, byHeight), 10.0, 800.0);
    }
    const double ratio = devicePixelRatioF();
    // At zoom 100, 96 dpi and a pixel ratio of 2 the image is rendered at 192 dpi; the pixmap's
    // ratio then makes the label show it at its logical size.
    const QImage image = PageRenderer::toImage(pages_, page_, dpi * zoom_ / 100.0 * ratio);
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
    canvas_->setPixmap(pixmap);
}

}  // namespace report

#include "moc_previewwindow.cpp"
