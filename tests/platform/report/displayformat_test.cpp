// Display formats of bound values, as the layouts write them.
#include "platform/report/displayformat.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>

using report::DisplayFormat;

namespace {

struct Case {
    QVariant value;
    QString format;
    QString expected;
};

// Gives each failing case a readable label in the test output instead of a byte dump.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.value.toString().toStdString() << " as " << c.format.toStdString();
}

class Formats : public ::testing::TestWithParam<Case> {};

// apply takes the raw value and the layout's format string and returns the text to print.
TEST_P(Formats, PrintAsTheLayoutAsks) {
    const Case& c = GetParam();
    EXPECT_EQ(DisplayFormat::apply(c.value, c.format), c.expected)
        << c.value.toString().toStdString() << " / " << c.format.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    NumbersDatesAndText, Formats,
    ::testing::Values(
        // Numbers.
        Case{12.5, ".00", "12.50"}, Case{0.0, ".00", ".00"}, Case{0.5, "0.00", "0.50"},
        Case{1234567.891, "#,0.00", "1,234,567.89"}, Case{-1234.5, "#,0.00", "-1,234.50"}, Case{12.5, "#", "13"},
        Case{0.0, "#", ""}, Case{7, "000", "007"}, Case{2.5, "$#,0.00", "$2.50"}, Case{-3.0, "0;(0)", "(3)"},
        Case{12.0, "", "12"}, Case{12.25, "", "12.25"}, Case{QVariant(qint64(123456789012)), "", "123456789012"},
        Case{QStringLiteral("42.5"), ".00", "42.50"},
        // Dates and times.
        Case{QDate(2024, 1, 2), "", "01/02/2024"}, Case{QDate(2024, 1, 2), "m/dd/yyyy", "1/02/2024"},
        Case{QDate(2024, 11, 9), "mm/dd/yy", "11/09/24"}, Case{QDate(2024, 3, 5), "dd-mmm-yyyy", "05-Mar-2024"},
        Case{QDate(2024, 3, 5), "MM/dd/yyyy", "03/05/2024"},
        Case{QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), "mm/dd/yyyy h:nn AM/PM", "03/05/2024 2:07 PM"},
        Case{QDateTime(QDate(2024, 3, 5), QTime(0, 30, 0)), "hh:mm:ss", "00:30:00"},
        Case{QStringLiteral("2024-07-04"), "m/d/yyyy", "7/4/2024"},
        // Text and the rest.
        Case{QStringLiteral("ACME   "), "", "ACME"}, Case{QVariant(), "", ""}, Case{true, "", "True"}),
    [](const ::testing::TestParamInfo<Case>& info) { return "case" + std::to_string(info.index); });

}  // namespace
