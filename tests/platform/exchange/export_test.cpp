// Exporting a table's records to files, each read back by a reader that is not ours.
#include "exchangefolder.h"
#include "platform/exchange/formats.h"

#include <algorithm>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
// pxlib declares its functions without C linkage for C++.
extern "C" {
#include <paradox.h>
}

using namespace exchange;
using exchangetest::ExchangeTest;

namespace {

// Runs a program and returns its standard output; fails the test when it does not end well.
QByteArray run(const QString& program, const QStringList& args, const QByteArray& input = {}) {
    QProcess p;
    p.start(program, args);
    // When the program cannot start, a failure is recorded and empty output returned without
    // waiting for it.
    if (!p.waitForStarted()) {
        ADD_FAILURE() << "cannot start " << program.toStdString();
        return {};
    }
    // Input is written and the write side closed before waiting, so a program reading standard
    // input sees its end and can finish.
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    // A nonzero exit fails the test with the program's standard error attached, but the output is
    // still returned so later checks can show what came back.
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

// Python's csv module reads the file (as Windows-1252) and prints each cell as JSON.
QByteArray pythonCsv(const QString& file) {
    // newline='' lets the csv module see line breaks inside quoted cells, which the exported notes
    // contain; the file name reaches the script as argv[1].
    return run("/usr/bin/python3", {"-c",
                                    "import csv,json,sys\n"
                                    "with open(sys.argv[1], newline='', encoding='cp1252') as f:\n"
                                    "    print(json.dumps(list(csv.reader(f))))\n",
                                    file});
}

}  // namespace

TEST_F(ExchangeTest, DelimitedTextCarriesEveryFieldInTheFixedFormatAndWindows1252) {
    // The comma in the name and the quotes in the note must both be quoted in the output. IPro
    // holds the largest qint64, so all 19 digits must survive.
    addItem("ACME, INC", {QDate(2026, 3, 7), qint64(9223372036854775807LL), true, 1234.5, 12, "say \"hi\""});
    // Ö and € exist in Windows-1252 but Ł does not, so only Ł is replaced, giving
    // replacedCharacters 1. The empty QVariants leave the date and IPro blank.
    addItem(QString::fromUtf8("BÖHM €"), {QVariant(), QVariant(), false, 0.25, -3, QString::fromUtf8("two\nlines Ł")});
    ExchangeOptions options;
    // With titleRow the field names come first, so the reader finds three rows, while rowsWritten
    // still counts only the two records.
    options.titleRow = true;
    const ExportResult r = exportFile(items, "text", path("out.txt"), options);
    EXPECT_EQ(r.rowsWritten, 2);
    EXPECT_EQ(r.replacedCharacters, 1);
    const QByteArray json = pythonCsv(path("out.txt"));
    // Expected form: dates as month/day/year without leading zeros, logicals as True and False,
    // unset fields as empty cells, and the unmappable Ł as a question mark.
    EXPECT_EQ(json.trimmed(),
              QByteArray("[[\"IName\", \"IShipped\", \"IPro\", \"IHazmat\", \"IWeight\", \"ICount\", \"INote\"], "
                         "[\"ACME, INC\", \"3/7/2026\", \"9223372036854775807\", \"True\", \"1234.5\", \"12\", "
                         "\"say \\\"hi\\\"\"], "
                         "[\"B\\u00d6HM \\u20ac\", \"\", \"\", \"False\", \"0.25\", \"-3\", \"two\\nlines ?\"]]"));
}

TEST_F(ExchangeTest, AFailedExportLeavesTheTargetAsItWasAndNoTemporaryFile) {
    addItem("A");
    writeFile("out.txt", "old contents");
    // With the dataset closed, the export must throw rather than write anything.
    items.close();  // the export cannot read the records
    EXPECT_ANY_THROW(exportFile(items, "text", path("out.txt"), {}));
    EXPECT_EQ(readFile("out.txt"), "old contents");
    // QStringList::filter keeps every name containing "out", hidden files included. A count of 1
    // means only the old target is there and no temporary file was left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter("out").size(), 1);
}

TEST_F(ExchangeTest, WorkbooksAreReadBackByAnotherProgram) {
    // "00123" checks that a text cell keeps its leading zeros. IPro 1234567 fits a spreadsheet
    // number, while the second row's 19-digit value does not.
    addItem("ACME, INC", {QDate(2026, 3, 7), qint64(1234567), true, 1234.5, 12, "00123"});
    addItem("BETA", {QDate(1999, 12, 31), qint64(9223372036854775807LL), false, 0.25, -3, "x"});
    // Both workbook formats must convert to exactly the same CSV.
    for (const char* format : {"xlsx", "xls"}) {
        SCOPED_TRACE(format);
        const QString book = path(QStringLiteral("out.%1").arg(format));
        ExchangeOptions options;
        options.titleRow = true;
        const ExportResult r = exportFile(items, format, book, options);
        EXPECT_EQ(r.rowsWritten, 2);
        const QString csv = path("back.csv");
        // The previous pass's CSV is removed so a failed conversion cannot pass on stale contents.
        QFile::remove(csv);
        run("/usr/bin/ssconvert", {book, csv});
        // The converter shows date cells as YYYY/MM/DD; text cells keep their zeros, and a whole
        // number beyond a spreadsheet's exact range is text with every digit.
        EXPECT_EQ(QString::fromUtf8(readFile("back.csv")).replace("\r\n", "\n"),
                  "IName,IShipped,IPro,IHazmat,IWeight,ICount,INote\n"
                  "\"ACME, INC\",2026/03/07,1234567,TRUE,1234.5,12,00123\n"
                  "BETA,1999/12/31,9223372036854775807,FALSE,0.25,-3,x\n")
            << readFile("back.csv").toStdString();
    }
}

TEST_F(ExchangeTest, TextOutputsEscapeTheirOwnSpecialCharactersAndAreReadBackByOtherPrograms) {
    // A name that would end a quoted value or a tag early, and one with a line break.
    const QString tricky = QString::fromUtf8("Q\"; <&> 'X'");
    // The note holds a double quote, a semicolon, angle brackets, an ampersand and single quotes,
    // which SQL, XML and HTML each have to escape in their own way.
    addItem("N1", {QDate(2026, 3, 7), qint64(9223372036854775807LL), true, 1234.5, 12, tricky});
    addItem("PLAIN", {QVariant(), QVariant(), false, 0.25, -3, QString::fromUtf8("Ü")});
    // Each reader prints the rows it finds as JSON lists of texts.
    struct Case {
        const char* format;
        QStringList program;
        QByteArray stdinPrefix;
    };
    const QString py = "/usr/bin/python3";
    // For sql, the program is sqlite3 with its database file, and stdinPrefix creates ITEM and
    // issues BEGIN ahead of the exported statements. The XML and HTML readers take the file as
    // argv[1] and need no input.
    const Case cases[] = {
        {"sql",
         {"/usr/bin/sqlite3", path("back.db")},
         "CREATE TABLE ITEM(IName, IShipped, IPro, IHazmat, IWeight, ICount, INote);\nBEGIN;\n"},
        {"xml",
         {py, "-c",
          "import sys,json,xml.etree.ElementTree as E\n"
          "r=E.parse(sys.argv[1]).getroot()\n"
          "print(json.dumps([[c.text or '' for c in rec] for rec in r]))",
          path("out.xml")},
         {}},
        {"html",
         {py, "-c",
          "import sys,json,html.parser\n"
          "class P(html.parser.HTMLParser):\n"
          "  rows=[];cell=None\n"
          "  def handle_starttag(s,t,a):\n"
          "    if t=='tr': s.rows.append([])\n"
          "    if t=='td': s.cell=''\n"
          "  def handle_endtag(s,t):\n"
          "    if t=='td': s.rows[-1].append(s.cell); s.cell=None\n"
          "  def handle_data(s,d):\n"
          "    if s.cell is not None: s.cell+=d\n"
          "p=P(); p.feed(open(sys.argv[1],encoding='cp1252').read()); print(json.dumps(p.rows))",
          path("out.htm")},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // The file name takes the extension the format registers. Each reader's path assumes it,
        // for example out.htm for html.
        const QString file = path(QStringLiteral("out.%1").arg(findExportFormat(c.format)->extension));
        ExchangeOptions options;
        // ITEM is also the table stdinPrefix creates, so the exported SQL statements and the
        // engine's schema name the same table.
        options.tableName = "ITEM";
        EXPECT_EQ(exportFile(items, c.format, file, options).rowsWritten, 2);
        if (QLatin1String(c.format) == QLatin1String("sql")) {
            // The script is Windows-1252; the engine reads UTF-8.
            const QByteArray utf8 = run("/usr/bin/iconv", {"-f", "WINDOWS-1252", "-t", "UTF-8"}, readFile("out.sql"));
            // The prefix and the converted script go to sqlite3 as one input, filling back.db. The
            // second call then reads three columns back as JSON.
            run(c.program[0], {c.program[1]}, c.stdinPrefix + utf8);
            const QByteArray back = run(c.program[0], {"-json", c.program[1], "SELECT IName, IPro, INote FROM ITEM"});
            // simplified() collapses the line breaks between the JSON objects into the single
            // spaces expected. IPro comes back as an integer, and the unset one comes back as
            // null.
            EXPECT_EQ(
                QString::fromUtf8(back).simplified(),
                QString::fromUtf8("[{\"IName\":\"N1\",\"IPro\":9223372036854775807,\"INote\":\"Q\\\"; <&> 'X'\"}, "
                                  "{\"IName\":\"PLAIN\",\"IPro\":null,\"INote\":\"Ü\"}]"));
            continue;
        }
        // Each reader prints one list per row. Column 1 is IShipped and column 6 is INote, so the
        // date form and the escaped tricky text are checked for both XML and HTML.
        const QJsonArray rows = QJsonDocument::fromJson(run(c.program[0], c.program.mid(1))).array();
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[0].toArray()[0].toString(), "N1");
        EXPECT_EQ(rows[0].toArray()[1].toString(), "3/7/2026");
        EXPECT_EQ(rows[0].toArray()[6].toString(), tricky);
        EXPECT_EQ(rows[1].toArray()[6].toString(), QString::fromUtf8("Ü"));
    }
}

TEST_F(ExchangeTest, SylkAndDifAreReadBackBySsconvert) {
    // The name holds a semicolon, which SYLK uses between fields, and double quotes, which the
    // converter's CSV doubles inside a quoted cell.
    addItem("A;B \"Q\"", {QDate(2026, 3, 7), qint64(42), true, 1.5, 12, "x"});
    for (const char* format : {"sylk", "dif"}) {
        SCOPED_TRACE(format);
        const QString file = path(QStringLiteral("out.%1").arg(findExportFormat(format)->extension));
        // The export result is not checked here; only the converted CSV is.
        exportFile(items, format, file, {});
        const QString csv = path("back.csv");
        QFile::remove(csv);
        run("/usr/bin/ssconvert", {file, csv});
        const QString back = QString::fromUtf8(readFile("back.csv")).trimmed();
        // The converter may take the date text for a date; the name and the number come back as written.
        EXPECT_TRUE(back.startsWith("\"A;B \"\"Q\"\"\",")) << back.toStdString();
        // ",42," relies on IPro being a middle cell with a comma on each side, after the name and
        // the date.
        EXPECT_TRUE(back.contains(",42,")) << back.toStdString();
    }
}

TEST_F(ExchangeTest, DbaseTablesAreReadBackByShapelibsDump) {
    addItem("ACME, INC", {QDate(2026, 3, 7), qint64(9223372036854775807LL), true, 1234.5, 12, "say \"hi\""});
    // The second row leaves IShipped unset and gives IPro a negative value. Ł is again the one
    // character with no Windows-1252 byte, so replacedCharacters is 1.
    addItem(QString::fromUtf8("BÖHM €"), {QVariant(), qint64(-5), false, 0.25, -3, QString::fromUtf8("Ł")});
    const ExportResult r = exportFile(items, "dbase", path("out.dbf"), {});
    EXPECT_EQ(r.rowsWritten, 2);
    EXPECT_EQ(r.replacedCharacters, 1);
    // One line per field: its name, then its value as the file holds it (Windows-1252 text, a
    // date as YYYYMMDD, an empty date as zeros).
    const QByteArray dump = run("/usr/bin/dbfdump", {"-m", "-r", path("out.dbf")});
    QList<QByteArray> lines;
    // Blank lines and surrounding spaces are dropped, so only the record markers and field lines
    // are compared.
    for (const QByteArray& line : dump.split('\n'))
        if (!line.trimmed().isEmpty()) lines << line.trimmed();
    // Doubles show six decimals and logicals show T or F. The second name is expected as
    // Windows-1252 bytes rather than UTF-8, and the unmappable note as a question mark.
    EXPECT_EQ(lines, QList<QByteArray>({"Record: 0", "IName: ACME, INC", "IShipped: 20260307",
                                        "IPro: 9223372036854775807", "IHazmat: T", "IWeight: 1234.500000", "ICount: 12",
                                        "INote: say \"hi\"", "Record: 1", "IName: B\xD6HM \x80", "IShipped: 00000000",
                                        "IPro: -5", "IHazmat: F", "IWeight: 0.250000", "ICount: -3", "INote: ?"}));
    // As after a failed export, only out.dbf carries the name, so no temporary or side file was
    // left.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter("out").size(), 1);
}

TEST_F(ExchangeTest, TheClipboardTakesTabSeparatedRowsAsSpreadsheetsPasteThem) {
    // The tab inside the note must stay inside one cell, not split it, when the text is read back
    // as tab-separated.
    addItem("ACME, INC", {QDate(2026, 3, 7), qint64(9223372036854775807LL), true, 1234.5, 12, "tab\there"});
    addItem(QString::fromUtf8("BÖHM €"), {QVariant(), QVariant(), false, 0.25, -3, QString::fromUtf8("two\nlines Ł")});
    ExchangeOptions options;
    options.titleRow = true;
    // Clearing first ensures the text read afterwards can only have come from this export.
    QGuiApplication::clipboard()->clear();
    // The clipboard format takes no file path.
    const ExportResult r = exportFile(items, "clipboard", {}, options);
    EXPECT_EQ(r.rowsWritten, 2);
    // Even on the clipboard, Ł is replaced and counted, while Ö and € come through unchanged.
    EXPECT_EQ(r.replacedCharacters, 1);
    // Python's csv module reads the clipboard's text as tab-separated cells.
    const QByteArray json =
        run("/usr/bin/python3",
            {"-c",
             "import csv,json,sys,io\n"
             "text = sys.stdin.buffer.read().decode('utf-8')\n"
             "print(json.dumps(list(csv.reader(io.StringIO(text, newline=''), delimiter='\\t'))))\n"},
            QGuiApplication::clipboard()->text().toUtf8());
    // Same cells as the delimited-text export: the title row, month/day/year dates, True/False,
    // empty unset cells and the question mark for Ł.
    EXPECT_EQ(json.trimmed(),
              QByteArray("[[\"IName\", \"IShipped\", \"IPro\", \"IHazmat\", \"IWeight\", \"ICount\", \"INote\"], "
                         "[\"ACME, INC\", \"3/7/2026\", \"9223372036854775807\", \"True\", \"1234.5\", \"12\", "
                         "\"tab\\there\"], "
                         "[\"B\\u00d6HM \\u20ac\", \"\", \"\", \"False\", \"0.25\", \"-3\", \"two\\nlines ?\"]]"));
}

TEST_F(ExchangeTest, PdfTablesAreReadBackByPdftotext) {
    addItem("ACME, INC", {QDate(2026, 3, 7), qint64(1234567), true, 1234.5, 12, "say hi"});
    addItem("BETA", {QDate(1999, 12, 31), QVariant(), false, 0.25, -3, "other note"});
    // The same file is written twice, with and without the title row, and each pass checks only
    // what its own export produced.
    for (bool titleRow : {true, false}) {
        SCOPED_TRACE(titleRow);
        ExchangeOptions options;
        options.titleRow = titleRow;
        const ExportResult r = exportFile(items, "pdf", path("out.pdf"), options);
        EXPECT_EQ(r.rowsWritten, 2);
        QList<QByteArray> lines;
        for (const QByteArray& line : run("/usr/bin/pdftotext", {"-layout", path("out.pdf"), "-"}).split('\n'))
            if (!line.trimmed().isEmpty()) lines << line.simplified();
        QList<QByteArray> expected{"ACME, INC 3/7/2026 1234567 True 1234.5 12 say hi",
                                   "BETA 12/31/1999 False 0.25 -3 other note"};
        if (titleRow) expected.prepend("IName IShipped IPro IHazmat IWeight ICount INote");
        EXPECT_EQ(lines, expected);
    }
}

TEST_F(ExchangeTest, WordTablesAreReadBackByPythonsZipfile) {
    // The name holds characters XML must escape. The note's line break is expected back as a w:br
    // element, which the reader turns into "\n".
    addItem("A & <B>", {QDate(2026, 3, 7), qint64(9223372036854775807LL), true, 1234.5, 12, "two\nlines"});
    // The control character in the note is expected to be dropped, leaving "xy".
    addItem(QString::fromUtf8("BÖHM €"), {QVariant(), QVariant(), false, 0.25, -3, "x\x01y"});
    ExchangeOptions options;
    options.titleRow = true;
    const ExportResult r = exportFile(items, "docx", path("out.docx"), options);
    EXPECT_EQ(r.rowsWritten, 2);
    // The package is opened in memory; each table cell's texts are joined, a break as "\n".
    const QByteArray json =
        run("/usr/bin/python3", {"-c",
                                 "import zipfile,json,sys\n"
                                 "import xml.etree.ElementTree as ET\n"
                                 "W='{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'\n"
                                 "z=zipfile.ZipFile(sys.argv[1])\n"
                                 "assert '[Content_Types].xml' in z.namelist()\n"
                                 "doc=ET.fromstring(z.read('word/document.xml'))\n"
                                 "rows=[]\n"
                                 "for tr in doc.iter(W+'tr'):\n"
                                 "    row=[]\n"
                                 "    for tc in tr.iter(W+'tc'):\n"
                                 "        text=''\n"
                                 "        for e in tc.iter():\n"
                                 "            if e.tag==W+'t': text+=e.text or ''\n"
                                 "            if e.tag==W+'br': text+='\\n'\n"
                                 "        row.append(text)\n"
                                 "    rows.append(row)\n"
                                 "print(json.dumps(rows))\n",
                                 path("out.docx")});
    EXPECT_EQ(json.trimmed(),
              QByteArray("[[\"IName\", \"IShipped\", \"IPro\", \"IHazmat\", \"IWeight\", \"ICount\", \"INote\"], "
                         "[\"A & <B>\", \"3/7/2026\", \"9223372036854775807\", \"True\", \"1234.5\", \"12\", "
                         "\"two\\nlines\"], "
                         "[\"B\\u00d6HM \\u20ac\", \"\", \"\", \"False\", \"0.25\", \"-3\", \"xy\"]]"));
}

TEST_F(ExchangeTest, SpssFilesAreReadBackByTheReadstatProgram) {
    addItem("ACME, INC", {QDate(2026, 3, 7), qint64(9223372036854775807LL), true, 1234.5, 12, "say \"hi\""});
    // An empty note, an unset date and an unset IPro all come back as empty cells.
    addItem(QString::fromUtf8("BÖHM €"), {QVariant(), QVariant(), false, 0.25, -3, ""});
    const ExportResult r = exportFile(items, "spss", path("out.sav"), {});
    EXPECT_EQ(r.rowsWritten, 2);
    // ReadStat writes the rows as CSV: numbers with six decimals, a date as SPSS's seconds since
    // 14 October 1582, a missing value as an empty cell, the 19-digit number as text with every
    // digit.
    const QByteArray csv = run("/usr/bin/readstat", {path("out.sav"), "-"});
    // Python parses ReadStat's CSV and prints it as JSON, so the comparison is over cell values
    // rather than the exact quoting.
    const QByteArray json = run("/usr/bin/python3",
                                {"-c",
                                 "import csv,json,sys,io\n"
                                 "print(json.dumps(list(csv.reader(io.StringIO(sys.stdin.read())))))\n"},
                                csv);
    // Logicals come back as the numbers 1 and 0, and the date as a large count of seconds, not as
    // text.
    EXPECT_EQ(
        json.trimmed().toStdString(),
        std::string("[[\"IName\", \"IShipped\", \"IPro\", \"IHazmat\", \"IWeight\", \"ICount\", \"INote\"], "
                    "[\"ACME, INC\", \"13992220800.000000\", \"9223372036854775807\", \"1.000000\", \"1234.500000\", "
                    "\"12.000000\", "
                    "\"say \\\"hi\\\"\"], "
                    "[\"B\\u00d6HM \\u20ac\", \"\", \"\", \"0.000000\", \"0.250000\", \"-3.000000\", \"\"]]"));
}

TEST_F(ExchangeTest, ParadoxTablesAreReadBackByPxlib) {
    addItem("ACME, INC", {QDate(2026, 3, 7), qint64(9223372036854775807LL), true, 1234.5, 12, "say \"hi\""});
    addItem(QString::fromUtf8("BÖHM €"), {QVariant(), QVariant(), false, 0.25, -3, QString::fromUtf8("Ł")});
    const ExportResult r = exportFile(items, "paradox", path("out.db"), {});
    EXPECT_EQ(r.rowsWritten, 2);
    EXPECT_EQ(r.replacedCharacters, 1);
    // pxlib's own functions read the table back, each field by the type the file gives it.
    PX_boot();
    pxdoc_t* doc = PX_new();
    ASSERT_GE(PX_open_file(doc, path("out.db").toLocal8Bit().constData()), 0);
    const int fields = PX_get_num_fields(doc);
    const pxfield_t* defs = PX_get_fields(doc);
    QStringList lines;
    // The first lines list each field's name and its numeric type code, as the expected list at
    // the end shows.
    for (int f = 0; f < fields; ++f) lines << QStringLiteral("%1 %2").arg(defs[f].px_fname).arg(int(defs[f].px_ftype));
    // One buffer of the header's record size is reused for every record.
    QByteArray data(doc->px_head->px_recordsize, '\0');
    for (int rec = 0; rec < PX_get_num_records(doc); ++rec) {
        ASSERT_TRUE(PX_get_record(doc, rec, data.data()));
        QStringList cells;
        // Fields lie back to back in a record, so each starts where the previous one ended, and
        // offset grows by each field's length.
        int offset = 0;
        for (int f = 0; f < fields; ++f) {
            char* at = data.data() + offset;
            offset += defs[f].px_flen;
            long l = 0;
            double d = 0;
            char b = 0;
            char* text = nullptr;
            // A field of zero bytes is empty in Paradox.
            if (std::all_of(at, at + defs[f].px_flen, [](char c) { return c == 0; })) {
                cells << "-";
                continue;
            }
            switch (defs[f].px_ftype) {
                case pxfAlpha:
                    cells << (PX_get_data_alpha(doc, at, defs[f].px_flen, &text) > 0 ? QString::fromLatin1(text) : "-");
                    // pxlib allocates the alpha text, and it is freed through the document's own
                    // free function.
                    if (text) doc->free(doc, text);
                    break;
                case pxfDate: {
                    int y = 0, m = 0, day = 0;
                    if (PX_get_data_long(doc, at, 4, &l) > 0) {
                        // The stored day number is offset and converted to year, month and day,
                        // printed without zero padding, for example 2026-3-7.
                        PX_SdnToGregorian(l + 1721425, &y, &m, &day);
                        cells << QStringLiteral("%1-%2-%3").arg(y).arg(m).arg(day);
                    } else {
                        cells << "-";
                    }
                    break;
                }
                case pxfLong:
                    cells << (PX_get_data_long(doc, at, 4, &l) > 0 ? QString::number(l) : "-");
                    break;
                case pxfNumber:
                    cells << (PX_get_data_double(doc, at, 8, &d) > 0 ? QString::number(d) : "-");
                    break;
                case pxfLogical:
                    cells << (PX_get_data_byte(doc, at, 1, &b) > 0 ? QString::number(int(b)) : "-");
                    break;
                // A "?" for a whole field would mean an unexpected type. The "?" expected in INote
                // is the replaced Ł, not this case.
                default:
                    cells << "?";
            }
        }
        lines << cells.join('|');
    }
    PX_close(doc);
    PX_delete(doc);
    // Alpha 1, date 2, long 4, number 6, logical 9; the 19-digit number is text.
    EXPECT_EQ(lines, QStringList({"IName 1", "IShipped 2", "IPro 1", "IHazmat 9", "IWeight 6", "ICount 4", "INote 1",
                                  "ACME, INC|2026-3-7|9223372036854775807|1|1234.5|12|say \"hi\"",
                                  QString::fromLatin1("B\xD6HM \x80|-|-|0|0.25|-3|?")}));
}

TEST_F(ExchangeTest, LotusWorksheetsAreReadBackBySsconvert) {
    addItem("ACME, INC", {QDate(2026, 3, 7), qint64(9223372036854775807LL), true, 1234.5, 12, "say \"hi\""});
    // ICount -70000 must come back whole. Both € and Ł are in the second row, and neither fits the
    // worksheet's code page.
    addItem(QString::fromUtf8("BÖHM €"), {QVariant(), QVariant(), false, 0.25, -70000, QString::fromUtf8("Ł")});
    ExchangeOptions options;
    options.titleRow = true;
    const ExportResult r = exportFile(items, "lotus", path("out.wk1"), options);
    EXPECT_EQ(r.rowsWritten, 2);
    // Two replacements: the euro sign in the name and Ł in the note.
    EXPECT_EQ(r.replacedCharacters, 2);
    const QString csv = path("back.csv");
    // The import type is named explicitly so ssconvert reads the file as a Lotus worksheet.
    run("/usr/bin/ssconvert", {"--import-type=Gnumeric_lotus:lotus", path("out.wk1"), csv});
    QFile back(csv);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    // Python reparses the converted CSV and prints it as JSON, so only the cell values are
    // compared.
    const QByteArray json = run("/usr/bin/python3",
                                {"-c",
                                 "import csv,json,sys,io\n"
                                 "print(json.dumps(list(csv.reader(io.StringIO(sys.stdin.read())))))\n"},
                                back.readAll());
    // Labels keep their characters (the euro sign is not in the worksheet's code page), date cells
    // show as dates, the 19-digit number keeps every digit as a label.
    EXPECT_EQ(json.trimmed().toStdString(),
              std::string("[[\"IName\", \"IShipped\", \"IPro\", \"IHazmat\", \"IWeight\", \"ICount\", \"INote\"], "
                          "[\"ACME, INC\", \"2026/03/07\", \"9223372036854775807\", \"True\", \"1234.5\", \"12\", "
                          "\"say \\\"hi\\\"\"], "
                          "[\"B\\u00d6HM ?\", \"\", \"\", \"False\", \"0.25\", \"-70000\", \"?\"]]"));
}
