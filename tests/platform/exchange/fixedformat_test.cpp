// The fixed data format of exchanged files and their character sets.
#include "platform/exchange/fixedformat.h"
#include "platform/exchange/textcodec.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <limits>

using namespace exchange;

namespace {

// Another locale's separators must change nothing.
class GermanLocale : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

}  // namespace

// Runs under the German locale from SetUp, where "," is the decimal separator and "." groups
// thousands, so dates must not follow the locale's order or separators.
TEST_F(GermanLocale, DatesAreMonthDayFourDigitYearAndWrittenWithoutLeadingZeros) {
    struct Case {
        const char* text;
        QDate date;  // invalid: refused
    };
    // The cases cover leading zeros, surrounding spaces, a leap day in a leap year and in a common
    // year, month 13, a two-digit year, other orders and separators, and trailing text. A time
    // after a space is accepted and dropped, but letters glued to the year are refused.
    const Case cases[] = {
        {"3/7/2026", QDate(2026, 3, 7)},
        {"03/07/2026", QDate(2026, 3, 7)},
        {"12/31/1999", QDate(1999, 12, 31)},
        {" 2/29/2024 ", QDate(2024, 2, 29)},
        {"2/29/2026", {}},
        {"13/1/2026", {}},
        {"3/7/26", {}},
        {"2026-03-07", {}},
        {"7.3.2026", {}},
        {"3/7/2026 14:05:00", QDate(2026, 3, 7)},
        {"3/7/2026x", {}},
    };
    for (const Case& c : cases) {
        const auto d = parseDate(QString::fromLatin1(c.text));
        // A refused input is written as an invalid QDate, so whether a value came back must match
        // the expected date's validity before the values themselves are compared.
        EXPECT_EQ(d.has_value(), c.date.isValid()) << c.text;
        if (d && c.date.isValid()) {
            EXPECT_EQ(*d, c.date) << c.text;
        }
    }
    EXPECT_EQ(formatDate(QDate(2026, 3, 7)), "3/7/2026");
    // Month and day lose their leading zeros but the year is padded to four digits, so year 987
    // comes out as "0987".
    EXPECT_EQ(formatDate(QDate(987, 12, 1)), "12/1/0987");
}

TEST_F(GermanLocale, WholeNumbersKeepEveryDigitOfSixtyFourBits) {
    struct Case {
        const char* text;
        std::optional<qint64> value;
    };
    // Both qint64 limits must come back exactly, and one past the maximum is refused. Commas must
    // group in threes ("12,34" is refused), a leading "$" is dropped, and any "." is refused, even
    // "1.234", which the German locale would read as a grouped thousand.
    const Case cases[] = {
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"9223372036854775808", std::nullopt},
        {"1234567890123456789", 1234567890123456789LL},
        {"9007199254740993", 9007199254740993LL},  // not exact as a double
        {"1,234,567", 1234567},
        {"$1,200", 1200},
        {"12,34", std::nullopt},
        {"1.234", std::nullopt},
        {"1.5", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"12a", std::nullopt},
    };
    // Comparing optionals means a refusal must be nullopt and an accepted value must match to the
    // last digit.
    for (const Case& c : cases) EXPECT_EQ(parseInteger(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST_F(GermanLocale, DecimalsBooleansAndTimesReadAndWriteTheFixedFormat) {
    // Decimals drop "$" and "," and take "." as the point, whatever the default locale says.
    EXPECT_EQ(parseDecimal(u"1,234.5"), 1234.5);
    EXPECT_EQ(parseDecimal(u"$12.25"), 12.25);
    EXPECT_EQ(parseDecimal(u"-0.5"), -0.5);
    EXPECT_EQ(parseDecimal(u"1,5"), 15.0);  // "," is the thousands separator, never a decimal one
    // A second "." makes the text no number at all rather than being cut at the first one.
    EXPECT_FALSE(parseDecimal(u"1.2.3"));
    EXPECT_FALSE(parseDecimal(u"abc"));
    // Output has no grouping and uses "." as the point; 0.1 comes out as its shortest form, not as
    // a long binary expansion.
    EXPECT_EQ(formatDecimal(1234.5), "1234.5");
    EXPECT_EQ(formatDecimal(0.1), "0.1");
    // "True" and "false" are both accepted, so case is not significant, but abbreviations such as
    // "Y" are refused; writing always gives "True" or "False" capitalised.
    EXPECT_EQ(parseBool(u"True"), true);
    EXPECT_EQ(parseBool(u"false"), false);
    EXPECT_FALSE(parseBool(u"Y"));
    EXPECT_EQ(formatBool(true), "True");
    // The hour has no leading zero while minutes and seconds keep two digits, and an hour of 25 is
    // refused.
    EXPECT_EQ(parseTime(u"9:05:30"), QTime(9, 5, 30));
    EXPECT_FALSE(parseTime(u"25:00"));
    EXPECT_EQ(formatTime(QTime(9, 5, 30)), "9:05:30");
}

TEST(TextCodec, UtfEightWhenValidElseWindows1252) {
    // Valid UTF-8 is decoded as UTF-8 with a leading byte order mark removed. Any other text is
    // read as Windows-1252, where 0x80 gives the euro sign, and 0x81, which has no Windows-1252
    // character, comes through as U+0081.
    EXPECT_EQ(decodeText(QByteArray("M\xC3\x9CLLER")), QString::fromUtf8("MÜLLER"));
    EXPECT_EQ(decodeText(QByteArray("\xEF\xBB\xBFM\xC3\x9CLLER")), QString::fromUtf8("MÜLLER"));
    EXPECT_EQ(decodeText(QByteArray("M\xDCLLER \x80 5")), QString::fromUtf8("MÜLLER € 5"));
    EXPECT_EQ(decodeText(QByteArray("a\x81z")), QStringLiteral(u"a\u0081z"));
}

TEST(TextCodec, TheCharacterSetOfReadTextIsDecidedOnTheWholeText) {
    // Validity is judged over the whole array, so a single bad sequence anywhere, even one cut off
    // at the very end, sends all of the text down the Windows-1252 path. Empty and pure ASCII
    // input count as UTF-8.
    const struct {
        const char* name;
        QByteArray bytes;
        bool utf8;
    } cases[] = {{"empty", "", true},
                 {"ASCII", "ACME, INC\r\n", true},
                 {"two-byte sequence", "M\xC3\x9CLLER", true},
                 {"four-byte sequence", "\xF0\x9F\x98\x80", true},
                 {"Windows-1252 letter", "M\xDCLLER", false},
                 {"sequence cut short at the end", "MULLER \xC3", false},
                 {"overlong slash", "\xC0\xAF", false},
                 {"encoded surrogate", "\xED\xA0\x80", false},
                 {"beyond U+10FFFF", "\xF4\x90\x80\x80", false}};
    for (const auto& c : cases) EXPECT_EQ(isValidUtf8(c.bytes), c.utf8) << c.name;
}

TEST(TextCodec, TextWithinLatinOneIsWrittenByteForByteAndTheRestThroughTheCharacterSet) {
    // Characters from U+00A0 to U+00FF become the byte of the same value. Characters that
    // Windows-1252 places in 0x80–0x9F, such as the euro sign at 0x80, get those bytes. U+0081 and
    // anything above U+00FF with no Windows-1252 byte become "?" and are counted.
    const struct {
        QString text;
        QByteArray bytes;
        qint64 replaced;
    } cases[] = {{"", "", 0},
                 {"PLAIN ASCII ~", "PLAIN ASCII ~", 0},
                 {QStringLiteral(u"\u00A0\u00E9\u00FF"), "\xA0\xE9\xFF", 0},
                 {QStringLiteral(u"\u20AC \u0152 \u2122"), "\x80 \x8C \x99", 0},
                 {QStringLiteral(u"a\u0081b"), "a?b", 1},
                 {QStringLiteral(u"\u0100"), "?", 1}};
    for (const auto& c : cases) {
        // The counter is reset for each case, so the check holds whether encodeWindows1252 adds to
        // the count or sets it.
        qint64 replaced = 0;
        EXPECT_EQ(encodeWindows1252(c.text, &replaced), c.bytes) << c.text.toStdString();
        EXPECT_EQ(replaced, c.replaced) << c.text.toStdString();
    }
}

TEST(TextCodec, WritesWindows1252AndCountsWhatItCannotHold) {
    qint64 replaced = 0;
    // Ü and ó have Windows-1252 bytes, while Ł, ź and the emoji each become one "?", giving 3. The
    // emoji, although it takes two UTF-16 units, counts once. The literal is split after \xF3
    // because a following "d" would otherwise be read as part of the hex escape.
    EXPECT_EQ(encodeWindows1252(QString::fromUtf8("MÜLLER € Łódź 😀"), &replaced), QByteArray("M\xDCLLER \x80 ?\xF3"
                                                                                             "d? ?"));
    EXPECT_EQ(replaced, 3);
}
