// What each kind of element puts into the page list.
#include "reportfixture.h"

#include "platform/report/fontmap.h"

#include <QBuffer>
#include <QImage>

using namespace report_testing;

namespace {

// Each test starts from a zero-margin report with one detail band and a "bill" pipeline of a
// single record, so every element yields one page item.
class Elements : public ::testing::Test {
protected:
    Elements() {
        r.pageSetup().setMargins(0, 0, 0, 0);
        r.addBand(BandKind::Detail, QStringLiteral("detail"), 2);
        // CurrentOnly makes the pipeline yield only its current record, so the detail band prints
        // once per layout.
        r.addPipeline(std::make_unique<RowListPipeline>(
            QStringLiteral("bill"),
            QStringList{"HCODPP", "HCODCollect", "Paid", "CoLogo", "HBOLNO", "HDate", "DCharge"},
            QVector<QVariantList>{{"Y", "N", true, png(), "B1234", QDate(2024, 1, 2), 12.5}},
            Pipeline::Records::CurrentOnly));
    }

    // Encodes a 20 × 10 red image as PNG bytes. These serve both as the blob field's value and as
    // image data set at run time.
    static QByteArray png() {
        QImage image(20, 10, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    // text() places the element in the detail band; only its kind is changed here.
    ElementDef def(const QString& name, ElementKind kind, double x, double y, double w, double h) {
        ElementDef d = text(name, QStringLiteral("detail"), x, y, w, h);
        d.kind = kind;
        return d;
    }

    // Runs a new layout on every call and keeps it in the member, so the returned reference stays
    // valid until the next call replaces the list. A reference from an earlier call must not be
    // used after that. Throws unless exactly one item carries the name.
    const PageItem& only(const QString& name) {
        pages = r.layout();
        const auto items = pages.find(name);
        if (items.size() != 1) throw std::runtime_error("expected one item of " + name.toStdString());
        return *items.front();
    }

    Report r{QStringLiteral("elements")};
    PageList pages;
};

TEST_F(Elements, LinesRunAlongTheLongSideOfTheirBoxUnlessPlaced) {
    struct Case {
        double w, h;
        LinePosition position;
        LinePosition expected;
    };
    // An 8 × 0.0625 box is wider than tall, so Auto puts the line along its top. A 0.0625 × 1.0833
    // box is taller than wide, so the line runs along its left. An explicit Bottom is kept
    // whatever the box.
    const Case cases[] = {{8.0, 0.0625, LinePosition::Auto, LinePosition::Top},
                          {0.0625, 1.0833, LinePosition::Auto, LinePosition::Left},
                          {0.6875, 0.0833, LinePosition::Bottom, LinePosition::Bottom}};
    int n = 0;
    for (const Case& c : cases) {
        // The names line1, line2 and line3 must differ because a repeated element name is refused.
        ElementDef d = def(QStringLiteral("line%1").arg(++n), ElementKind::Line, 0, 0, c.w, c.h);
        d.linePosition = c.position;
        r.addElement(d);
        EXPECT_EQ(only(d.name).linePosition, c.expected) << n;
        EXPECT_EQ(only(d.name).kind, ItemKind::Line);
    }
    ElementDef dbl = def(QStringLiteral("ppLine1"), ElementKind::Line, 0, 0, 4.6, 0.1);
    dbl.lineStyle = LineStyle::Double;
    r.addElement(dbl);
    EXPECT_EQ(only(QStringLiteral("ppLine1")).lineStyle, LineStyle::Double);
}

TEST_F(Elements, RectangleFillCanBeTakenAwayAtRunTime) {
    ElementDef d = def(QStringLiteral("ppShape7"), ElementKind::Rectangle, 0, 2.1354, 7.9688, 0.1667);
    d.background = QColor(192, 192, 192);
    r.addElement(d);
    EXPECT_EQ(only(d.name).background, QColor(192, 192, 192));
    // A transparent fill set after the gray design fill leaves the item with alpha 0.
    r.element(d.name).setFill(Qt::transparent);
    EXPECT_EQ(only(d.name).background.alpha(), 0);
}

TEST_F(Elements, CheckBoxesTickFromTheirFieldOrFromCode) {
    struct Case {
        QString field;
        bool checked;
    };
    // "Y" and true tick a box; "N" leaves it clear.
    for (const Case& c : {Case{"HCODPP", true}, Case{"HCODCollect", false}, Case{"Paid", true}}) {
        ElementDef d = def(c.field + "Box", ElementKind::CheckBox, 0, 0, 0.22, 0.22);
        d.pipeline = QStringLiteral("bill");
        d.field = c.field;
        r.addElement(d);
        EXPECT_EQ(only(d.name).checked, c.checked) << c.field.toStdString();
    }
    // An unbound box stays clear until code ticks it; its check style can be changed the same way.
    r.addElement(def(QStringLiteral("ppCODPPcheck"), ElementKind::CheckBox, 1, 0, 0.22, 0.22));
    EXPECT_FALSE(only(QStringLiteral("ppCODPPcheck")).checked);
    r.element(QStringLiteral("ppCODPPcheck")).setChecked(true);
    r.element(QStringLiteral("ppCODPPcheck")).setCheckStyle(CheckStyle::PlainX);
    EXPECT_TRUE(only(QStringLiteral("ppCODPPcheck")).checked);
    EXPECT_EQ(only(QStringLiteral("ppCODPPcheck")).checkStyle, CheckStyle::PlainX);
}

TEST_F(Elements, ImagesComeFromABlobFieldOrFromBytesAndAreLeftOutWhenEmpty) {
    ElementDef logo = def(QStringLiteral("ppBOLLogo"), ElementKind::Image, 6.8959, 1.4271, 1.0313, 0.6875);
    logo.pipeline = QStringLiteral("bill");
    logo.field = QStringLiteral("CoLogo");
    r.addElement(logo);
    QImage decoded;
    // The item carries the blob's bytes unchanged enough to decode back to the 20 × 10 image.
    ASSERT_TRUE(decoded.loadFromData(only(logo.name).image));
    EXPECT_EQ(decoded.size(), QSize(20, 10));

    r.addElement(def(QStringLiteral("picture"), ElementKind::Image, 0, 0, 1, 1));
    pages = r.layout();
    // An image element with neither a field nor bytes leaves no item at all.
    EXPECT_TRUE(pages.find(QStringLiteral("picture")).isEmpty()) << "no bytes, nothing to print";
    r.element(QStringLiteral("picture")).setImageData(png());
    EXPECT_FALSE(only(QStringLiteral("picture")).image.isEmpty());
}

TEST_F(Elements, BarCodesCarryTheirDataNarrowBarAndRatio) {
    ElementDef d = def(QStringLiteral("ppbolbarcode"), ElementKind::Barcode39, 5.6042, 1.5833, 1.0208, 0.5729);
    d.pipeline = QStringLiteral("bill");
    d.field = QStringLiteral("HBOLNO");
    d.font = Font{QStringLiteral("Courier New"), 8};
    d.align = Align::Center;
    r.addElement(d);
    const PageItem& item = only(d.name);
    EXPECT_EQ(item.kind, ItemKind::Barcode39);
    EXPECT_EQ(item.text, "B1234");
    // Page items hold the narrow bar in points: the default 0.01 in × 72 = 0.72.
    EXPECT_NEAR(item.narrowBar, 0.72, 1e-9) << "0.01 in unless set";
    EXPECT_EQ(item.ratio, 3.0);

    r.element(d.name).setNarrowBar(0.02);
    r.element(d.name).setRatio(3.5);
    // 0.02 in × 72 = 1.44 points.
    EXPECT_NEAR(only(d.name).narrowBar, 1.44, 1e-9);
    EXPECT_EQ(only(d.name).ratio, 3.0) << "the ratio stays within 2 to 3";
}

// The record holds HDate 2 Jan 2024 and DCharge 12.5. With no format these print 01/02/2024 and
// 12.5; with ".00" DCharge prints 12.50, and with "#" it prints 13.
TEST_F(Elements, BoundValuesPrintInTheirDisplayFormat) {
    struct Case {
        QString field, format, expected;
    };
    int n = 0;
    for (const Case& c : {Case{"HDate", "", "01/02/2024"}, Case{"HDate", "m/dd/yyyy", "1/02/2024"},
                          Case{"DCharge", ".00", "12.50"}, Case{"DCharge", "#", "13"}, Case{"DCharge", "", "12.5"}}) {
        ElementDef d =
            field(QStringLiteral("f%1").arg(++n), QStringLiteral("detail"), 0, 0, QStringLiteral("bill"), c.field);
        d.displayFormat = c.format;
        r.addElement(d);
        EXPECT_EQ(only(d.name).text, c.expected) << c.format.toStdString();
    }
}

TEST_F(Elements, ABeforePrintEventMayHideItsElement) {
    r.addElement(text(QStringLiteral("ppdecvalue"), QStringLiteral("detail"), 0, 0, 1, 0.2, QStringLiteral("0")));
    // The handler runs at each layout. With text "0" it hides the element; after setText("500")
    // the same handler shows it again.
    r.element(QStringLiteral("ppdecvalue")).setBeforePrint([](Element& e) { e.setVisible(e.text() != "0"); });
    pages = r.layout();
    EXPECT_TRUE(pages.find(QStringLiteral("ppdecvalue")).isEmpty());
    r.element(QStringLiteral("ppdecvalue")).setText(QStringLiteral("500"));
    EXPECT_EQ(only(QStringLiteral("ppdecvalue")).text, "500");
}

TEST_F(Elements, ColoursFontsAndPrintDatesReachTheItems) {
    ElementDef white = text(QStringLiteral("ppconslabel"), QStringLiteral("detail"), 0, 0, 1.3667, 0.15,
                            QStringLiteral("CONSIGNEE (SHIP TO)"));
    white.color = Qt::white;
    white.font = Font{QStringLiteral("Arial"), 9, true};
    r.addElement(white);
    EXPECT_EQ(only(white.name).color, QColor(Qt::white));
    // Run-time colour and italic override the design, while the design's bold stays on the item.
    r.element(white.name).setColor(Qt::black);
    r.element(white.name).setItalic(true);
    EXPECT_EQ(only(white.name).color, QColor(Qt::black));
    EXPECT_TRUE(only(white.name).font.italic);
    EXPECT_TRUE(only(white.name).font.bold);

    ElementDef date = variable(QStringLiteral("printed"), QStringLiteral("detail"), 0, 1, VariableKind::PrintDate);
    date.displayFormat = QStringLiteral("yyyy-mm-dd");
    r.addElement(date);
    // "yyyy-mm-dd" yields the same text as Qt's ISO date, so "mm" is the month here. The print
    // date is the current date at layout.
    EXPECT_EQ(only(QStringLiteral("printed")).text, QDate::currentDate().toString(Qt::ISODate));
}

// A text in a fixed box that shrinks to fit: a font that fits the box (never below 6 pt), cut at
// the box's sides beyond that; without the switch, or in an auto-sized box, the font stays.
TEST(ShrinkToFit, TextsTooWideForTheirBoxPrintSmaller) {
    struct Case {
        const char* text;
        bool shrink;
        bool autoSize;
        double widest;  // expected font size at most
        double least;   // expected font size at least
        bool clip;
    };
    // The box is 1.83 in, about 132 pt, wide. "STRAIGHT BILL OF LADING" in bold 12 pt must come
    // down. "OK" fits and stays at 12. Forty-six W's still overflow at the 6 pt floor and are
    // clipped instead. With the switch off, or with auto-size on, the size stays 12.
    const Case cases[] = {
        {"STRAIGHT BILL OF LADING", true, false, 11.0, 6.0, false},
        {"OK", true, false, 12.0, 12.0, false},
        {"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", true, false, 6.0, 6.0, true},
        {"STRAIGHT BILL OF LADING", false, false, 12.0, 12.0, false},
        {"STRAIGHT BILL OF LADING", true, true, 12.0, 12.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto r = listReport(0);
        ElementDef d =
            text(QStringLiteral("ppLabel1"), QStringLiteral("header"), 0, 0, 1.83, 0.2, QString::fromLatin1(c.text));
        d.font = Font{QStringLiteral("Arial"), 12, true};
        d.shrinkToFit = c.shrink;
        d.autoSize = c.autoSize;
        r->addElement(d);
        const PageList pages = r->layout();
        const PageItem* item = pages.first(QStringLiteral("ppLabel1"));
        ASSERT_NE(item, nullptr);
        EXPECT_LE(item->font.size, c.widest);
        EXPECT_GE(item->font.size, c.least);
        EXPECT_EQ(item->clip, c.clip);
        if (c.shrink && !c.autoSize && !c.clip) {
            // Where shrinking was enough, the measured text fits the item's box within 0.01 pt.
            EXPECT_LE(FontMap::textWidth(item->font, item->text), item->rect.width() + 0.01);
        }
        // Shrinking changes only the page item; the element itself keeps its 12 pt design font.
        EXPECT_EQ(r->element(QStringLiteral("ppLabel1")).font().size, 12) << "the element keeps its design size";
    }
}

}  // namespace
