// The master-file exchange over 100,000 consignees (BOL_BENCH_ROWS): a delimited text file of
// lower-case consignees imported into an empty consignee table through the screen's dataset and
// followed by the upper-casing pass; then the table exported to delimited text and to .xlsx. Each
// beside the same work done directly in the same run: libcsv parsing into one prepared plain SQLite
// INSERT, values cut to their widths, a commit every 500 rows, then a prepared UPDATE per 500 records
// with an upper-casing function of the pass's meaning (Unicode) that writes only records that
// change; plain SQLite rows in the dataset's order written as delimited text in Windows-1252 with
// the layer's quoting; plain SQLite rows written with libxlsxwriter. Each side runs in turn,
// BOL_BENCH_ROUNDS rounds (default 3); BOL_BENCH_TASKS picks tasks ("import,text,xlsx"). For each
// task the medians, with the lowest and highest of the rounds, and their ratio are printed on one
// line with the goal (within 1.5x), a miss marked; below it the same in CPU time.
#include "bench/ladex/datafolder.h"
#include "ladex/masterdata/masterexchange.h"
#include "platform/exchange/formats.h"
#include "platform/exchange/importer.h"
#include "platform/exchange/textcodec.h"
#include "platform/exchange/textreaders.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <csv.h>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <memory>
#include <functional>
#include <vector>
#include <xlsxwriter.h>

namespace {

constexpr double kGoal = 1.5;
const char* const kColumns[] = {"BConsigned",   "BConsAdd1",  "BConsAdd2", "BConsAdd3",
                                "BConsContact", "BConsPhone", "BConsID",   "BDftCarrier"};
constexpr int kColumnCount = int(std::size(kColumns));

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The CPU time of the process so far, in milliseconds: on a loaded machine the two sides' wall
// times wait for the processor unequally, their CPU times much less so.
double cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// "median ms (lowest-highest)".
std::string spread(const std::vector<double>& v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f ms (%.0f-%.0f)", median(v), *std::min_element(v.begin(), v.end()),
                  *std::max_element(v.begin(), v.end()));
    return text;
}

// A title row of field names, then `rows` consignees in lower case; one name in 20 holds a comma.
void writeSource(const QString& path, int rows) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("cannot write the source");
    QByteArray out;
    for (int c = 0; c < kColumnCount; ++c) out += QByteArray(c ? "," : "") + kColumns[c];
    out += "\r\n";
    for (int i = 0; i < rows; ++i) {
        out +=
            (i % 20 == 3 ? QStringLiteral("\"smith, jones %1 co\"") : QStringLiteral("consignee %1")).arg(i).toLatin1();
        out += QStringLiteral(
                   ",%1 main street,suite %2,springfield il 62701,pat lee,217-555-0100,C%3,ace motor freight\r\n")
                   .arg(i)
                   .arg(i % 300)
                   .arg(i, 8, 10, QLatin1Char('0'))
                   .toLatin1();
        if (out.size() > (1 << 20)) {
            f.write(out);
            out.clear();
        }
    }
    f.write(out);
}

// An empty data folder as a first start leaves it.
QString freshFolder(const QString& root, const QString& name) {
    return bench::buildDataFolder(QDir(root).filePath(name), "cons.adt", [](sqlite3*) {});
}

struct Module {
    explicit Module(const QString& folder) : dm(state, messages) {
        dm.connectTo(folder);
        for (tables::Dataset* ds : {&dm.dbsys, &dm.dbctrl, &dm.dbConsigned}) ds->open();
    }
    ~Module() { dm.disconnect(); }
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    ladex::TDM dm;
};

qint64 layerImport(const QString& folder, const QString& source) {
    Module m(folder);
    exchange::ExchangeOptions options;
    options.titleRow = true;
    exchange::DelimitedReader reader(source, options);
    const exchange::Mapping mapping = exchange::mappingByName(reader.columns(), m.dm.dbConsigned.fields());
    const exchange::ImportResult result = exchange::importRows(reader, mapping, m.dm.dbConsigned);
    if (result.problem) throw std::runtime_error(result.problem->text().toStdString());
    ladex::runUpperCaseAfterImport(m.dm, *ladex::findMasterExchange("Tfmmntconsignment"),
                                   ladex::ImportCaller::MainWindow);
    return result.rowsWritten;
}

// The widths of kColumns in the consignee table: a longer text is stored cut to its width, as the
// layer stores it.
const int kWidths[] = {40, 40, 40, 40, 40, 15, 20, 40};
constexpr int kBatch = 500;  // rows per commit, as the import and the pass commit

// The length in bytes of the first `width` characters of UTF-8 text.
size_t cutToWidth(const char* s, size_t len, int width) {
    size_t i = 0;
    for (int chars = 0; i < len && chars < width; ++chars) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    }
    return std::min(i, len);
}

// Upper case as the pass makes it (Unicode, every script), an ASCII text without Qt.
void upperFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const unsigned char* text = sqlite3_value_text(argv[0]);
    if (!text) return sqlite3_result_null(ctx);
    const int n = sqlite3_value_bytes(argv[0]);
    bool ascii = true;
    for (int i = 0; i < n && ascii; ++i) ascii = text[i] < 0x80;
    if (!ascii) {
        const QByteArray upper = QString::fromUtf8(reinterpret_cast<const char*>(text), n).toUpper().toUtf8();
        return sqlite3_result_text(ctx, upper.constData(), int(upper.size()), SQLITE_TRANSIENT);
    }
    char* out = static_cast<char*>(sqlite3_malloc(n + 1));
    for (int i = 0; i < n; ++i) out[i] = char(text[i] >= 'a' && text[i] <= 'z' ? text[i] - 32 : text[i]);
    out[n] = 0;
    sqlite3_result_text(ctx, out, n, sqlite3_free);
}

struct Parse {
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    int column = 0;
    bool title = true;
    qint64 rows = 0;
    qint64 cut = 0;
};

// The same work as the layer's import and pass, the plain way: libcsv into one prepared INSERT,
// committed every kBatch rows, then one prepared UPDATE per kBatch records that writes the four
// name and address fields in upper case where one of them changes.
qint64 plainImport(const QString& folder, const QString& source) {
    sqlite3* db = nullptr;
    sqlite3_open(QDir(folder).filePath("cons.adt").toUtf8().constData(), &db);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> hold(db, sqlite3_close);
    bench::exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; BEGIN IMMEDIATE");
    Parse p;
    p.db = db;
    sqlite3_prepare_v2(db,
                       "INSERT INTO cons(BConsigned, BConsAdd1, BConsAdd2, BConsAdd3, BConsContact, BConsPhone, "
                       "BConsID, BDftCarrier) VALUES(?,?,?,?,?,?,?,?)",
                       -1, &p.insert, nullptr);
    csv_parser parser;
    csv_init(&parser, CSV_APPEND_NULL);
    auto onField = [](void* s, size_t len, void* data) {
        Parse* p = static_cast<Parse*>(data);
        if (p->title || p->column >= kColumnCount) return;
        const size_t kept = cutToWidth(static_cast<const char*>(s), len, kWidths[p->column]);
        p->cut += kept < len;
        sqlite3_bind_text(p->insert, ++p->column, static_cast<const char*>(s), int(kept), SQLITE_TRANSIENT);
    };
    auto onRow = [](int, void* data) {
        Parse* p = static_cast<Parse*>(data);
        if (!p->title) {
            sqlite3_step(p->insert);
            sqlite3_reset(p->insert);
            if (++p->rows % kBatch == 0) bench::exec(p->db, "COMMIT; BEGIN IMMEDIATE");
        }
        p->title = false;
        p->column = 0;
    };
    QFile f(source);
    f.open(QIODevice::ReadOnly);
    while (!f.atEnd()) {
        const QByteArray chunk = f.read(1 << 16);
        csv_parse(&parser, chunk.constData(), size_t(chunk.size()), onField, onRow, &p);
    }
    csv_fini(&parser, onField, onRow, &p);
    csv_free(&parser);
    sqlite3_finalize(p.insert);
    bench::exec(db, "COMMIT");

    sqlite3_create_function_v2(db, "ucase", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &upperFunction, nullptr,
                               nullptr, nullptr);
    sqlite3_stmt* update = nullptr;
    sqlite3_prepare_v2(db,
                       "UPDATE cons SET BConsigned = ucase(BConsigned), BConsAdd1 = ucase(BConsAdd1), "
                       "BConsAdd2 = ucase(BConsAdd2), BConsAdd3 = ucase(BConsAdd3) WHERE rowid > ?1 AND rowid <= ?2 "
                       "AND (BConsigned <> ucase(BConsigned) OR BConsAdd1 <> ucase(BConsAdd1) OR "
                       "BConsAdd2 <> ucase(BConsAdd2) OR BConsAdd3 <> ucase(BConsAdd3))",
                       -1, &update, nullptr);
    sqlite3_stmt* last = nullptr;
    sqlite3_prepare_v2(db, "SELECT max(rowid) FROM cons", -1, &last, nullptr);
    sqlite3_step(last);
    const qint64 end = sqlite3_column_int64(last, 0);
    sqlite3_finalize(last);
    for (qint64 from = 0; from < end; from += kBatch) {
        bench::exec(db, "BEGIN IMMEDIATE");
        sqlite3_bind_int64(update, 1, from);
        sqlite3_bind_int64(update, 2, from + kBatch);
        sqlite3_step(update);
        sqlite3_reset(update);
        bench::exec(db, "COMMIT");
    }
    sqlite3_finalize(update);
    return p.rows;
}

// A digest of every record of a folder's consignee table in record order, to check that both sides
// stored the same records.
QByteArray tableDigest(const QString& folder) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QDir(folder).filePath("cons.adt").toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> hold(db, sqlite3_close);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM cons ORDER BY rowid", -1, &st, nullptr);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            hash.addData(QByteArrayView(text ? text : "<null>"));
            hash.addData(QByteArrayView("\x1f"));
        }
    sqlite3_finalize(st);
    return hash.result();
}

qint64 layerExport(const QString& folder, const QString& format, const QString& target) {
    Module m(folder);
    return exchange::exportFile(m.dm.dbConsigned, format, target, exchange::ExchangeOptions()).rowsWritten;
}

// Every record in the order of the consignee dataset's tag (consignee ID, name, record number),
// each field as text.
qint64 plainRows(const QString& folder, const std::function<void(sqlite3_stmt*, int)>& row) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QDir(folder).filePath("cons.adt").toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> hold(db, sqlite3_close);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM cons ORDER BY BConsID, BConsigned, rowid", -1, &st, nullptr);
    qint64 n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) row(st, int(n++));
    sqlite3_finalize(st);
    return n;
}

// Delimited text as the layer writes it: Windows-1252, a value quoted only when it holds the
// separator, the quote or a line break or starts or ends with a blank.
qint64 plainCsv(const QString& folder, const QString& target) {
    FILE* out = std::fopen(target.toUtf8().constData(), "wb");
    const qint64 n = plainRows(folder, [out](sqlite3_stmt* st, int) {
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            if (c) std::fputc(',', out);
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            if (!text) continue;
            const size_t len = size_t(sqlite3_column_bytes(st, c));
            bool ascii = true, quote = len && (text[0] == ' ' || text[len - 1] == ' ');
            for (size_t i = 0; i < len; ++i) {
                const unsigned char ch = static_cast<unsigned char>(text[i]);
                ascii = ascii && ch < 0x80;
                quote = quote || ch == ',' || ch == '"' || ch == '\n' || ch == '\r';
            }
            QByteArray encoded;
            if (!ascii) {
                encoded = exchange::encodeWindows1252(QString::fromUtf8(text, qsizetype(len)), nullptr);
                text = encoded.constData();
            }
            const size_t size = ascii ? len : size_t(encoded.size());
            if (quote)
                csv_fwrite(out, text, size);
            else
                std::fwrite(text, 1, size, out);
        }
        std::fputs("\r\n", out);
    });
    std::fclose(out);
    return n;
}

qint64 plainXlsx(const QString& folder, const QString& target) {
    lxw_workbook* book = workbook_new(target.toUtf8().constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    const qint64 n = plainRows(folder, [sheet](sqlite3_stmt* st, int r) {
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            if (text && *text) worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), text, nullptr);
        }
    });
    workbook_close(book);
    return n;
}

struct Task {
    const char* id;  // BOL_BENCH_TASKS picks tasks by these, comma-separated (default: all)
    const char* name;
    bool importing;  // each round into empty folders
    std::function<qint64(int round)> layer;
    std::function<qint64(int round)> plain;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir temp;
    const QString root = temp.path();
    const int rows =
        qEnvironmentVariableIsSet("BOL_BENCH_ROWS") ? qEnvironmentVariableIntValue("BOL_BENCH_ROWS") : 100000;
    const int rounds = qEnvironmentVariableIsSet("BOL_BENCH_ROUNDS")
                           ? std::max(1, qEnvironmentVariableIntValue("BOL_BENCH_ROUNDS"))
                           : 3;
    const QString source = QDir(root).filePath("consignees.csv");
    QString full;
    try {
        writeSource(source, rows);
        full = freshFolder(root, QStringLiteral("full"));
        plainImport(full, source);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Cannot build the data: %s\n", e.what());
        return 1;
    }
    const auto fresh = [&](const char* side, int round) {
        return freshFolder(root, QStringLiteral("%1-%2").arg(QLatin1String(side)).arg(round));
    };
    const auto out = [&](const char* name) { return QDir(root).filePath(QLatin1String(name)); };
    const Task tasks[] = {
        {"import", "import from delimited text with the pass", true,
         [&](int r) { return layerImport(fresh("layer", r), source); },
         [&](int r) { return plainImport(fresh("plain", r), source); }},
        {"text", "export to delimited text", false,
         [&](int) { return layerExport(full, QStringLiteral("text"), out("layer.txt")); },
         [&](int) { return plainCsv(full, out("plain.txt")); }},
        {"xlsx", "export to .xlsx", false,
         [&](int) { return layerExport(full, QStringLiteral("xlsx"), out("layer.xlsx")); },
         [&](int) { return plainXlsx(full, out("plain.xlsx")); }},
    };
    const QStringList only = qEnvironmentVariable("BOL_BENCH_TASKS").split(QLatin1Char(','), Qt::SkipEmptyParts);
    int misses = 0;
    for (const Task& t : tasks) {
        if (!only.isEmpty() && !only.contains(QLatin1String(t.id))) continue;
        std::vector<double> layer, plain, layerCpu, plainCpu;
        try {
            for (int r = 0; r < rounds; ++r) {
                // The folders are made before the clock starts.
                if (t.importing) {
                    fresh("layer", r);
                    fresh("plain", r);
                }
                QElapsedTimer clock;
                double cpu = cpuMs();
                clock.start();
                const qint64 a = t.layer(r);
                layer.push_back(double(clock.nsecsElapsed()) / 1e6);
                layerCpu.push_back(cpuMs() - cpu);
                cpu = cpuMs();
                clock.restart();
                const qint64 b = t.plain(r);
                plain.push_back(double(clock.nsecsElapsed()) / 1e6);
                plainCpu.push_back(cpuMs() - cpu);
                if (a != rows || b != rows) {
                    std::fprintf(stderr, "%s: %lld rows through the layer, %lld plain, of %d\n", t.name, (long long)a,
                                 (long long)b, rows);
                    return 1;
                }
                if (t.importing && tableDigest(fresh("layer", r)) != tableDigest(fresh("plain", r))) {
                    std::fprintf(stderr, "%s: the two sides stored different records\n", t.name);
                    return 1;
                }
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s failed: %s\n", t.name, e.what());
            return 1;
        }
        const double ratio = median(layer) / median(plain);
        const bool miss = ratio > kGoal;
        misses += miss;
        std::printf("%s, %d consignees: layer %s, plain %s, ratio %.2fx (goal %.1fx)%s\n", t.name, rows,
                    spread(layer).c_str(), spread(plain).c_str(), ratio, kGoal, miss ? "  MISSED" : "");
        std::printf("  CPU time: layer %s, plain %s, ratio %.2fx\n", spread(layerCpu).c_str(), spread(plainCpu).c_str(),
                    median(layerCpu) / median(plainCpu));
        std::fflush(stdout);
        for (int r = 0; r < rounds; ++r) {
            QDir(QDir(root).filePath(QStringLiteral("layer-%1").arg(r))).removeRecursively();
            QDir(QDir(root).filePath(QStringLiteral("plain-%1").arg(r))).removeRecursively();
        }
    }
    return 0;
}
