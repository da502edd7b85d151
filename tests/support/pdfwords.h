// The words of a PDF file with their boxes, as `pdftotext -bbox` reads them, and the pairs of words
// that overlap on a page: printed texts that run into each other. Points, from the page's top-left.
//
//     const auto pages = testsupport::pdfWords(file);
//     for (const auto& page : pages)
//         EXPECT_TRUE(testsupport::overlappingWords(page).isEmpty()) <<
//         testsupport::describeOverlaps(page).toStdString();
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QRectF>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QXmlStreamReader>
#include <utility>

namespace testsupport {

struct PdfWord {
    QString text;
    QRectF box;
};

struct PdfPage {
    int number = 0;  // from 1
    QSizeF size;
    QVector<PdfWord> words;
};

inline bool havePdftotext() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// The pages of `pdftotext -bbox` output (XHTML: doc > page > word). Empty, with `error` set, when
// the text is no such document.
inline QVector<PdfPage> parseBboxXhtml(const QByteArray& xhtml, QString* error = nullptr) {
    QVector<PdfPage> pages;
    QXmlStreamReader x(xhtml);
    auto number = [&x](const char* name) { return x.attributes().value(QLatin1String(name)).toDouble(); };
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement) continue;
        if (x.name() == QLatin1String("page")) {
            PdfPage page;
            page.number = int(pages.size()) + 1;
            page.size = QSizeF(number("width"), number("height"));
            pages << page;
        } else if (x.name() == QLatin1String("word") && !pages.isEmpty()) {
            const QRectF box(QPointF(number("xMin"), number("yMin")), QPointF(number("xMax"), number("yMax")));
            pages.last().words << PdfWord{x.readElementText(), box};
        }
    }
    if (x.hasError()) {
        if (error) *error = x.errorString();
        return {};
    }
    return pages;
}

// Runs pdftotext -bbox over a PDF file. Empty, with `error` set, when it cannot.
inline QVector<PdfPage> pdfWords(const QString& pdf, QString* error = nullptr) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("pdftotext failed on %1: %2").arg(pdf, QString::fromUtf8(p.readAllStandardError()));
        return {};
    }
    return parseBboxXhtml(p.readAllStandardOutput(), error);
}

// The pairs of words on a page whose boxes share more than `tolerance` points across and down.
// Boxes that only touch, or come within the tolerance, do not count.
inline QVector<std::pair<PdfWord, PdfWord>> overlappingWords(const PdfPage& page, double tolerance = 0.1) {
    QVector<std::pair<PdfWord, PdfWord>> out;
    for (int i = 0; i < page.words.size(); ++i)
        for (int j = i + 1; j < page.words.size(); ++j) {
            const QRectF common = page.words[i].box.intersected(page.words[j].box);
            if (common.width() > tolerance && common.height() > tolerance)
                out.push_back({page.words[i], page.words[j]});
        }
    return out;
}

// The overlapping pairs of a page, one a line, for a failure message.
inline QString describeOverlaps(const PdfPage& page, double tolerance = 0.1) {
    QStringList lines;
    auto box = [](const QRectF& r) {
        return QStringLiteral("(%1,%2)-(%3,%4)")
            .arg(r.left(), 0, 'f', 1)
            .arg(r.top(), 0, 'f', 1)
            .arg(r.right(), 0, 'f', 1)
            .arg(r.bottom(), 0, 'f', 1);
    };
    for (const auto& [a, b] : overlappingWords(page, tolerance))
        lines << QStringLiteral("page %1: \"%2\" %3 overlaps \"%4\" %5")
                     .arg(page.number)
                     .arg(a.text, box(a.box), b.text, box(b.box));
    return lines.join(QLatin1Char('\n'));
}

}  // namespace testsupport
