// The master-file exchange over 100,000 consignees (BOL_BENCH_ROWS): a delimited text file of
// lower-case consignees imported into an empty consignee table through the screen's dataset and
// followed by the upper-casing pass; then the table exported to delimited text and to .xlsx. Each
// beside the same work done directly in the same run: libcsv parsing into plain SQLite inserts and
// an UPDATE with upper(); plain SQLite rows written as quoted text; plain SQLite rows written with
// libxlsxwriter. Each side runs in turn, BOL_BENCH_ROUNDS rounds (default 3); for each task the
// medians and their ratio are printed on one line with the goal (within 1.5x), and a miss is
// marked.
#include "bench/ladex/datafolder.h"
#include "ladex/masterdata/masterexchange.h"
#include "platform/exchange/formats.h"
#include "platform/exchange/importer.h"
#include "platform/exchange/textreaders.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <csv.h>
#include <cstdio>
#include <cstring>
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
    ladex::upperCasePass(m.dm.dbConsigned, 4);
    return result.rowsWritten;
}

struct Parse {
    sqlite3_stmt* insert = nullptr;
    int column = 0;
    bool title = true;
    qint64 rows = 0;
};

qint64 plainImport(const QString& folder, const QString& source) {
    sqlite3* db = nullptr;
    sqlite3_open(QDir(folder).filePath("cons.adt").toUtf8().constData(), &db);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> hold(db, sqlite3_close);
    bench::exec(db, "BEGIN");
    Parse p;
    sqlite3_prepare_v2(db,
                       "INSERT INTO cons(BConsigned, BConsAdd1, BConsAdd2, BConsAdd3, BConsContact, BConsPhone, "
                       "BConsID, BDftCarrier) VALUES(?,?,?,?,?,?,?,?)",
                       -1, &p.insert, nullptr);
    csv_parser parser;
    csv_init(&parser, CSV_APPEND_NULL);
    auto onField = [](void* s, size_t len, void* data) {
        Parse* p = static_cast<Parse*>(data);
        if (!p->title)
            sqlite3_bind_text(p->insert, ++p->column, static_cast<const char*>(s), int(len), SQLITE_TRANSIENT);
    };
    auto onRow = [](int, void* data) {
        Parse* p = static_cast<Parse*>(data);
        if (!p->title) {
            sqlite3_step(p->insert);
            sqlite3_reset(p->insert);
            ++p->rows;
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
    bench::exec(db,
                "UPDATE cons SET BConsigned = upper(BConsigned), BConsAdd1 = upper(BConsAdd1), "
                "BConsAdd2 = upper(BConsAdd2), BConsAdd3 = upper(BConsAdd3); COMMIT");
    return p.rows;
}

qint64 layerExport(const QString& folder, const QString& format, const QString& target) {
    Module m(folder);
    return exchange::exportFile(m.dm.dbConsigned, format, target, exchange::ExchangeOptions()).rowsWritten;
}

// Every record in the order the consignee screen shows (its name tag), each field as text.
qint64 plainRows(const QString& folder, const std::function<void(sqlite3_stmt*, int)>& row) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QDir(folder).filePath("cons.adt").toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> hold(db, sqlite3_close);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM cons ORDER BY BConsigned, BConsAdd1", -1, &st, nullptr);
    qint64 n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) row(st, int(n++));
    sqlite3_finalize(st);
    return n;
}

qint64 plainCsv(const QString& folder, const QString& target) {
    FILE* out = std::fopen(target.toUtf8().constData(), "wb");
    const qint64 n = plainRows(folder, [out](sqlite3_stmt* st, int) {
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            if (c) std::fputc(',', out);
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            if (text) csv_fwrite(out, text, std::strlen(text));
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
        {"import from delimited text with the pass", true,
         [&](int r) { return layerImport(fresh("layer", r), source); },
         [&](int r) { return plainImport(fresh("plain", r), source); }},
        {"export to delimited text", false,
         [&](int) { return layerExport(full, QStringLiteral("text"), out("layer.txt")); },
         [&](int) { return plainCsv(full, out("plain.txt")); }},
        {"export to .xlsx", false, [&](int) { return layerExport(full, QStringLiteral("xlsx"), out("layer.xlsx")); },
         [&](int) { return plainXlsx(full, out("plain.xlsx")); }},
    };
    int misses = 0;
    for (const Task& t : tasks) {
        std::vector<double> layer, plain;
        try {
            for (int r = 0; r < rounds; ++r) {
                // The folders are made before the clock starts.
                if (t.importing) {
                    fresh("layer", r);
                    fresh("plain", r);
                }
                QElapsedTimer clock;
                clock.start();
                const qint64 a = t.layer(r);
                layer.push_back(double(clock.nsecsElapsed()) / 1e6);
                clock.restart();
                const qint64 b = t.plain(r);
                plain.push_back(double(clock.nsecsElapsed()) / 1e6);
                if (a != rows || b != rows) {
                    std::fprintf(stderr, "%s: %lld rows through the layer, %lld plain, of %d\n", t.name, (long long)a,
                                 (long long)b, rows);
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
        std::printf("%s, %d consignees: layer %.0f ms, plain %.0f ms, ratio %.2fx (goal %.1fx)%s\n", t.name, rows,
                    median(layer), median(plain), ratio, kGoal, miss ? "  MISSED" : "");
        std::fflush(stdout);
        for (int r = 0; r < rounds; ++r) {
            QDir(QDir(root).filePath(QStringLiteral("layer-%1").arg(r))).removeRecursively();
            QDir(QDir(root).filePath(QStringLiteral("plain-%1").arg(r))).removeRecursively();
        }
    }
    return 0;
}
