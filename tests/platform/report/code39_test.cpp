// Code 39 from its table: the symbol's shape, and a scanner program (zbarimg) reading the printed
// bar code back at the ratios the layouts use.
#include "reportfixture.h"

#include "platform/report/code39.h"
#include "platform/report/pagerenderer.h"

#include <QImage>
#include <QStandardPaths>

using namespace report_testing;

namespace {

// The 43 data characters the tests expect the table to hold: ten digits, 26 capitals and seven
// symbols. The start and stop character '*' is added separately wherever a test needs it.
const QString kCharset = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%");

TEST(Code39, EveryCharacterHasFiveBarsFourSpacesAndThreeWideElements) {
    // Each of the 44 patterns, the start and stop one included, must be nine elements long with
    // exactly three of them marked 'w'.
    for (QChar c : kCharset + QLatin1Char('*')) {
        const QString p = Code39::pattern(c);
        ASSERT_EQ(p.size(), 9) << QString(c).toStdString();
        EXPECT_EQ(p.count(QLatin1Char('w')), 3) << QString(c).toStdString();
    }
    // No two characters share a pattern.
    QSet<QString> seen;
    for (QChar c : kCharset + QLatin1Char('*')) seen.insert(Code39::pattern(c));
    // Equal patterns collapse in the set, so any two characters that share one leave fewer than 44
    // entries.
    EXPECT_EQ(seen.size(), kCharset.size() + 1);
    // A character outside the table gets an empty pattern rather than some other character's.
    EXPECT_TRUE(Code39::pattern(QLatin1Char('_')).isEmpty());
}

TEST(Code39, DataIsUpperCasedAndCharactersOutsideTheSetAreLeftOut) {
    EXPECT_EQ(Code39::encodable(QStringLiteral("abc-12")), "ABC-12");
    // The underscore, '#' and even '*' are dropped, so "12_34#*5" keeps only its digits. '*' has a
    // pattern, but it is not accepted as data.
    EXPECT_EQ(Code39::encodable(QStringLiteral("12_34#*5")), "12345");
    EXPECT_EQ(Code39::encodable(QString()), "");
}

TEST(Code39, TheSymbolIsAsWideAsItsBarsAndGapsAtTheRatio) {
    for (double ratio : {2.0, 2.5, 3.0}) {
        const auto bars = Code39::bars(QStringLiteral("PRO1"), 1.0, ratio);
        // Only bars are listed, five per character: start, P, R, O, 1 and stop give 6 × 5 = 30.
        ASSERT_EQ(bars.size(), 6 * 5);  // start, four characters, stop
        // With a narrow of 1 and a ratio of 2, each character is 6 + 3 × 2 = 12 wide. Six
        // characters make 72, and the five one-narrow gaps bring it to 77. At ratio 3 the width is
        // 6 × 15 + 5 = 95.
        const double width = Code39::symbolWidth(QStringLiteral("PRO1"), 1.0, ratio);
        // The symbol ends on its last bar, so that bar's right edge is the whole width.
        EXPECT_NEAR(bars.back().x + bars.back().width, width, 1e-9);
        // Six characters of 6 narrow + 3 wide elements, five gaps of one narrow.
        EXPECT_NEAR(width, 6 * (6 + 3 * ratio) + 5, 1e-9);
        // Bars start at x 0, so the width counts no margin before the first bar.
        EXPECT_EQ(bars.front().x, 0);
    }
    // A ratio of 5 measures the same as 3, so larger ratios are cut back to 3.
    EXPECT_NEAR(Code39::symbolWidth(QStringLiteral("A"), 1.0, 5.0), Code39::symbolWidth(QStringLiteral("A"), 1.0, 3.0),
                1e-9)
        << "ratios above 3 are taken as 3";
}

// ---- read back by a scanner ----

struct ScanCase {
    QString data;  // as stored in the field
    double ratio;
    double narrowIn;  // narrow bar, inches
    QString decoded;  // what the scanner must read
};

void PrintTo(const ScanCase& c, std::ostream* os) {
    *os << c.data.toStdString() << " ratio " << c.ratio;
}

class Scanned : public ::testing::TestWithParam<ScanCase> {};

// Lays out one Barcode39 element, saves it as a PNG and has zbarimg decode it. The case is
// skipped, not failed, where the tool is absent.
TEST_P(Scanned, ZbarimgReadsTheRenderedBarCode) {
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbarimg.isEmpty()) GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
    const ScanCase c = GetParam();
    Report r(QStringLiteral("barcode"));
    // A 4 × 1.5 page with quarter margins leaves a 3.5 × 1 area, exactly the 3.5 width given to
    // the element below.
    r.pageSetup().setCustomSize(4, 1.5);
    r.pageSetup().setMargins(0.25, 0.25, 0.25, 0.25);
    r.addBand(BandKind::Detail, QStringLiteral("detail"), 1);
    ElementDef d = text(QStringLiteral("ppprobarcode"), QStringLiteral("detail"), 0, 0, 3.5, 0.6, c.data);
    // text() builds a text element holding the data; changing its kind makes the same data print
    // as a bar code.
    d.kind = ElementKind::Barcode39;
    d.ratio = c.ratio;
    d.narrowBar = c.narrowIn;
    d.font = Font{QStringLiteral("Courier New"), 8, true};
    r.addElement(d);
    const PageList pages = r.layout();
    // The readable line keeps the raw field value, so "odfl 7_7" prints as stored while the bars
    // carry "ODFL 77".
    ASSERT_EQ(pages.first(d.name)->text, c.data) << "the readable text shows the value as stored";

    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("code.png"));
    // Renders page 1 at 300 dots per inch. A 0.01 in narrow bar is then 3 pixels wide and the
    // 0.0075 in case 2.25 pixels, so that case has bars off the pixel grid.
    ASSERT_TRUE(PageRenderer::toImage(pages, 1, 300).save(png));
    int exit = -1;
    // --raw prints only the decoded data, -q drops the status lines, and -Scode39.enable turns the
    // Code 39 reader on.
    const QString out = runTool(
        zbarimg, {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Scode39.enable"), png}, &exit);
    EXPECT_EQ(exit, 0);
    // trimmed() removes the line end that follows the decoded data.
    EXPECT_EQ(out.trimmed(), c.decoded);
}

// Taken together, the data strings cover all 43 characters. The last case checks that lower case
// and an unencodable underscore end up as "ODFL 77" for the scanner.
INSTANTIATE_TEST_SUITE_P(
    RatiosTwoAndThree, Scanned,
    ::testing::Values(ScanCase{QStringLiteral("BOL12345"), 2.0, 0.01, QStringLiteral("BOL12345")},
                      ScanCase{QStringLiteral("BOL12345"), 3.0, 0.01, QStringLiteral("BOL12345")},
                      ScanCase{QStringLiteral("0123456789"), 2.5, 0.01, QStringLiteral("0123456789")},
                      ScanCase{QStringLiteral("ABCDEFGHIJKLMNOPQRS"), 3.0, 0.0075,
                               QStringLiteral("ABCDEFGHIJKLMNOPQRS")},
                      ScanCase{QStringLiteral("TUVWXYZ-. $/+%"), 3.0, 0.01, QStringLiteral("TUVWXYZ-. $/+%")},
                      ScanCase{QStringLiteral("odfl 7_7"), 2.0, 0.01, QStringLiteral("ODFL 77")}),
    [](const ::testing::TestParamInfo<ScanCase>& info) {
        // Ratios repeat across cases, so the index keeps names unique: 2.5 at index 2 gives
        // "ratio25_2".
        return "ratio" + std::to_string(int(info.param.ratio * 10)) + "_" + std::to_string(info.index);
    });

}  // namespace

namespace {

// Empty data, with the default narrow bar and ratio, must leave the page blank: no bars and no
// readable line.
TEST(Code39, EmptyDataDrawsNoBars) {
    Report r(QStringLiteral("barcode"));
    r.pageSetup().setCustomSize(4, 1.5);
    r.pageSetup().setMargins(0.25, 0.25, 0.25, 0.25);
    r.addBand(BandKind::Detail, QStringLiteral("detail"), 1);
    ElementDef d = text(QStringLiteral("ppscac"), QStringLiteral("detail"), 0, 0, 3.5, 0.6, QString());
    d.kind = ElementKind::Barcode39;
    r.addElement(d);
    const QImage image = PageRenderer::toImage(r.layout(), 1, 100);
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_EQ(dark, 0);
}

}  // namespace
