// Batch Print over a seeded data folder with two shippers: the marked bills of both printed into
// one file chosen in the first dialog, each with its own shipper's copies and heading, the terms
// page after the copies, one label per piece into the labels' file, the printed status; the cases
// of one bill; and the ways a run ends early (cancel, a failure while marking, a bill unmarked by
// another connection), each putting the shipper, its filter and the caption back.
#include "tests/support/pdftext.h"
#include "tests/support/qtprinters.h"
#include "tests/support/seededfolder.h"
#include "common/codes.h"
#include "ladex/printing/batchprint.h"
#include "ladex/printing/tfmprintsetup.h"
#include "ladex/startup/programstate.h"
#include "ladex/startup/tdm.h"
#include "platform/system/settings.h"
#include "platform/tables/dataset.h"
#include "platform/ui/messageservice.h"

#include <QApplication>
#include <QDate>
#include <QFileInfo>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using ladex::BatchPrint;
using tables::Dataset;

// The status codes and the status field name as QStrings, so they compare directly with what
// statusOf returns and with values set on the bill table.
const QString kBatched = QString(common::status::kBatched);
const QString kPrinted = QString(common::status::kPrinted);
const QString kNew = QString(common::status::kNew);
const QString kStatus = QString(common::field::kBillStatus);

// Each shipper's heading text; the first test checks that every bill page carries its own
// shipper's name and not the other's.
const char kFirstShipper[] = "NORTHWIND GOODS INC";
const char kSecondShipper[] = "SOUTHWIND TRADING LLC";

// The bar-code check needs both tools on the path: pdftoppm to render the page and zbarimg to read
// it. Without either, the PRO test still checks the text but skips the symbols.
bool haveZbar() {
    return !QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
}

// The Code 39 symbols on the first page of a file, decoded from a rendering of it.
QStringList barCodesOn(const QString& pdf) {
    // With -singlefile, pdftoppm writes its output root plus ".png". The root passed is the PDF
    // path itself, so the image lands beside the PDF under this name.
    const QString png = pdf + QStringLiteral(".png");
    // Renders only page 1 (-f 1 -l 1) at 300 dpi, which is enough for the label tests because each
    // of them prints a single label.
    testsupport::toolOutput(
        QStringLiteral("pdftoppm"),
        {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-singlefile"),
         QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf, pdf});
    QStringList out;
    // With -q, zbarimg prints one "TYPE:data" line per symbol. Only Code 39 lines are kept, and
    // mid(8) drops the eight characters of "CODE-39:", so "CODE-39:PRO6001" yields "PRO6001".
    for (const QString& line :
         testsupport::toolOutput(QStringLiteral("zbarimg"), {QStringLiteral("-q"), png}).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("CODE-39:"))) out << line.mid(8);
    return out;
}

// Gives one entry per page: the first "Piece X of Y" on that page, or an empty string when the
// page has none. The result therefore lines up index for index with the label pages.
QStringList piecesOf(const QStringList& pages) {
    QStringList out;
    // \S+ takes any non-space run, so fractional counts such as "2.5" match as well as whole
    // numbers.
    static const QRegularExpression piece(QStringLiteral("Piece \\S+ of \\S+"));
    for (const QString& p : pages) out << piece.match(p).captured(0);
    return out;
}

// One bill row for addBills: the shipper number as stored in HShipperNo, the bill number, its
// status, the header's total pieces (which may be fractional), and how many detail lines to write
// (zero writes none).
struct Bill {
    const char* shipper;
    int no;
    QString status;
    double pieces;
    int lines;
};

class Batch : public ::testing::Test {
public:
    // Settings go to a folder inside the temporary directory, so a run never reads or writes
    // another run's settings. TearDown clears that folder choice again.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        sys::Settings::useFolder(dir.filePath(QStringLiteral("settings")));
        testsupport::seedFolder(dm, dir.path());
        testsupport::openBillEntryDatasets(dm);
        for (Dataset* ds : {&dm.dbDft, &dm.dblegl}) ds->open();
        // The first control record becomes shipper 1. setShipper edits whichever control record is
        // current, so the order of the locate and append calls below decides which shipper each
        // block of values lands on.
        ASSERT_TRUE(dm.dbctrl.first());
        firstNo = dm.dbctrl.asString("Cshpno");
        setShipper({{"CoName", kFirstShipper},
                    {"CoAdd1", "100 HARBOR WAY"},
                    {"Copy1Name", "SHIPPER COPY"},
                    {"Copy2Name", "CARRIER COPY"},
                    {"CFlag01", "Y"},
                    {"CShowBOLNo", "1"},
                    {"CShipLabelType", "B"},
                    {"cShowLblPieces", "Y"},
                    {"cShowLblCarrier", "Y"}});
        // A second shipper with its own heading and copy names; it hides the carrier on labels
        // where shipper 1 shows it.
        testsupport::appendRecord(dm.dbctrl, {{"Cshpno", "2"}, {"CDftShipper", ""}});
        setShipper({{"CoName", kSecondShipper},
                    {"CoAdd1", "9 SOUTH PIER"},
                    {"Copy1Name", "ORIGINAL TWO"},
                    {"Copy2Name", "DUPLICATE TWO"},
                    {"CFlag01", "Y"},
                    {"CShowBOLNo", "1"},
                    {"CShipLabelType", "B"},
                    {"cShowLblPieces", "Y"},
                    {"cShowLblCarrier", "N"}});
        // Puts the control table back on the first shipper. Later setShipper calls in the tests
        // change shipper 1 unless a test locates shipper 2 first.
        ASSERT_TRUE(dm.dbctrl.locate({"Cshpno"}, {firstNo}));
        // Defaults that individual tests override: qprtondot "Y" is the pre-printed case, qflag8
        // "N" turns off automatic labels, and qflag6 and qflag9 drive the PRO number and its bar
        // code on labels.
        setSystem({{"qprtondot", "N"},
                   {"qflag1", "N"},
                   {"qflag8", "Y"},
                   {"qflag6", "N"},
                   {"qflag9", "N"},
                   {"qflag38", true}});
        state.CurrentShipperNo = firstNo;
        dialog = std::make_unique<ladex::Tfmprintsetup>(dm, state, messages);
        // BatchPrint gets the print setup dialog's printing object and reports, so the dialog has
        // to exist first. TearDown destroys the batch before the dialog.
        batch = std::make_unique<BatchPrint>(dm, state, messages, dialog->printing(), dialog->bolReport(),
                                             dialog->ppTermsReport());
        batch->setCaption([this](const QString& c) { caption = c; });
        // Stands in for the bill print dialog. It counts the calls and points the printer at
        // billFile as it stands when the dialog runs, so a test can change billFile before run.
        // acceptBills decides whether the dialog is accepted or cancelled.
        batch->setDialogRunner([this](QPrintDialog& d) {
            ++billDialogs;
            d.printer()->setOutputFileName(billFile);
            return acceptBills;
        });
        // The label dialog is always accepted, into labelFile, unless a test installs a runner of
        // its own.
        batch->setLabelDialogRunner([this](QPrintDialog& d) {
            ++labelDialogs;
            d.printer()->setOutputFileName(labelFile);
            return true;
        });
    }
    // Clearing the settings folder keeps the next test from inheriting this test's folder.
    void TearDown() override {
        batch.reset();
        dialog.reset();
        sys::Settings::useFolder(QString());
    }

    void setShipper(std::initializer_list<std::pair<const char*, QVariant>> values) { write(dm.dbctrl, values); }
    void setSystem(std::initializer_list<std::pair<const char*, QVariant>> values) { write(dm.dbsys, values); }
    // All pairs are written in one edit/post on the dataset's current record; the dataset is not
    // repositioned first.
    static void write(Dataset& ds, std::initializer_list<std::pair<const char*, QVariant>> values) {
        ds.edit();
        for (const auto& [f, v] : values) ds.setValue(QString::fromLatin1(f), v);
        ds.post();
    }

    // The bills, then the main window's view: the current shipper's bills.
    void addBills(std::initializer_list<Bill> bills) {
        // The filter is dropped so bills of either shipper can be appended. Each text field is
        // built from the bill number (bill 1001 gets "CONSIGNEE 1001", "ORD-1001" and "PRO1001"),
        // which the page checks search for.
        Dataset& h = dm.dbbolh;
        h.clearFilter();
        for (const Bill& b : bills) {
            h.append();
            h.setValue("HBOLNO", b.no);
            h.setValue("HShipperNo", b.shipper);
            // A fixed date keeps the printed pages the same from run to run.
            h.setValue("HDate", QDate(2026, 3, 2));
            h.setValue("HConsignedto", QStringLiteral("CONSIGNEE %1").arg(b.no));
            h.setValue("HConsAddress1", QStringLiteral("%1 MAIN ST").arg(b.no));
            h.setValue("HCarrierName", "ACE MOTOR FREIGHT");
            h.setValue("HCustOrderNo", QStringLiteral("ORD-%1").arg(b.no));
            h.setValue("HPRO", QStringLiteral("PRO%1").arg(b.no));
            h.setValue("HTotalPcs", b.pieces);
            h.setValue(kStatus, b.status);
            h.post();
            Dataset& d = dm.dbbold;
            // Line n gets quantity n and weight 100 + n, so a bill of two lines gets quantities 1
            // and 2 and weights 101 and 102.
            for (int n = 1; n <= b.lines; ++n) {
                d.append();
                d.setValue("DBolNo", b.no);
                d.setValue("DShipperNo", b.shipper);
                d.setValue("DQty", n);
                d.setValue("DUM", "CTN");
                d.setValue("DDesc", QStringLiteral("MACHINE PARTS %1").arg(n));
                d.setValue("DWeight", 100 + n);
                d.post();
            }
        }
        // Restores the main window's view, the first shipper's bills only, and moves to its first
        // row. Callers such as the status-line test rely on that row being current.
        h.setFilter(QStringLiteral("HShipperNo = ?"), {firstNo});
        h.first();
    }

    // The status of a bill, read through a connection of its own.
    QString statusOf(int no) {
        // A second TDM on the same folder reads the stored status rather than whatever the
        // fixture's own datasets hold. It returns "?" when the bill cannot be found.
        ladex::ProgramState otherState;
        ui::ScriptedMessageService otherMessages;
        ladex::TDM other(otherState, otherMessages);
        other.connectTo(dir.path());
        other.dbbolh.open();
        other.dbbolh.clearFilter();
        if (!other.dbbolh.locate({"HBOLNO"}, {no})) return QStringLiteral("?");
        return other.dbbolh.asString(kStatus);
    }

    // The main window's view after a run: only the current shipper's bills.
    void expectPutBack() {
        // Whatever way a run ends, the current shipper, the control record and the caption must
        // all be back on shipper 1.
        EXPECT_EQ(state.CurrentShipperNo, firstNo);
        EXPECT_EQ(dm.dbctrl.asString("Cshpno"), firstNo);
        EXPECT_EQ(caption, QStringLiteral("Bill of Lading Program - Shipper: ") + kFirstShipper);
        QStringList shippers;
        // Stops at eof as well as when next returns false, collecting the shipper of every row the
        // filtered view shows.
        for (bool more = dm.dbbolh.first(); more && !dm.dbbolh.eof(); more = dm.dbbolh.next())
            shippers << dm.dbbolh.asString("HShipperNo");
        EXPECT_FALSE(shippers.isEmpty());
        // The count of firstNo equals the size only when every listed bill belongs to shipper 1.
        // The isEmpty check keeps an empty view from passing trivially.
        EXPECT_EQ(shippers.count(firstNo), shippers.size()) << "only the current shipper's bills";
    }

    QTemporaryDir dir;
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    ladex::TDM dm{state, messages};
    QString firstNo;
    std::unique_ptr<ladex::Tfmprintsetup> dialog;
    std::unique_ptr<BatchPrint> batch;
    // These paths use dir in their initializers, which only works because dir is declared above
    // them and so is constructed first.
    QString billFile = dir.filePath(QStringLiteral("bills.pdf"));
    QString labelFile = dir.filePath(QStringLiteral("labels.pdf"));
    // The cancel test sets this to false so that the bill dialog is declined.
    bool acceptBills = true;
    int billDialogs = 0;
    int labelDialogs = 0;
    QString caption;
};

// Bill 1002 is New, so only the three Batched bills are marked and printed. Bill 2001 belongs to
// shipper 2 even though the view shows only shipper 1's bills.
TEST_F(Batch, ThreeBillsOfTwoShippersWithCopiesTermsAndLabelsInOneRun) {
    if (!testsupport::havePdftotext()) GTEST_SKIP() << "poppler-utils missing";
    addBills({{"1", 1001, kBatched, 3, 2},
              {"1", 1002, kNew, 1, 1},
              {"2", 2001, kBatched, 2, 1},
              {"1", 1003, kBatched, 1, 1}});
    const BatchPrint::Result r = batch->run(2);
    EXPECT_EQ(r.outcome, BatchPrint::Outcome::Done);
    EXPECT_EQ(r.marked, 3);
    EXPECT_EQ(r.printed, 3);
    EXPECT_TRUE(r.closeDialog);
    EXPECT_EQ(billDialogs, 1);
    EXPECT_EQ(labelDialogs, 1);
    EXPECT_EQ(r.billFile, billFile);
    EXPECT_EQ(r.labelFile, labelFile);
    for (int no : {1001, 1003, 2001}) EXPECT_EQ(statusOf(no), kPrinted) << no;
    EXPECT_EQ(statusOf(1002), kNew) << "an unmarked bill is not printed";

    // Index order: 1001, 1003, 2001; each bill its two copies, then the terms page.
    const QStringList pages = testsupport::pdfPageTexts(billFile);
    // Three bills, each with two copies and a terms page, make nine pages. Bill b's copies sit at
    // pages b*3 and b*3+1 and its terms at b*3+2, so 2001 takes pages 6, 7 and 8.
    ASSERT_EQ(pages.size(), 9);
    const struct {
        int no;
        const char* shipper;
        const char* other;
        const char* copy1;
        const char* copy2;
    } order[] = {{1001, kFirstShipper, kSecondShipper, "SHIPPER COPY", "CARRIER COPY"},
                 {1003, kFirstShipper, kSecondShipper, "SHIPPER COPY", "CARRIER COPY"},
                 {2001, kSecondShipper, kFirstShipper, "ORIGINAL TWO", "DUPLICATE TWO"}};
    for (int b = 0; b < 3; ++b) {
        SCOPED_TRACE(order[b].no);
        for (int copy = 0; copy < 2; ++copy) {
            const QString& page = pages[b * 3 + copy];
            EXPECT_TRUE(page.contains(QString::number(order[b].no))) << page.toStdString();
            EXPECT_TRUE(page.contains(QLatin1String(order[b].shipper))) << "the bill's own shipper heads it";
            EXPECT_FALSE(page.contains(QLatin1String(order[b].other)));
            EXPECT_TRUE(page.contains(QLatin1String(copy == 0 ? order[b].copy1 : order[b].copy2)));
        }
        EXPECT_TRUE(pages[b * 3 + 2].contains(QLatin1String("Terms & Conditions")));
    }

    const QStringList labels = testsupport::pdfPageTexts(labelFile);
    EXPECT_EQ(r.labels, 6);
    // One label per piece in bill order: 1001 has 3, 1003 has 1 and 2001 has 2, six in all.
    // labels[4] is therefore 2001's first label, from shipper 2.
    EXPECT_EQ(piecesOf(labels), (QStringList{"Piece 1 of 3", "Piece 2 of 3", "Piece 3 of 3", "Piece 1 of 1",
                                             "Piece 1 of 2", "Piece 2 of 2"}));
    ASSERT_EQ(labels.size(), 6);
    EXPECT_TRUE(labels[0].contains(QLatin1String("CONSIGNEE 1001")));
    EXPECT_TRUE(labels[0].contains(QLatin1String(kFirstShipper)));
    EXPECT_TRUE(labels[0].contains(QLatin1String("ACE MOTOR FREIGHT"))) << "shipper 1 shows the carrier";
    EXPECT_TRUE(labels[4].contains(QLatin1String(kSecondShipper))) << "From: the bill's own shipper";
    EXPECT_FALSE(labels[4].contains(QLatin1String("ACE MOTOR FREIGHT"))) << "shipper 2 hides the carrier";
    expectPutBack();
}

// A shipper printing another reference as the bill number, then one printing the bill number, in
// one run: each bill carries its own number after "BOL#:" (and the second its carrier number).
TEST_F(Batch, EachShippersBillPrintsItsOwnNumberAfterTheOthers) {
    if (!testsupport::havePdftotext()) GTEST_SKIP() << "poppler-utils missing";
    // Automatic labels and terms are turned off for both shippers, so each bill prints alone.
    // Shipper 2 keeps CShowBOLNo "1" and prints its plain bill number after shipper 1's.
    setSystem({{"qflag8", "N"}});
    setShipper({{"CFlag01", "N"}});
    ASSERT_TRUE(dm.dbctrl.locate({"Cshpno"}, {"2"}));
    setShipper({{"CFlag01", "N"}, {"CShowBOLNo", "1"}});
    ASSERT_TRUE(dm.dbctrl.locate({"Cshpno"}, {firstNo}));
    struct Case {
        const char* show;
        const char* printed;  // the first bill's number as printed
    };
    int n = 0;
    // Shipper 1's CShowBOLNo picks what follows "BOL#:": "2" gives the HOurOrderNo (OO-1001), "3"
    // the customer order number (ORD-1002) and "4" the carrier number (CN1003).
    for (const Case& c : {Case{"2", "OO-%1"}, Case{"3", "ORD-%1"}, Case{"4", "CN%1"}}) {
        SCOPED_TRACE(c.show);
        setShipper({{"CShowBOLNo", c.show}});
        // Each case adds two new bills. The bills of earlier cases are Printed by then, so only
        // the new pair is marked and the count of two holds.
        const int first = 1001 + n;
        const int second = 2001 + n;
        ++n;
        addBills({{"1", first, kBatched, 1, 1}, {"2", second, kBatched, 1, 1}});
        Dataset& h = dm.dbbolh;
        // Both bills are reached without the shipper filter, and the filter is put back before the
        // run.
        h.clearFilter();
        for (int no : {first, second}) {
            ASSERT_TRUE(h.locate({"HBOLNO"}, {no}));
            h.edit();
            h.setValue("HOurOrderNo", QStringLiteral("OO-%1").arg(no));
            h.setValue("HCarrierNo", QStringLiteral("CN%1").arg(no));
            h.post();
        }
        h.setFilter(QStringLiteral("HShipperNo = ?"), {firstNo});
        // Each case writes its own bill file, so the page count read back belongs to this case
        // alone.
        billFile = dir.filePath(QStringLiteral("bills%1.pdf").arg(c.show));
        const BatchPrint::Result r = batch->run(1);
        ASSERT_EQ(r.printed, 2);
        const QStringList pages = testsupport::pdfPageTexts(billFile);
        ASSERT_EQ(pages.size(), 2);
        const QString printed = QString::fromLatin1(c.printed).arg(first);
        EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("BOL#:\\s+") + printed)))
            << pages[0].toStdString();
        EXPECT_TRUE(pages[1].contains(QRegularExpression(QStringLiteral("BOL#:\\s+%1").arg(second))))
            << pages[1].toStdString();
        EXPECT_TRUE(pages[1].contains(QStringLiteral("CN%1").arg(second))) << "the carrier number prints too";
    }
}

TEST_F(Batch, FromThePrintDialogTheStatusLineOrTheDialogClosing) {
    // The only bill is New, so the first runIn finds nothing marked. It reports on the dialog's
    // status line, leaves the dialog open and never asks for a printer.
    addBills({{"1", 1001, kNew, 1, 1}});
    dialog->FormShow();
    dialog->show();
    const BatchPrint::Result none = batch->runIn(*dialog);
    EXPECT_EQ(none.outcome, BatchPrint::Outcome::NoBills);
    auto* line = qobject_cast<QLabel*>(dialog->control(QStringLiteral("lblprintmsg")));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), QString::fromLatin1(BatchPrint::kNoBills));
    EXPECT_FALSE(line->isHidden());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(billDialogs, 0);
    EXPECT_EQ(statusOf(1001), kNew);

    // addBills left the view on bill 1001, so this edit marks that bill for the second runIn.
    dm.dbbolh.edit();
    dm.dbbolh.setValue(kStatus, kBatched);
    dm.dbbolh.post();
    const BatchPrint::Result done = batch->runIn(*dialog);
    EXPECT_EQ(done.outcome, BatchPrint::Outcome::Done);
    EXPECT_TRUE(line->isHidden());
    // With qprtondot "N" from SetUp, a completed run closes the dialog and hides the status line
    // again.
    EXPECT_FALSE(dialog->isVisible()) << "plain paper: the dialog closes";
    EXPECT_EQ(statusOf(1001), kPrinted);
}

// One marked bill under a switch: the pages of the bill, the labels and their piece texts.
TEST_F(Batch, OneBillUnderEachSwitch) {
    if (!testsupport::havePdftotext()) GTEST_SKIP() << "poppler-utils missing";
    // billPages counts two copies plus terms (3), drops to 2 without terms and to 1 on pre-printed
    // forms. pieceTexts is empty when no labels are expected, and closes is false only on
    // pre-printed forms.
    const struct Case {
        const char* name;
        double pieces;
        int lines;
        std::function<void(Batch&)> setup;
        int billPages;
        QStringList pieceTexts;  // one per label
        bool closes;
    } cases[] = {
        {"no lines", 3, 0, {}, 3, {}, true},
        {"sheet stock",
         3,
         1,
         [](Batch& t) {
             t.setShipper({{"CShipLabelType", "0"}});
         },
         3,
         {},
         true},
        {"no automatic labels",
         3,
         1,
         [](Batch& t) {
             t.setSystem({{"qflag8", "N"}});
         },
         3,
         {},
         true},
        {"no pieces", 0, 1, {}, 3, {"Piece 1 of 0"}, true},
        {"two and a half", 2.5, 1, {}, 3, {"Piece 1 of 2.5", "Piece 2 of 2.5"}, true},
        {"no terms",
         1,
         1,
         [](Batch& t) {
             t.setShipper({{"CFlag01", "N"}});
         },
         2,
         {"Piece 1 of 1"},
         true},
        {"4x3 stock",
         2,
         1,
         [](Batch& t) {
             t.setShipper({{"CShipLabelType", "4"}});
         },
         3,
         {"Piece 1 of 2", "Piece 2 of 2"},
         true},
        {"pre-printed",
         3,
         1,
         [](Batch& t) {
             t.setSystem({{"qprtondot", "Y"}});
         },
         1,
         {},
         false},
    };
    // Each case gets a fresh bill number, 5001 upward, and its own bill and label files.
    int next = 5000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int no = ++next;
        billFile = dir.filePath(QStringLiteral("bill%1.pdf").arg(no));
        labelFile = dir.filePath(QStringLiteral("labels%1.pdf").arg(no));
        // Switches are reset before each case because a case's setup leaves its changes behind for
        // the next one.
        setSystem({{"qprtondot", "N"}, {"qflag8", "Y"}});
        setShipper({{"CShipLabelType", "B"}, {"CFlag01", "Y"}});
        if (c.setup) c.setup(*this);
        addBills({{"1", no, kBatched, c.pieces, c.lines}});
        // A separate BatchPrint per case carries its own runners, so labelDialogsHere counts only
        // this case's label dialogs.
        BatchPrint one(dm, state, messages, dialog->printing(), dialog->bolReport(), dialog->ppTermsReport());
        one.setDialogRunner([this](QPrintDialog& d) {
            d.printer()->setOutputFileName(billFile);
            return true;
        });
        int labelDialogsHere = 0;
        one.setLabelDialogRunner([this, &labelDialogsHere](QPrintDialog& d) {
            ++labelDialogsHere;
            d.printer()->setOutputFileName(labelFile);
            return true;
        });
        const BatchPrint::Result r = one.run(2);
        EXPECT_EQ(r.outcome, BatchPrint::Outcome::Done);
        EXPECT_EQ(r.printed, 1);
        EXPECT_EQ(r.closeDialog, c.closes);
        EXPECT_EQ(statusOf(no), kPrinted);
        EXPECT_EQ(testsupport::pdfPageTexts(billFile).size(), c.billPages);
        // "no pieces" still gives one label, "Piece 1 of 0". "no lines" gives none even with three
        // pieces, and "sheet stock" and "no automatic labels" give none either.
        EXPECT_EQ(r.labels, c.pieceTexts.size());
        // The label dialog is opened only for a run that has labels to print.
        EXPECT_EQ(labelDialogsHere, c.pieceTexts.isEmpty() ? 0 : 1);
        if (!c.pieceTexts.isEmpty()) {
            EXPECT_EQ(piecesOf(testsupport::pdfPageTexts(labelFile)), c.pieceTexts);
        }
    }
}

TEST_F(Batch, TheProNumberOnTheLabelsFollowsTheSwitchesAndTheStock) {
    if (!testsupport::havePdftotext()) GTEST_SKIP() << "poppler-utils missing";
    const struct {
        const char* stock;
        const char* pro;
        const char* barCode;
    } cases[] = {{"4", "Y", "Y"}, {"4", "Y", "N"}, {"4", "N", "Y"}, {"B", "Y", "Y"}};
    int next = 6000;
    for (const auto& c : cases) {
        // The trace joins the three switches, such as "4YN".
        SCOPED_TRACE(std::string(c.stock) + c.pro + c.barCode);
        const int no = ++next;
        labelFile = dir.filePath(QStringLiteral("pro%1.pdf").arg(no));
        setShipper({{"CShipLabelType", c.stock}});
        setSystem({{"qflag6", c.pro}, {"qflag9", c.barCode}});
        addBills({{"1", no, kBatched, 1, 1}});
        BatchPrint one(dm, state, messages, dialog->printing(), dialog->bolReport(), dialog->ppTermsReport());
        one.setDialogRunner([this](QPrintDialog& d) {
            // Every case's bills go to the same b.pdf; only the label file is read back.
            d.printer()->setOutputFileName(dir.filePath(QStringLiteral("b.pdf")));
            return true;
        });
        one.setLabelDialogRunner([this](QPrintDialog& d) {
            d.printer()->setOutputFileName(labelFile);
            return true;
        });
        ASSERT_EQ(one.run(1).labels, 1);
        const QStringList labels = testsupport::pdfPageTexts(labelFile);
        ASSERT_EQ(labels.size(), 1);
        // PRO text and its "PRO#:" caption follow qflag6 alone, whatever the stock. The symbol is
        // checked only when zbarimg and pdftoppm are present.
        const bool pro = QLatin1String(c.pro) == QLatin1String("Y");
        const bool barCode =
            QLatin1String(c.stock) == QLatin1String("4") && pro && QLatin1String(c.barCode) == QLatin1String("Y");
        EXPECT_EQ(labels[0].contains(QLatin1String("PRO#:")), pro);
        // The bar code prints its data below the bars: the number shows as text either way.
        EXPECT_EQ(labels[0].contains(QStringLiteral("PRO%1").arg(no)), pro) << labels[0].toStdString();
        if (haveZbar()) {
            EXPECT_EQ(barCodesOn(labelFile), barCode ? QStringList{QStringLiteral("PRO%1").arg(no)} : QStringList{});
        }
    }
}

TEST_F(Batch, CancellingTheFirstDialogPrintsNothingAndPutsTheShipperBack) {
    addBills({{"1", 1001, kBatched, 1, 1}, {"2", 2001, kBatched, 1, 1}});
    // Declining the first dialog ends the run before any bill is printed: the statuses stay
    // Batched and no bill file is written.
    acceptBills = false;
    const BatchPrint::Result r = batch->run(2);
    EXPECT_EQ(r.outcome, BatchPrint::Outcome::Cancelled);
    EXPECT_EQ(r.printed, 0);
    EXPECT_FALSE(r.closeDialog);
    EXPECT_TRUE(state.PrintCancelled);
    EXPECT_EQ(statusOf(1001), kBatched);
    EXPECT_EQ(statusOf(2001), kBatched);
    EXPECT_FALSE(QFileInfo::exists(billFile));
    expectPutBack();
}

TEST_F(Batch, CancelInTheProgressWindowStopsAfterTheCurrentBill) {
    addBills({{"1", 1001, kBatched, 1, 1}, {"1", 1003, kBatched, 1, 1}, {"2", 2001, kBatched, 1, 1}});
    QStringList progress;
    // The hook gets the bill's ordinal, the total and the progress window; calls without a window
    // are ignored. Cancelling when n is 2 must leave only the first bill printed.
    batch->setBeforeBill([&progress](int n, int m, QProgressDialog* window) {
        if (!window) return;
        progress << window->labelText();
        EXPECT_EQ(window->maximum(), m);
        if (n == 2) window->cancel();
    });
    const BatchPrint::Result r = batch->run(2);
    EXPECT_EQ(r.outcome, BatchPrint::Outcome::Cancelled);
    EXPECT_EQ(r.printed, 1);
    EXPECT_EQ(progress, QStringList{"Printing bill 1 of 3"}) << "the window names the bill it prints";
    EXPECT_EQ(statusOf(1001), kPrinted);
    EXPECT_EQ(statusOf(1003), kBatched);
    EXPECT_EQ(statusOf(2001), kBatched);
    expectPutBack();
}

TEST_F(Batch, CancelInTheLabelsProgressWindowStopsAfterTheBillItLabels) {
    addBills({{"1", 1001, kBatched, 2, 1}, {"1", 1003, kBatched, 2, 1}, {"2", 2001, kBatched, 2, 1}});
    int labelWindows = 0;
    // Before bill 2, any other visible progress window is the labels' window, and it still names
    // bill 1. Cancelling it lets the bill under way finish.
    batch->setBeforeBill([&labelWindows](int n, int, QProgressDialog* bills) {
        if (n != 2) return;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* labels = qobject_cast<QProgressDialog*>(w); labels && labels != bills && labels->isVisible()) {
                ++labelWindows;
                EXPECT_EQ(labels->labelText(), "Printing bill 1 of 3");
                labels->cancel();
            }
    });
    const BatchPrint::Result r = batch->run(1);
    EXPECT_EQ(labelWindows, 1);
    EXPECT_EQ(r.outcome, BatchPrint::Outcome::Cancelled);
    // Two bills are printed, but only 1001's two pieces got labels before the cancel took effect,
    // and 2001 stays Batched.
    EXPECT_EQ(r.printed, 2) << "the bill under way is finished and marked";
    EXPECT_EQ(r.labels, 2);
    EXPECT_EQ(statusOf(1001), kPrinted);
    EXPECT_EQ(statusOf(1003), kPrinted);
    EXPECT_EQ(statusOf(2001), kBatched);
    expectPutBack();
}

TEST_F(Batch, CancellingTheLabelDialogPrintsTheBillsAndNamesThoseLeftWithoutLabels) {
    // 1005 has no lines and so no labels; 2001's shipper labels on another stock.
    addBills({{"1", 1001, kBatched, 3, 1},
              {"1", 1003, kBatched, 2, 2},
              {"1", 1005, kBatched, 1, 0},
              {"2", 2001, kBatched, 1, 1},
              {"2", 2003, kBatched, 4, 1}});
    // Shipper 2 switches to stock "4" here, then the control record returns to shipper 1.
    ASSERT_TRUE(dm.dbctrl.locate({"Cshpno"}, {"2"}));
    setShipper({{"CShipLabelType", "4"}});
    ASSERT_TRUE(dm.dbctrl.locate({"Cshpno"}, {firstNo}));
    // The comma operator counts the dialog and returns false, declining it.
    batch->setLabelDialogRunner([this](QPrintDialog&) { return ++labelDialogs, false; });
    const BatchPrint::Result r = batch->run(1);
    EXPECT_EQ(r.outcome, BatchPrint::Outcome::Done);
    EXPECT_EQ(labelDialogs, 1);
    EXPECT_EQ(r.labels, 0);
    EXPECT_EQ(r.printed, 5);
    for (int no : {1001, 1003, 1005, 2001, 2003}) EXPECT_EQ(statusOf(no), kPrinted) << no;
    // Every bill with lines is listed in print order; 1005 has no lines, so it needs no labels and
    // is left out. The joined list fills the single warning's text.
    EXPECT_EQ(r.labelsNotPrinted, (QStringList{"1001", "1003", "2001", "2003"}));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].type, ui::MessageType::Warning);
    EXPECT_EQ(messages.shown()[0].text,
              QString::fromLatin1(BatchPrint::kLabelsNotPrinted).arg("1001, 1003, 2001, 2003"));
    EXPECT_FALSE(QFileInfo::exists(labelFile));
    expectPutBack();
}

TEST_F(Batch, ARunWithItsLabelsPrintedSaysNothingAboutThem) {
    // Pieces 2 plus 1 make three labels, and with all of them printed no message is shown.
    addBills({{"1", 1001, kBatched, 2, 1}, {"2", 2001, kBatched, 1, 1}});
    const BatchPrint::Result r = batch->run(1);
    EXPECT_EQ(r.labels, 3);
    EXPECT_TRUE(r.labelsNotPrinted.isEmpty());
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(Batch, AFailureWhileMarkingBillTwoStopsTheRunWithAMessage) {
    addBills({{"1", 1001, kBatched, 1, 1}, {"1", 1003, kBatched, 1, 1}, {"2", 2001, kBatched, 1, 1}});
    // The hook runs before a bill is marked printed. Throwing on 1003 leaves 1001 Printed and the
    // rest Batched, and the exception's text becomes the error message.
    batch->setBeforeMark([](qint64 no) {
        if (no == 1003) throw std::runtime_error("the bill table cannot be written");
    });
    const BatchPrint::Result r = batch->run(1);
    EXPECT_EQ(r.outcome, BatchPrint::Outcome::Failed);
    EXPECT_FALSE(r.closeDialog);
    EXPECT_EQ(statusOf(1001), kPrinted);
    EXPECT_EQ(statusOf(1003), kBatched);
    EXPECT_EQ(statusOf(2001), kBatched);
    ASSERT_FALSE(messages.shown().empty());
    EXPECT_EQ(messages.shown().back().type, ui::MessageType::Error);
    EXPECT_EQ(messages.shown().back().text, "the bill table cannot be written");
    expectPutBack();
}

TEST_F(Batch, ABillUnmarkedByAnotherConnectionDuringTheRunIsSkipped) {
    if (!testsupport::havePdftotext()) GTEST_SKIP() << "poppler-utils missing";
    addBills({{"1", 1001, kBatched, 1, 1}, {"1", 1003, kBatched, 1, 1}, {"2", 2001, kBatched, 1, 1}});
    ladex::ProgramState otherState;
    ui::ScriptedMessageService otherMessages;
    ladex::TDM other(otherState, otherMessages);
    other.connectTo(dir.path());
    other.dbbolh.open();
    // ASSERT_TRUE inside this void lambda returns only from the lambda, not from the test.
    batch->setBeforeBill([&other](int n, int, QProgressDialog*) {
        if (n != 1) return;
        // The other workstation takes 1003 out of the batch while bill 1 prints.
        ASSERT_TRUE(other.dbbolh.locate({"HBOLNO"}, {1003}));
        other.dbbolh.edit();
        other.dbbolh.setValue(kStatus, kNew);
        other.dbbolh.post();
    });
    const BatchPrint::Result r = batch->run(1);
    EXPECT_EQ(r.outcome, BatchPrint::Outcome::Done);
    // marked counts the three bills found at the start. 1003, unmarked mid-run, is skipped rather
    // than printed, leaving four pages, two for each printed bill.
    EXPECT_EQ(r.marked, 3);
    EXPECT_EQ(r.printed, 2);
    EXPECT_EQ(r.skipped, 1);
    EXPECT_EQ(statusOf(1001), kPrinted);
    EXPECT_EQ(statusOf(1003), kNew);
    EXPECT_EQ(statusOf(2001), kPrinted);
    const QStringList pages = testsupport::pdfPageTexts(billFile);
    ASSERT_EQ(pages.size(), 4);
    EXPECT_FALSE(pages.join(QString()).contains(QLatin1String("1003")));
    expectPutBack();
}

TEST_F(Batch, PiecesAndTheirText) {
    const struct {
        double pieces;
        int labels;
        const char* text;
    } cases[] = {{0, 1, "0"}, {1, 1, "1"}, {2.5, 2, "2.5"}, {5, 5, "5"}, {0.5, 1, "0.5"}, {120, 120, "120"}};
    for (const auto& c : cases) {
        EXPECT_EQ(BatchPrint::labelsFor(c.pieces), c.labels) << c.pieces;
        EXPECT_EQ(BatchPrint::piecesText(c.pieces), QLatin1String(c.text));
    }
}

}  // namespace
