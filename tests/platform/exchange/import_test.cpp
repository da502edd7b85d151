// Importing rows of files into a table through its dataset.
#include "exchangefolder.h"
#include "platform/exchange/exchangeerror.h"
#include "platform/exchange/formats.h"
#include "platform/exchange/importer.h"
#include "platform/exchange/textreaders.h"
#include "platform/exchange/xmlreader.h"

#include <QProcess>
// pxlib declares its functions without C linkage for C++.
extern "C" {
#include <paradox.h>
}
#include <shapefil.h>

#include <cstring>

#include <limits>

using namespace exchange;
using exchangetest::ExchangeTest;

namespace {

// Each pair takes a source column by name and gives the item field it fills; all seven columns of
// the hand-written text are mapped.
Mapping allItemColumns() {
    return {{"Name", "IName"},     {"Shipped", "IShipped"}, {"Pro", "IPro"},  {"Hazmat", "IHazmat"},
            {"Weight", "IWeight"}, {"Count", "ICount"},     {"Note", "INote"}};
}

// The same three items as delimited text written by hand: quotes, a comma and a line break in
// quoted values, Windows-1252 text.
QByteArray itemsCsv() {
    // The third row's name is longer than the field and its other values are empty, so it checks
    // shortening and nulls. The second row's name is Windows-1252 text, which is expected to read
    // back as "böhm".
    return "Name,Shipped,Pro,Hazmat,Weight,Count,Note\r\n"
           "\"ACME, INC\",3/7/2026,9223372036854775807,True,\"1,234.5\",12,\"say \"\"hi\"\"\"\r\n"
           "b\xF6hm,12/31/1999,1234567890123456789,False,0.25,-3,\"two\r\nlines\"\r\n"
           "\"A NAME LONGER THAN TEN\",,,,,,\r\n";
}

}  // namespace

TEST_F(ExchangeTest, DelimitedTextFillsEveryFieldTypeInTheFixedFormat) {
    ExchangeOptions options;
    options.titleRow = true;
    // The reader takes the whole text at construction; the title row names the columns instead of
    // the numbered defaults.
    DelimitedReader reader(itemsCsv(), options);
    EXPECT_EQ(reader.columns(), QStringList({"Name", "Shipped", "Pro", "Hazmat", "Weight", "Count", "Note"}));
    const ImportResult r = importRows(reader, allItemColumns(), items);
    // The streamed message dereferences problem, but gtest builds it only when the assertion
    // fails, which is when problem is set.
    ASSERT_FALSE(r.problem) << r.problem->text().toStdString();
    EXPECT_EQ(r.rowsWritten, 3);
    // Only the over-long name is shortened; the empty values of the same row count as nulls, not
    // as shortened values.
    EXPECT_EQ(r.valuesShortened, 1);

    // locate moves the dataset onto the found record, so the reads that follow all refer to that
    // row.
    ASSERT_TRUE(items.locate({"IName"}, {"ACME, INC"}));
    EXPECT_EQ(items.value("IShipped").toDate(), QDate(2026, 3, 7));
    // The largest qint64 survives unchanged, so whole numbers reach the field without passing
    // through a double.
    EXPECT_EQ(items.asInt("IPro"), std::numeric_limits<qint64>::max());
    EXPECT_TRUE(items.asBool("IHazmat"));
    EXPECT_EQ(items.asDouble("IWeight"), 1234.5);
    EXPECT_EQ(items.asInt("ICount"), 12);
    EXPECT_EQ(items.asString("INote"), "say \"hi\"");
    ASSERT_TRUE(items.locate({"IName"}, {QString::fromUtf8("böhm")}));
    EXPECT_EQ(items.asInt("IPro"), 1234567890123456789LL);
    EXPECT_FALSE(items.asBool("IHazmat"));
    EXPECT_EQ(items.asString("INote"), "two\r\nlines");
    // The shortened name keeps only its first ten characters, and it is looked up in that form.
    ASSERT_TRUE(items.locate({"IName"}, {"A NAME LON"}));
    // An empty date cell leaves the field null rather than writing a zero or invalid date.
    EXPECT_TRUE(items.isNull("IShipped"));
}

TEST_F(ExchangeTest, TheFirstProblemRowStopsTheRunAndNamesRowColumnAndReason) {
    struct Case {
        const char* name;
        QByteArray csv;
        qint64 written;
        qint64 row;
        const char* column;  // empty: the record was refused
        const char* reasonPart;
    };
    // Rows are counted from 1 after the title: "C" is data row 3, so rows 1 and 2 are written and
    // kept. A repeated key "A" is refused by the record itself, with no column. "Yes" fails on the
    // first row, and 3000000000 fits in qint64 but not in the count field.
    const Case cases[] = {
        {"bad date", "IName,IShipped\r\nA,1/2/2026\r\nB,1/3/2026\r\nC,31/12/2026\r\nD,1/4/2026\r\n", 2, 3, "IShipped",
         "not a date"},
        {"duplicate key", "IName,IShipped\r\nA,\r\nB,\r\nA,\r\nD,\r\n", 2, 3, "", ""},
        {"bad boolean", "IName,IHazmat\r\nA,Yes\r\n", 0, 1, "IHazmat", "neither True nor False"},
        {"whole number overflow", "IName,ICount\r\nA,1\r\nB,3000000000\r\n", 1, 2, "ICount",
         "out of the field's range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty table so that recordCount reflects only this run.
        emptyItems();
        ExchangeOptions options;
        options.titleRow = true;
        DelimitedReader reader(c.csv, options);
        // The title row already uses the field names, so mappingByName can pair the columns with
        // the item layout directly.
        const ImportResult r =
            importRows(reader, mappingByName(reader.columns(), exchangetest::itemLayout().fields), items);
        EXPECT_EQ(r.rowsWritten, c.written);
        // recordCount must equal rowsWritten: rows before the problem stay, and the row that
        // failed leaves no record behind.
        EXPECT_EQ(items.recordCount(), c.written);
        ASSERT_TRUE(r.problem);
        EXPECT_EQ(r.problem->row, c.row);
        EXPECT_EQ(r.problem->column, QString::fromLatin1(c.column));
        // An empty reasonPart is contained in any string, so the duplicate-key case checks only
        // the row and the empty column.
        EXPECT_TRUE(r.problem->reason.contains(QString::fromLatin1(c.reasonPart))) << r.problem->reason.toStdString();
        // After stopping, the dataset must not be left with a half-filled record still open for
        // editing.
        EXPECT_FALSE(items.isEditing());
    }
}

TEST_F(ExchangeTest, RowsAreWrittenThroughTheDatasetSoItsNewRecordDefaultsApply) {
    // The handler runs whenever the importer inserts a record, which happens only if rows go
    // through the dataset's own insert.
    QObject::connect(&items, &tables::Dataset::newRecord, [](tables::Dataset* ds) {
        ds->setValue("INote", "DEFAULT NOTE");
        ds->setValue("ICount", 7);
    });
    // Default options have no title row, so columns are named by position.
    DelimitedReader reader(QByteArray("X1,5\r\nX2,\r\n"), {});
    EXPECT_EQ(reader.columns(), QStringList({"Column 1", "Column 2"}));
    const ImportResult r = importRows(reader, {{"Column 1", "IName"}, {"Column 2", "ICount"}}, items);
    ASSERT_FALSE(r.problem);
    ASSERT_TRUE(items.locate({"IName"}, {"X1"}));
    EXPECT_EQ(items.asString("INote"), "DEFAULT NOTE");
    // The file's 5 replaces the handler's default of 7, so mapped values are set after newRecord
    // has run.
    EXPECT_EQ(items.asInt("ICount"), 5);
    ASSERT_TRUE(items.locate({"IName"}, {"X2"}));
    // INote is not mapped, so its default stays on every row, including the one whose mapped count
    // is empty.
    EXPECT_EQ(items.asString("INote"), "DEFAULT NOTE");
}

TEST_F(ExchangeTest, FixedWidthColumnsAreCutByTheirWidths) {
    // Widths 6, 10 and 5 cut "ALPHA 3/7/2026      4" into "ALPHA ", "3/7/2026  " and "    4",
    // which add up to the line's 21 characters. The title line is cut the same way, and the pieces
    // are trimmed before use.
    writeFile("items.prn", "NAME  SHIPPED   COUNT\r\nALPHA 3/7/2026      4\r\nBETA  1/1/2025     10\r\n");
    ExchangeOptions options;
    options.widths = {6, 10, 5};
    options.titleRow = true;
    // openReader picks the reader by format name and reads the file at the given path.
    auto reader = openReader("fixed", path("items.prn"), options);
    EXPECT_EQ(reader->columns(), QStringList({"NAME", "SHIPPED", "COUNT"}));
    const ImportResult r =
        importRows(*reader, {{"NAME", "IName"}, {"SHIPPED", "IShipped"}, {"COUNT", "ICount"}}, items);
    ASSERT_FALSE(r.problem);
    EXPECT_EQ(r.rowsWritten, 2);
    ASSERT_TRUE(items.locate({"IName"}, {"BETA"}));
    EXPECT_EQ(items.value("IShipped").toDate(), QDate(2025, 1, 1));
    EXPECT_EQ(items.asInt("ICount"), 10);
}

TEST_F(ExchangeTest, DelimitedRowsComeOutAsTheFileHoldsThem) {
    // Blank lines are skipped, rows shorter than the widest are filled with empty strings, and
    // columns beyond the titles, or under blank titles, are numbered by position, as "Column 4"
    // shows. A title row with no data yields columns but no rows.
    const struct Case {
        const char* name;
        QByteArray text;
        bool titleRow;
        QStringList columns;
        QVector<QStringList> rows;  // every row as next() hands it out
    } cases[] = {
        {"blank lines are no records",
         "a,b\r\n\r\nc,d\r\n\r\n",
         false,
         {"Column 1", "Column 2"},
         {{"a", "b"}, {"c", "d"}}},
        {"short rows filled, the widest row numbers the columns",
         "a\r\nb,c,d\r\n,\r\n",
         false,
         {"Column 1", "Column 2", "Column 3"},
         {{"a", "", ""}, {"b", "c", "d"}, {"", "", ""}}},
        {"titles trimmed, blank and missing ones numbered",
         " Name ,,Town\r\nx,y,z,w\r\n",
         true,
         {"Name", "Column 2", "Town", "Column 4"},
         {{"x", "y", "z", "w"}}},
        {"quoted separators, quotes and line breaks",
         "\"a, b\",\"say \"\"hi\"\"\",\"two\r\nlines\"\r\n",
         false,
         {"Column 1", "Column 2", "Column 3"},
         {{"a, b", "say \"hi\"", "two\r\nlines"}}},
        {"UTF-8 with its byte order mark",
         "\xEF\xBB\xBF"
         "caf\xC3\xA9,x\r\n",
         false,
         {"Column 1", "Column 2"},
         {{QString::fromUtf8("caf\xC3\xA9"), "x"}}},
        {"Windows-1252",
         "caf\xE9,\x80\r\n",
         false,
         {"Column 1", "Column 2"},
         {{QString::fromUtf8("caf\xC3\xA9"), QString::fromUtf8("\xE2\x82\xAC")}}},
        {"only a title", "A,B\r\n", true, {"A", "B"}, {}},
        {"nothing", "", false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExchangeOptions options;
        options.titleRow = c.titleRow;
        DelimitedReader reader(c.text, options);
        EXPECT_EQ(reader.columns(), c.columns);
        QVector<QStringList> rows;
        // The same list is passed to every call, and the rows only compare equal if next replaces
        // its contents rather than adding to them.
        QStringList row;
        while (reader.next(row)) rows << row;
        EXPECT_EQ(rows, c.rows);
        // Once the rows are used up, next keeps returning false instead of starting over.
        EXPECT_FALSE(reader.next(row)) << "the end stays the end";
    }
}

TEST_F(ExchangeTest, BrokenQuotingIsAProblemNotACrash) {
    // Broken quoting throws from the constructor, so the whole text is parsed before any row is
    // handed out; a missing file also surfaces as ExchangeError.
    EXPECT_THROW(DelimitedReader(QByteArray("A,\"unterminated\r\nB,2\r\n"), {}), ExchangeError);
    EXPECT_THROW(openReader("text", path("missing.csv"), {}), ExchangeError);
}

TEST_F(ExchangeTest, WorkbooksMadeByAnotherProgramAreReadSheetByNumber) {
    // The workbooks are made by ssconvert from delimited text written by hand.
    writeFile("source.csv",
              "Name,Shipped,Pro,Hazmat,Weight,Count,Note\n"
              "\"ACME, INC\",3/7/2026,1234567890123,TRUE,1234.5,12,\"two\nlines\"\n"
              "BETA,12/31/1999,7,FALSE,0.25,-3,plain\n");
    // Each workbook is made by converting the same text with ssconvert; waiting longer than 60 s
    // or a nonzero exit code fails the test.
    for (const char* type : {"xlsx", "xls"}) {
        SCOPED_TRACE(type);
        const QString book = path(QStringLiteral("book.%1").arg(type));
        QProcess p;
        p.start("/usr/bin/ssconvert", {path("source.csv"), book});
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        emptyItems();
        ExchangeOptions options;
        options.titleRow = true;
        // The sheet is chosen by its number written as text, starting at "1"; the test expects "2"
        // to be refused for these converted workbooks.
        options.sheet = "1";
        auto reader = openReader("excel", book, options);
        const ImportResult r = importRows(*reader, allItemColumns(), items);
        ASSERT_FALSE(r.problem) << r.problem->text().toStdString();
        EXPECT_EQ(r.rowsWritten, 2);
        ASSERT_TRUE(items.locate({"IName"}, {"ACME, INC"}));
        EXPECT_EQ(items.value("IShipped").toDate(), QDate(2026, 3, 7));
        // 1234567890123 needs more than 32 bits and must still arrive exactly from both workbook
        // types.
        EXPECT_EQ(items.asInt("IPro"), 1234567890123LL);
        EXPECT_TRUE(items.asBool("IHazmat"));
        EXPECT_EQ(items.asDouble("IWeight"), 1234.5);
        // The line break inside the cell is kept as the "\n" the source text held.
        EXPECT_EQ(items.asString("INote"), "two\nlines");
        ASSERT_TRUE(items.locate({"IName"}, {"BETA"}));
        EXPECT_EQ(items.asInt("ICount"), -3);
        options.sheet = "2";
        EXPECT_THROW(openReader("excel", book, options), ExchangeError);
    }
}

TEST_F(ExchangeTest, XmlRecordsAreReadAndADocumentTypeDefinitionIsRefused) {
    // Records may be elements called RECORD or ROW, and the child element names become columns in
    // first-seen order. INote first appears in the second record, so it is added as the third
    // column. Entities, CDATA and the declared windows-1252 encoding are resolved before values
    // reach the table.
    const QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n"
        "<RECORDS><RECORD><IName>A &amp; B</IName><ICount>3</ICount></RECORD>\n"
        "<ROW><ICount>4</ICount><IName>b\xF6hm</IName><INote><![CDATA[<raw>]]></INote></ROW>"
        "</RECORDS>";
    XmlRecordReader reader(xml);
    EXPECT_EQ(reader.columns(), QStringList({"IName", "ICount", "INote"}));
    const ImportResult r =
        importRows(reader, mappingByName(reader.columns(), exchangetest::itemLayout().fields), items);
    ASSERT_FALSE(r.problem) << r.problem->text().toStdString();
    EXPECT_EQ(r.rowsWritten, 2);
    ASSERT_TRUE(items.locate({"IName"}, {QString::fromUtf8("böhm")}));
    EXPECT_EQ(items.asInt("ICount"), 4);
    EXPECT_EQ(items.asString("INote"), "<raw>");
    EXPECT_TRUE(items.locate({"IName"}, {"A & B"}));
    // A document type definition with internal and external entity declarations must make the
    // whole document be refused rather than have its entities expanded.
    const QByteArray withDtd =
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;\">"
        "<!ENTITY ext SYSTEM \"file:///etc/passwd\">]><RECORDS><RECORD><IName>&b;&ext;</IName>"
        "</RECORD></RECORDS>";
    EXPECT_THROW(XmlRecordReader{withDtd}, ExchangeError);
    // A closing tag that does not match its opening tag also makes the reader throw.
    EXPECT_THROW(XmlRecordReader{QByteArray("<RECORDS><RECORD><IName>x</RECORD>")}, ExchangeError);
}

TEST_F(ExchangeTest, DbaseTablesMadeByShapelibAreReadSkippingDeletedRecords) {
    // The table is made here with shapelib's own functions; its text is Windows-1252.
    DBFHandle h = DBFCreateEx(path("items.dbf").toLocal8Bit().constData(), "LDID/87");
    ASSERT_TRUE(h);
    // PRO is 20 characters wide so that a sign or leading space plus 19 digits fits; NAME is 10
    // characters like the item name field.
    DBFAddField(h, "NAME", FTString, 10, 0);
    DBFAddField(h, "SHIPPED", FTDate, 8, 0);
    DBFAddField(h, "PRO", FTInteger, 20, 0);
    DBFAddField(h, "HAZMAT", FTLogical, 1, 0);
    DBFAddField(h, "WEIGHT", FTDouble, 12, 2);
    DBFAddField(h, "NOTE", FTString, 40, 0);
    const struct {
        const char *name, *shipped, *pro, *hazmat;
        double weight;
        const char* note;
    } records[] = {{"ACME, INC", "20260307", " 9223372036854775807", "T", 1234.5, "say \"hi\""},
                   {"GONE", "20200101", "                   1", "F", 1, "deleted"},
                   {"b\xF6hm", nullptr, nullptr, "F", 0.25, ""}};
    for (int r = 0; r < 3; ++r) {
        DBFWriteStringAttribute(h, r, 0, records[r].name);
        // The third record has a null date and a null number, and these are expected to arrive as
        // nulls.
        if (records[r].shipped)
            DBFWriteAttributeDirectly(h, r, 1, const_cast<char*>(records[r].shipped));
        else
            DBFWriteNULLAttribute(h, r, 1);
        if (records[r].pro)
            DBFWriteAttributeDirectly(h, r, 2, const_cast<char*>(records[r].pro));
        else
            DBFWriteNULLAttribute(h, r, 2);
        DBFWriteLogicalAttribute(h, r, 3, records[r].hazmat[0]);
        DBFWriteDoubleAttribute(h, r, 4, records[r].weight);
        DBFWriteStringAttribute(h, r, 5, records[r].note);
    }
    // Record index 1, "GONE", is marked deleted, so only two of the three records are expected to
    // be imported.
    DBFMarkRecordDeleted(h, 1, 1);
    // The handle is closed before reading so that the reader sees the finished file.
    DBFClose(h);

    auto reader = openReader("dbase", path("items.dbf"), {});
    EXPECT_EQ(reader->columns(), QStringList({"NAME", "SHIPPED", "PRO", "HAZMAT", "WEIGHT", "NOTE"}));
    const ImportResult r = importRows(*reader,
                                      {{"NAME", "IName"},
                                       {"SHIPPED", "IShipped"},
                                       {"PRO", "IPro"},
                                       {"HAZMAT", "IHazmat"},
                                       {"WEIGHT", "IWeight"},
                                       {"NOTE", "INote"}},
                                      items);
    ASSERT_FALSE(r.problem) << r.problem->text().toStdString();
    EXPECT_EQ(r.rowsWritten, 2);
    ASSERT_TRUE(items.locate({"IName"}, {"ACME, INC"}));
    EXPECT_EQ(items.value("IShipped").toDate(), QDate(2026, 3, 7));
    EXPECT_EQ(items.asInt("IPro"), std::numeric_limits<qint64>::max());
    EXPECT_TRUE(items.asBool("IHazmat"));
    EXPECT_EQ(items.asDouble("IWeight"), 1234.5);
    EXPECT_EQ(items.asString("INote"), "say \"hi\"");
    ASSERT_TRUE(items.locate({"IName"}, {QString::fromUtf8("böhm")}));
    EXPECT_TRUE(items.isNull("IShipped"));
    EXPECT_TRUE(items.isNull("IPro"));
    EXPECT_FALSE(items.asBool("IHazmat"));
    EXPECT_EQ(items.asDouble("IWeight"), 0.25);
    // The deleted record must not reach the table at all.
    EXPECT_FALSE(items.locate({"IName"}, {"GONE"}));
    EXPECT_THROW(openReader("dbase", path("missing.dbf"), {}), ExchangeError);
}

TEST_F(ExchangeTest, ParadoxTablesMadeByPxlibAreRead) {
    // The table is made here with pxlib's own functions; its text is Windows-1252.
    PX_boot();
    pxdoc_t* doc = PX_new();
    const struct {
        const char* name;
        char type;
        int len;
    } defs[] = {{"Name", pxfAlpha, 10},   {"Shipped", pxfDate, 4}, {"Hazmat", pxfLogical, 1},
                {"Weight", pxfNumber, 8}, {"Count", pxfShort, 2},  {"Note", pxfAlpha, 40}};
    // Six fields are defined, and their lengths fix the record layout used below.
    auto* fields = static_cast<pxfield_t*>(doc->malloc(doc, sizeof(pxfield_t) * 6, "test"));
    for (int i = 0; i < 6; ++i) {
        fields[i].px_fname = static_cast<char*>(doc->malloc(doc, std::strlen(defs[i].name) + 1, "test"));
        std::strcpy(fields[i].px_fname, defs[i].name);
        fields[i].px_ftype = defs[i].type;
        fields[i].px_flen = defs[i].len;
        fields[i].px_fdc = 0;
    }
    ASSERT_GE(PX_create_file(doc, fields, 6, path("items.db").toLocal8Bit().constData(), pxfFileTypNonIndexDB), 0);
    const struct {
        const char* name;
        int shipped;  // days as Paradox counts them; 0: empty
        bool hazmat;
        double weight;
        short count;
        const char* note;
    } records[] = {{"ACME, INC", int(PX_GregorianToSdn(2026, 3, 7) - 1721425), true, 1234.5, 12, "say \"hi\""},
                   {"b\xF6hm", 0, false, 0.25, -3, ""}};
    for (const auto& r : records) {
        // Fields lie at offsets 0, 10, 14, 15, 23 and 25, giving 10+4+1+8+2+40 = 65 bytes. The
        // buffer starts zeroed, so a date or note that is not written keeps zero bytes.
        char data[10 + 4 + 1 + 8 + 2 + 40] = {};
        char name[10] = {}, note[40] = {};
        // Values are copied into zero-filled buffers of the field's length and clamped to it, so a
        // longer value would be cut rather than run past the field.
        std::memcpy(name, r.name, std::min(sizeof name, std::strlen(r.name)));
        std::memcpy(note, r.note, std::min(sizeof note, std::strlen(r.note)));
        PX_put_data_alpha(doc, data, 10, name);
        // The date is written only when nonzero; the zero bytes left for "böhm" must read back as
        // null.
        if (r.shipped) PX_put_data_long(doc, data + 10, 4, r.shipped);
        PX_put_data_byte(doc, data + 14, 1, r.hazmat ? 1 : 0);
        PX_put_data_double(doc, data + 15, 8, r.weight);
        PX_put_data_short(doc, data + 23, 2, r.count);
        if (*r.note) PX_put_data_alpha(doc, data + 25, 40, note);
        ASSERT_GE(PX_put_record(doc, data), 0);
    }
    // The document is closed and freed before the file is reopened through the reader.
    PX_close(doc);
    PX_delete(doc);

    auto reader = openReader("paradox", path("items.db"), {});
    EXPECT_EQ(reader->columns(), QStringList({"Name", "Shipped", "Hazmat", "Weight", "Count", "Note"}));
    const ImportResult r = importRows(*reader,
                                      {{"Name", "IName"},
                                       {"Shipped", "IShipped"},
                                       {"Hazmat", "IHazmat"},
                                       {"Weight", "IWeight"},
                                       {"Count", "ICount"},
                                       {"Note", "INote"}},
                                      items);
    ASSERT_FALSE(r.problem) << r.problem->text().toStdString();
    EXPECT_EQ(r.rowsWritten, 2);
    ASSERT_TRUE(items.locate({"IName"}, {"ACME, INC"}));
    EXPECT_EQ(items.value("IShipped").toDate(), QDate(2026, 3, 7));
    EXPECT_TRUE(items.asBool("IHazmat"));
    EXPECT_EQ(items.asDouble("IWeight"), 1234.5);
    EXPECT_EQ(items.asInt("ICount"), 12);
    EXPECT_EQ(items.asString("INote"), "say \"hi\"");
    ASSERT_TRUE(items.locate({"IName"}, {QString::fromUtf8("böhm")}));
    EXPECT_TRUE(items.isNull("IShipped"));
    EXPECT_FALSE(items.asBool("IHazmat"));
    EXPECT_EQ(items.asInt("ICount"), -3);
    // Opening the dBase file from the previous test's format as Paradox must throw.
    EXPECT_THROW(openReader("paradox", path("items.dbf"), {}), ExchangeError);
}

TEST_F(ExchangeTest, AFileNotOfTheChosenFormatIsRefusedWithAMessage) {
    // Each file is the same 20-byte line of delimited text repeated 200 times, 4000 bytes in all,
    // saved under the extension of a table format it is not.
    writeFile("text.mdb", QByteArray("Name,Count\r\nACME,1\r\n").repeated(200));
    writeFile("text.dbf", QByteArray("Name,Count\r\nACME,1\r\n").repeated(200));
    writeFile("text.db", QByteArray("Name,Count\r\nACME,1\r\n").repeated(200));
    for (const auto& [format, file] :
         {std::pair{"access", "text.mdb"}, {"dbase", "text.dbf"}, {"paradox", "text.db"}}) {
        SCOPED_TRACE(format);
        try {
            openReader(format, path(file), {});
            // Reached only if openReader accepted the text file, which fails this case.
            ADD_FAILURE() << "read as " << format;
        } catch (const ExchangeError& e) {
            // The error message must name the file's full path so that the user can tell which
            // file was refused.
            EXPECT_TRUE(e.message().contains(path(file))) << e.message().toStdString();
        }
    }
}
