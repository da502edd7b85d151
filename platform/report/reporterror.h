// The one error type of the report layer: a name that names nothing (element, band, pipeline,
// field), or an output that could not be written (PDF file, workbook, printer).
#pragma once

#include <QString>
#include <stdexcept>

namespace report {

class ReportError : public std::runtime_error {
public:
    enum class Kind {
        UnknownName,  // no element, band, group or pipeline of that name
        BadLayout,    // a definition that cannot be laid out (element in a missing band, ...)
        Output        // a file or printer could not be written
    };

    ReportError(Kind kind, const QString& message);

    Kind kind() const { return kind_; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    Kind kind_;
};

}  // namespace report
