/*
 * Writes page lists to a PDF through QPdfWriter, into a SaveFile's temporary path. The constructor
 * opens it, add() renders each page with PageRenderer, and finish() ends the painter and commits
 * the file. The destructor finishes as well, except while an exception raised after construction
 * unwinds.
 */
#include "pdfoutput.h"

#include "fontmap.h"
#include "pagerenderer.h"
#include "platform/system/savefile.h"
#include "reporterror.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <exception>
#include <stdexcept>

namespace report {

namespace {

// Dots per inch of the writer; each page is rendered at this resolution, about 16.67 dots per
// point.
constexpr int kResolution = 1200;

QPageLayout layoutFor(const QSizeF& points) {
    // Exact size in points, no margins, Portrait: the size given is the page as drawn.
    return QPageLayout(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch), QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

}  // namespace

PdfOutput::PdfOutput(const QString& path, const QString& title)
    : path_(path), exceptionsAtStart_(std::uncaught_exceptions()) {
    FontMap::ensureLoaded();
    try {
        file_ = std::make_unique<sys::SaveFile>(path);
    } catch (const std::runtime_error&) {
        throw ReportError(ReportError::Kind::Output, QStringLiteral("The PDF file %1 cannot be written").arg(path_));
    }
    writer_ = std::make_unique<QPdfWriter>(file_->temporaryPath());
    writer_->setResolution(kResolution);
    writer_->setCreator(QStringLiteral("Varnel Bill of Lading"));
    if (!title.isEmpty()) writer_->setTitle(title);
    painter_ = std::make_unique<QPainter>();
}

PdfOutput::~PdfOutput() {
    // Dropped while an error is on its way out: what was written is not a whole document.
    if (!finished_ && std::uncaught_exceptions() > exceptionsAtStart_) {
        finished_ = true;
        if (painter_->isActive()) painter_->end();
        writer_.reset();
        return;  // the SaveFile removes the temporary file
    }
    try {
        finish();
    } catch (...) {
        // A destructor reports nothing; finish() called by the owner reports the failure.
    }
}

void PdfOutput::add(const PageList& pages) {
    if (finished_)
        throw ReportError(ReportError::Kind::Output, QStringLiteral("The PDF file %1 is already closed").arg(path_));
    // With no title from the constructor, the first list's document name becomes the title, read
    // only before any page is written.
    if (written_ == 0 && !pages.documentName.isEmpty() && writer_->title().isEmpty())
        writer_->setTitle(pages.documentName);
    for (int page = 1; page <= pages.pageCount(); ++page) {
        // Set before each page: begin() opens the first page with it, and newPage() opens each
        // later one.
        writer_->setPageLayout(layoutFor(pages.pageSize(page)));
        if (!painter_->isActive()) {
            if (!painter_->begin(writer_.get()))
                throw ReportError(ReportError::Kind::Output,
                                  QStringLiteral("The PDF file %1 cannot be written").arg(path_));
        } else if (!writer_->newPage()) {
            throw ReportError(ReportError::Kind::Output,
                              QStringLiteral("The PDF file %1 cannot be written").arg(path_));
        }
        PageRenderer::render(*painter_, pages, page, kResolution);
        ++written_;
    }
}

void PdfOutput::finish() {
    if (finished_) return;
    // Set first, so a failure below is not tried again by the destructor.
    finished_ = true;
    if (painter_->isActive()) {
        if (!painter_->end())
            throw ReportError(ReportError::Kind::Output,
                              QStringLiteral("The PDF file %1 cannot be written").arg(path_));
    }
    writer_.reset();
    // No page, no file: as before, nothing is written.
    if (written_ == 0) return;
    QString error;
    // The temporary file must exist and hold data before it is committed.
    if (!QFileInfo(file_->temporaryPath()).isFile() || QFileInfo(file_->temporaryPath()).size() == 0 ||
        !file_->commit(&error))
        throw ReportError(ReportError::Kind::Output, QStringLiteral("The PDF file %1 cannot be written").arg(path_));
}

void PdfOutput::write(const PageList& pages, const QString& path) {
    PdfOutput out(path, pages.documentName);
    out.add(pages);
    out.finish();
}

}  // namespace report
