// PDF output of page lists through QPdfWriter: fonts embedded (as subsets), no encryption, the
// page size of each page, the document name as the title. One list or many into one file.
#pragma once

#include "pagelist.h"

#include <QString>
#include <memory>

namespace sys {
class SaveFile;
}

class QPdfWriter;
class QPainter;

namespace report {

class PdfOutput {
public:
    // Opens the file for writing; throws ReportError(Output) when it cannot be written. The file is
    // written whole or not at all: until finish() the pages go to a temporary file beside it, and
    // an output dropped without finish() (an error, a cancel) leaves the file as it was.
    explicit PdfOutput(const QString& path, const QString& title = {});
    ~PdfOutput();
    PdfOutput(const PdfOutput&) = delete;
    PdfOutput& operator=(const PdfOutput&) = delete;

    // Adds every page of a list at the end of the document.
    void add(const PageList& pages);
    // Closes the document and puts it in place (also done by the destructor, unless an exception
    // is on its way out); throws ReportError(Output) on failure.
    void finish();
    int pagesWritten() const { return written_; }

    // One list to one file.
    static void write(const PageList& pages, const QString& path);

private:
    QString path_;
    std::unique_ptr<sys::SaveFile> file_;
    std::unique_ptr<QPdfWriter> writer_;
    std::unique_ptr<QPainter> painter_;
    int written_ = 0;
    bool finished_ = false;
    int exceptionsAtStart_ = 0;
};

}  // namespace report
