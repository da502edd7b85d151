// A printed bill is legible: for a bill with every field filled to its full width, in every
// configuration of the printed number, on Letter and Legal, plain, pre-printed and blank, the inked
// extent of every text lies apart from the texts of other elements, and the bar codes of a PDF
// read back at 200 dpi.
#include "tests/support/qtprinters.h"
#include "tests/support/seededfolder.h"
#include "ladex/billentry/displaymodel.h"
#include "ladex/printing/bolprinting.h"
#include "ladex/printing/tfmprintsetup.h"
#include "ladex/startup/programstate.h"
#include "ladex/startup/tdm.h"
#include "platform/report/fontmap.h"
#include "platform/report/pdfoutput.h"
#include "platform/system/settings.h"
#include "platform/tables/dataset.h"
#include "platform/ui/messageservice.h"

#include <QDate>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using report::ItemKind;
using report::PageItem;
using tables::Dataset;

// The inked rectangles of a text item: one per printed line, as wide as its text.
QVector<QRectF> inked(const PageItem& item) {
    QVector<QRectF> out;
    // Only Text and Memo items carry ink here, so bar codes, images and shapes never take part in
    // the overlap check.
    if (item.kind != ItemKind::Text && item.kind != ItemKind::Memo) return out;
    // A memo prints the lines already broken into `lines`, while a text item prints its single
    // `text` as one line.
    const QStringList lines = item.kind == ItemKind::Memo ? item.lines : QStringList{item.text};
    const double lineHeight = report::FontMap::lineHeight(item.font);
    const double ascent = report::FontMap::ascent(item.font);
    double top = item.rect.top();
    for (const QString& line : lines) {
        const QString t = line.trimmed();
        // A line of blanks gets no box but still takes its line height below, so the lines after
        // it keep their places.
        if (!t.isEmpty()) {
            // The width is measured on the untrimmed line, so leading and trailing blanks widen
            // the box even though they print no ink.
            double w = report::FontMap::textWidth(item.font, line);
            // A clipped item cannot ink past its own box, so its text is cut to the box width.
            if (item.clip) w = std::min(w, item.rect.width());
            double x = item.rect.left();
            // For example, a box from 100 to 200 with a text 40 wide starts the ink at 160 when
            // right-aligned and at 100 + (100 − 40) / 2 = 130 when centred.
            if (item.align == report::Align::Right) x = item.rect.right() - w;
            if (item.align == report::Align::Center) x = item.rect.left() + (item.rect.width() - w) / 2;
            // Capital height, not the full line: the boxes of neighbouring lines may touch.
            out << QRectF(x, top + ascent * 0.25, w, ascent * 0.75);
        }
        // Each line, printed or blank, moves the next one down by the font's full line height.
        top += lineHeight;
    }
    return out;
}

// Looks the field up by name in any letter case; an unknown field or a width of 0 gives 50, the
// length of the fill string in SetUp, so such fields get the whole string.
int widthOf(const Dataset& ds, const QString& field) {
    for (const tables::FieldDef& f : ds.fields())
        if (f.name.compare(field, Qt::CaseInsensitive) == 0) return f.width > 0 ? f.width : 50;
    return 50;
}

// Compares the ink boxes of every pair of items and returns one "name / name" entry for each pair
// of elements whose texts meet.
QStringList overlaps(const report::PageList& pages) {
    QStringList found;
    const QVector<PageItem>& items = pages.items();
    QVector<QVector<QRectF>> ink(items.size());
    // The boxes are built once per item, so the pair loop below does not measure the same text
    // again.
    for (int i = 0; i < items.size(); ++i) ink[i] = inked(items[i]);
    for (int i = 0; i < items.size(); ++i)
        for (int j = i + 1; j < items.size(); ++j) {
            // Items on different pages cannot meet, and items with the same name are printings of
            // one element, such as its detail rows, which are not checked against each other.
            if (items[i].page != items[j].page || items[i].name == items[j].name) continue;
            for (const QRectF& a : ink[i])
                for (const QRectF& b : ink[j]) {
                    const QRectF both = a.intersected(b);
                    // Only a shared area larger than half a unit in both directions counts, so
                    // boxes that merely touch or differ by rounding pass.
                    if (both.width() > 0.5 && both.height() > 0.5)
                        found << items[i].name + QLatin1String(" / ") + items[j].name;
                }
        }
    // One pair may meet on several lines or pages; each pair is reported once.
    found.removeDuplicates();
    return found;
}

class Legibility : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Settings are read and written in the temporary folder for the test's life; TearDown
        // points them back with an empty path.
        sys::Settings::useFolder(dir.filePath(QStringLiteral("settings")));
        testsupport::seedFolder(dm, dir.path());
        for (Dataset* ds : {&dm.dbctrl, &dm.dbbolh, &dm.dbbold, &dm.dblbls, &dm.dbDft, &dm.dblegl, &dm.dbCarrier})
            ds->open();
        // The seeded folder must hold a control record, because `write` edits whichever record is
        // current.
        ASSERT_TRUE(dm.dbctrl.first());
        // The shipper number links the bill header and its lines to this control record.
        const QString shipperNo = dm.dbctrl.asString("Cshpno");
        // Long company texts and every show switch set to "Y" make all optional elements print, so
        // they are all part of the overlap check.
        write(dm.dbctrl, {{"CoName", "NORTHWIND GOODS INCORPORATED OF OREGON"},
                          {"CoAdd1", "700 MAKER AVENUE INDUSTRIAL PARK"},
                          {"CoPhone", "503-555-0142"},
                          {"CEmergencyContact", "CHEMTREC INTERNATIONAL"},
                          {"CEmergencyPhone", "800-424-9300"},
                          {"CShowPro", "Y"},
                          {"CShowSCAC", "Y"},
                          {"CShowCarrierNo", "Y"},
                          {"CShowCOD", "Y"},
                          {"CShowPlacards", "Y"},
                          {"CShowFlag2", "Y"},
                          {"CFlag05", "Y"},
                          {"CFlag06", "N"},
                          {"Copy1Name", "ORIGINAL SHIPPER COPY"}});
        Dataset& h = dm.dbbolh;
        h.append();
        h.setValue("HBOLNO", 4711);
        h.setValue("HShipperNo", shipperNo);
        // Fifty capital W's, the widest letters, stand for a field filled to its full width.
        const QString wide = QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
        for (const char* f :
             {"HConsignedto", "HConsAddress1", "HConsAddress2", "HConsAddress3", "HDeliveryAddress", "HDelAddress1",
              "HDelAddress2", "HDelAddress3",  "H3rdPartyName", "H3rdPartyAdd1", "H3rdPartyAdd2",    "H3rdPartyAdd3",
              "HCODName",     "HCODAddress1",  "HCODAddress2",  "HCODAddress3",  "HConsContact",     "HDelContact",
              "HConsPhone",   "HDelPhone",     "HCarrierName",  "HSCAC",         "HCarrierNo",       "HCustOrderNo",
              "HOurOrderNo",  "HPRO",          "HPlacardsReg1", "HPlacardsReg2", "HPlacardsReg3",    "HPlacardsReg1UM",
              "HTrailerNo",   "HSeal",         "HDept"})
            h.setValue(QString::fromLatin1(f), wide.left(widthOf(h, QString::fromLatin1(f))));
        // These fields get real values after the fill, because the bar-code test reads them back
        // as "1234567890" and "ACMF".
        h.setValue("HPRO", "1234567890");
        h.setValue("HSCAC", "ACMF");
        h.setValue("HPREPAID", "3RD PARTY");
        h.setValue("HDate", QDate(2026, 3, 2));
        h.setValue("HCODAmt", 250.75);
        h.post();
        Dataset& d = dm.dbbold;
        // Three detail lines, each carrying the widest quantity, description, weight and class,
        // all under bill 4711.
        for (int n = 1; n <= 3; ++n) {
            d.append();
            d.setValue("DBolNo", 4711);
            d.setValue("DShipperNo", shipperNo);
            d.setValue("DQty", 999);
            d.setValue("DHM", "X");
            d.setValue("DDesc", wide);
            d.setValue("DWeight", 99999.5);
            d.setValue("DClass", "92.5");
            d.post();
        }
        // Makes bill 4711 the current header record before the print dialog is built on the data
        // module.
        ASSERT_TRUE(h.findKey({4711}));
        dialog = std::make_unique<ladex::Tfmprintsetup>(dm, state, messages);
    }
    void TearDown() override {
        // The dialog is destroyed while settings still point at the temporary folder, and only
        // then is the folder reset.
        dialog.reset();
        sys::Settings::useFolder(QString());
    }
    // Edits the record that is current in `ds`; the caller must have positioned it first.
    static void write(Dataset& ds, std::initializer_list<std::pair<const char*, QVariant>> values) {
        ds.edit();
        for (const auto& [f, v] : values) ds.setValue(QString::fromLatin1(f), v);
        ds.post();
    }

    // Members are built in this order, so `state` and `messages` exist before `dm` takes them, and
    // `dir` is destroyed last.
    QTemporaryDir dir;
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    ladex::TDM dm{state, messages};
    std::unique_ptr<ladex::Tfmprintsetup> dialog;
};

TEST_F(Legibility, NoTextRunsIntoAnother) {
    // `show` goes to CShowBOLNo, `letter` to qflag42 (Letter or Legal) and `dot` to qprtondot ("Y"
    // for pre-printed forms).
    struct Case {
        const char* show;
        bool letter;
        const char* dot;
    };
    // Four settings of the printed number on plain paper, with Letter and Legal mixed in, plus two
    // pre-printed cases.
    for (const Case& c : {Case{"1", true, "N"}, Case{"2", true, "N"}, Case{"3", false, "N"}, Case{"4", true, "N"},
                          Case{"1", true, "Y"}, Case{"4", false, "Y"}}) {
        SCOPED_TRACE(std::string(c.show) + (c.letter ? " Letter " : " Legal ") + c.dot);
        write(dm.dbctrl, {{"CShowBOLNo", c.show}});
        write(dm.dbsys, {{"qflag42", c.letter}, {"qprtondot", c.dot}, {"qflag11", "Y"}, {"qflag17", "Y"}});
        ladex::BolPrinting& p = dialog->printing();
        // `printsetup` runs before `inputs`, so the inputs reflect the settings just written.
        p.printsetup();
        const ladex::BolInputs in = p.inputs();
        report::Report& r = dialog->ppbol();
        // The main window's display rows, as it applies them to the report.
        ladex::DisplayInputs display;
        display.ctrl = in.ctrl;
        display.sys = in.sys;
        display.lbls = in.lbls;
        ladex::BolChanges rows;
        // Each display element's visibility, caption and position is copied into a change row
        // keyed by the element's name.
        const ladex::DisplayState state = ladex::DisplayModel::prcSetDisplay(display, {});
        for (auto it = state.reportElements.cbegin(); it != state.reportElements.cend(); ++it) {
            ladex::ElementChange& e = rows[it.key()];
            e.visible = it.value().visible;
            e.caption = it.value().caption;
            e.left = it.value().left;
            e.top = it.value().top;
        }
        // The display rows, then the print rules, then either the pre-printed changes or those for
        // copy 1 are applied to the report in turn.
        applyChanges(r, rows);
        applyChanges(r, ladex::bolconfig::printRules(in));
        if (QLatin1String(c.dot) == QLatin1String("Y"))
            applyChanges(r, ladex::bolconfig::prePrinted(in));
        else
            applyChanges(r, ladex::bolconfig::perCopy(in, 1));
        const QStringList found = overlaps(r.layout());
        EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1String("; ")).toStdString();
        // The dialog and its report persist from one case to the next, so the form is reset before
        // the next configuration is applied.
        applyChanges(r, ladex::bolconfig::resetprintform(in));
    }
}

TEST_F(Legibility, BarCodesReadAt200Dpi) {
    // Without both command-line tools there is nothing to read the codes back with, so the test is
    // skipped.
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "zbar-tools or poppler-utils missing";
    // CFlag06 decides which second bar code the page carries; the bill number's code is expected
    // both ways.
    for (const char* flag06 : {"N", "Y"}) {
        SCOPED_TRACE(flag06);
        write(dm.dbctrl, {{"CFlag06", flag06}});
        ladex::BolPrinting& p = dialog->printing();
        p.printsetup();
        report::Report& r = dialog->ppbol();
        applyChanges(r, ladex::bolconfig::pdfRules(p.inputs()));
        const QString pdf = dir.filePath(QStringLiteral("codes.pdf"));
        report::PdfOutput::write(r.layout(), pdf);
        // At 200 dpi with -singlefile, pdftoppm writes codes.png with no page suffix, and that
        // file is what zbarimg reads.
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"),
                           QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("codes"))});
        QProcess z;
        z.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), dir.filePath(QStringLiteral("codes.png"))});
        // If zbarimg runs past 60 s its output is incomplete, and the expectations below fail with
        // that output.
        z.waitForFinished(60000);
        const QString out = QString::fromUtf8(z.readAllStandardOutput());
        EXPECT_TRUE(out.contains(QLatin1String("CODE-39:4711"))) << out.toStdString();
        // With "Y" the PRO number 1234567890 must read back; with "N" the SCAC "ACMF" must.
        const QString expected = QLatin1String(flag06) == QLatin1String("Y") ? QStringLiteral("CODE-39:1234567890")
                                                                             : QStringLiteral("CODE-39:ACMF");
        EXPECT_TRUE(out.contains(expected)) << out.toStdString();
    }
}

}  // namespace
