// Small reports over rows held in memory, for the report-layer tests.
#pragma once

#include "platform/report/report.h"
#include "platform/report/rowlistpipeline.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace report_testing {

using namespace report;

// A text element; the rest of the definition as designed by default.
inline ElementDef text(const QString& name, const QString& band, double x, double y, double w, double h,
                       const QString& caption = {}) {
    ElementDef d;
    d.name = name;
    d.kind = ElementKind::Text;
    d.band = band;
    d.x = x;
    d.y = y;
    d.w = w;
    d.h = h;
    d.text = caption;
    return d;
}

inline ElementDef field(const QString& name, const QString& band, double x, double y, const QString& pipeline,
                        const QString& fieldName) {
    ElementDef d = text(name, band, x, y, 1.0, 0.2);
    d.pipeline = pipeline;
    d.field = fieldName;
    return d;
}

inline ElementDef variable(const QString& name, const QString& band, double x, double y, VariableKind kind,
                           const QString& pipeline = {}, const QString& fieldName = {}) {
    ElementDef d = field(name, band, x, y, pipeline, fieldName);
    d.kind = ElementKind::Variable;
    d.variable = kind;
    return d;
}

// Rows "No", "Name", "Qty", "Day": No 1..n, Name "LINE n", Qty n, Day as given per row (or "D1").
inline QVector<QVariantList> numberedRows(int n, const QStringList& days = {}) {
    QVector<QVariantList> rows;
    for (int i = 1; i <= n; ++i)
        rows.push_back({i, QStringLiteral("LINE %1").arg(i), double(i), days.value(i - 1, QStringLiteral("D1"))});
    return rows;
}

// A Letter report in inches with a page header, a detail band of 0.2 in and a page footer over a
// row list named "rows".
inline std::unique_ptr<Report> listReport(int rowCount, double headerHeight = 1.0, double footerHeight = 0.5) {
    auto r = std::make_unique<Report>(QStringLiteral("list"));
    r->pageSetup().setPaper(Paper::Letter);
    r->addBand(BandKind::PageHeader, QStringLiteral("header"), headerHeight);
    r->addBand(BandKind::Detail, QStringLiteral("detail"), 0.2);
    r->addBand(BandKind::PageFooter, QStringLiteral("footer"), footerHeight);
    r->addPipeline(std::make_unique<RowListPipeline>(
        QStringLiteral("rows"),
        QStringList{QStringLiteral("No"), QStringLiteral("Name"), QStringLiteral("Qty"), QStringLiteral("Day")},
        numberedRows(rowCount)));
    r->setDataPipeline(QStringLiteral("rows"));
    return r;
}

inline RowListPipeline& rows(Report& r) {
    return static_cast<RowListPipeline&>(r.pipeline(QStringLiteral("rows")));
}

// Runs a program and returns its standard output (empty when it could not run).
inline QString runTool(const QString& program, const QStringList& arguments, int* exitCode = nullptr) {
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000)) return {};
    if (exitCode) *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace report_testing
