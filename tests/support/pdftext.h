// The text of a PDF file as `pdftotext -layout` reads it: whole, or page by page (poppler-utils).
#pragma once

#include "tests/support/pdfwords.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace testsupport {

// What a program wrote to its standard output (a minute at most).
inline QString toolOutput(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QString pdfText(const QString& file) {
    return toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
}

// One text per page, in order; none for a file that does not exist.
inline QStringList pdfPageTexts(const QString& file) {
    QStringList out;
    if (!QFileInfo::exists(file)) return out;
    const QString info = toolOutput(QStringLiteral("pdfinfo"), {file});
    const int pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info).captured(1).toInt();
    for (int p = 1; p <= pages; ++p)
        out << toolOutput(QStringLiteral("pdftotext"),
                          {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(p), QStringLiteral("-l"),
                           QString::number(p), file, QStringLiteral("-")});
    return out;
}

}  // namespace testsupport
