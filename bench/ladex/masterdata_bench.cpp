// The consignee screen over a large consignee file: opening it (as fast on 100,000 consignees as
// on 100), moving to the last consignee, and a "*SMITH*" filter in its filter row, each until the
// screen has painted; each beside the same screen built plainly in the same run, a plain QTableView
// over a model that reads the same rows with sqlite3 (goal: within 1.5x), so that what the screen
// and the table layer cost beyond the widget kit shows. The screen opens at its placement from a
// settings store of the run's own, which holds the plain screen's size: both show the same rows.
//
// Three runs of each figure (--benchmark_repetitions=N for more), then one ratio line per figure.
// Environment: BOL_BENCH_DIR keeps the data folders between runs (built once); BOL_BENCH_ITERATIONS
// fixes the iterations of each run.

#include "bench/ladex/datafolder.h"
#include "bench/support/runcollector.h"
#include "ladex/masterdata/masterscreen.h"
#include "ladex/startup/tdm.h"
#include "platform/system/settings.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/messageservice.h"
#include "platform/ui/placementstore.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

constexpr int kRowsInView = 30;
const QSize kScreenSize(900, 760);

// `count` consignees; one in 50 has SMITH in its name.
void insertConsignees(sqlite3* db, int count) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO cons(BConsigned, BConsAdd1, BConsID, BDftCarrier) VALUES(?,?,?,?)", -1, &st,
                       nullptr);
    for (int i = 0; i < count; ++i) {
        const QByteArray name =
            (i % 50 == 7 ? QStringLiteral("JOHN SMITH %1 CO") : QStringLiteral("CONSIGNEE %1")).arg(i).toLatin1();
        const QByteArray address = QStringLiteral("%1 MAIN STREET").arg(i).toLatin1();
        const QByteArray id = QStringLiteral("C%1").arg(i, 8, 10, QLatin1Char('0')).toLatin1();
        sqlite3_bind_text(st, 1, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, address.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, id.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, "ACE MOTOR FREIGHT", -1, SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

QString buildFolder(const QString& folder, int count) {
    return bench::buildDataFolder(folder, "cons.adt", [count](sqlite3* db) { insertConsignees(db, count); });
}

QString g_small, g_big;

bool g_useSmall = false;  // the benchmark being run works on the small folder

QString folderOf(const benchmark::State&) {
    return g_useSmall ? g_small : g_big;
}

// The data module as start-up leaves it for the consignee screen.
struct Module {
    explicit Module(const QString& folder) : dm(state, messages) {
        dm.connectTo(folder);
        for (tables::Dataset* ds : {&dm.dbsys, &dm.dbctrl, &dm.dbConsigned, &dm.dbDelto, &dm.dbCarrier, &dm.dbSI})
            ds->open();
        context.dm = &dm;
        context.state = &state;
        context.messages = &messages;
    }
    ~Module() { dm.disconnect(); }
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    ladex::TDM dm;
    ladex::MasterContext context;
};

const QString kScreenClass = QStringLiteral("Tfmmntconsignment");

// The screen's placement as the user left it, in a settings store of the run's own: the plain
// screen's size, so that both screens show the same rows whatever the user's own store holds.
void storePlacement(const QString& folder) {
    sys::Settings::useFolder(folder);
    const ui::PlacementKeys keys =
        ui::PlacementKeys::forTag(QString::fromLatin1(ladex::findMasterScreen(kScreenClass)->tag));
    sys::Settings().setValues({{keys.group + QLatin1Char('/') + keys.width, kScreenSize.width()},
                               {keys.group + QLatin1Char('/') + keys.height, kScreenSize.height()}});
}

// Out of line, so that an instruction counter can count the opening alone
// (valgrind --tool=callgrind --toggle-collect='*showScreen*').
[[gnu::noinline]] std::unique_ptr<ladex::MasterScreen> showScreen(Module& m) {
    auto screen = ladex::MasterScreen::create(kScreenClass, m.context, nullptr);
    screen->show();  // at its stored placement
    QCoreApplication::processEvents();
    screen->grid()->sync();
    return screen;
}

// The plain side of each figure: the same screen built plainly with the widget kit (a dialog with
// the same menus, a filter strip of line edits over a plain QTableView, a line edit and a label for
// each of the screen's fields, a button for each navigator button, a scroll bar beside the rows,
// Close), its rows read with sqlite3 on a kept connection by one statement per window: the grid's
// three columns and the fields' columns, as many rows as the screen's grid shows and one more (is
// there more beyond the window?), in the order of the consignee's ID tag, the filter as a LIKE in
// the SQL. The moving buttons and the scroll bar show where the current row stands, as the
// screen's do. What the screen pays beyond it is its own and the layer's.
struct PlainSide {
    int rows = kRowsInView;                      // the rows the screen's grid shows
    QStringList titles;                          // its column titles
    QStringList fields;                          // the fields of its edits, in tab order
    QStringList labels;                          // their captions
    QVector<QPair<QString, QStringList>> menus;  // its menus and their items
    QStringList buttons;                         // its navigator's visible buttons, by name
};
PlainSide g_plain;

const char* const kGridColumns[] = {"BConsID", "BConsigned", "BConsAdd1"};

class PlainModel : public QAbstractTableModel {
public:
    PlainModel(sqlite3* db, const QStringList& titles, const QStringList& fields) : db_(db), titles_(titles) {
        for (const char* c : kGridColumns) columns_ << QString::fromLatin1(c);
        for (const QString& f : fields)
            if (!columns_.contains(f, Qt::CaseInsensitive)) columns_ << f;
    }
    // Reads the window: the first `limit` rows in the tag's order (or the last ones, shown in that
    // order), with a LIKE condition on the consignee's name when `like` is given.
    void load(bool fromEnd, const char* like, int limit) {
        ++limit;  // one more row tells whether the window reaches the end
        const std::string sql =
            "SELECT " + columns_.join(QStringLiteral(", ")).toStdString() + " FROM cons" +
            (like ? " WHERE BConsigned LIKE ?2" : "") +
            (fromEnd ? " ORDER BY BConsID DESC, BConsigned DESC" : " ORDER BY BConsID, BConsigned") + " LIMIT ?1";
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        sqlite3_bind_int(st, 1, limit);
        if (like) sqlite3_bind_text(st, 2, like, -1, SQLITE_STATIC);
        QVector<QStringList> rows;
        const int n = int(columns_.size());
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList row;
            row.reserve(n);
            for (int c = 0; c < n; ++c)
                row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                         sqlite3_column_bytes(st, c));
            rows << row;
        }
        sqlite3_finalize(st);
        more_ = rows.size() == limit;
        if (more_) rows.removeLast();
        if (fromEnd) std::reverse(rows.begin(), rows.end());
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }
    const QVector<QStringList>& rows() const { return rows_; }
    bool more() const { return more_; }  // rows beyond the window, on the side read towards
    QString value(int row, const QString& column) const {
        return row < 0 || row >= rows_.size() ? QString() : rows_[row].value(columns_.indexOf(column));
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        return rows_[index.row()].value(index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole) return {};
        return orientation == Qt::Horizontal ? QVariant(titles_.value(section)) : QVariant();
    }

private:
    sqlite3* db_;
    QStringList titles_;
    QStringList columns_;
    QVector<QStringList> rows_;
    bool more_ = false;
};

struct Plain {
    explicit Plain(const QString& folder) {
        if (sqlite3_open_v2(QDir(folder).filePath("cons.adt").toUtf8().constData(), &db, SQLITE_OPEN_READONLY,
                            nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open cons.adt");
    }
    ~Plain() { sqlite3_close(db); }
    sqlite3* db = nullptr;
};

// The plain screen, shown with its first window of rows and the first row's fields.
class PlainScreen : public QDialog {
public:
    explicit PlainScreen(sqlite3* db) : model(db, g_plain.titles, g_plain.fields) {
        auto* bar = new QMenuBar(this);
        for (const auto& [title, items] : g_plain.menus) {
            QMenu* menu = bar->addMenu(title);
            for (const QString& item : items) menu->addAction(item);
        }
        auto* strip = new QHBoxLayout;
        for (int c = 0; c < 3; ++c) strip->addWidget(filters[c] = new QLineEdit);
        QObject::connect(filters[1], &QLineEdit::textChanged, this, [this](const QString& text) {
            QString like = text;
            like.replace(QLatin1Char('*'), QLatin1Char('%'));
            const QByteArray pattern = like.toUtf8();
            show(false, text.isEmpty() ? nullptr : pattern.constData());
        });
        view = new QTableView;
        view->setModel(&model);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll = new QScrollBar(Qt::Vertical);
        scroll->setRange(0, 100);
        auto* rows = new QHBoxLayout;
        rows->addWidget(view);
        rows->addWidget(scroll);
        auto* form = new QGridLayout;
        for (int i = 0; i < g_plain.fields.size(); ++i) {
            form->addWidget(new QLabel(g_plain.labels.value(i)), i, 0);
            form->addWidget(edits[g_plain.fields[i]] = new QLineEdit, i, 1);
        }
        auto* buttons = new QHBoxLayout;
        for (const QString& name : g_plain.buttons) {
            auto* b = new QToolButton;
            b->setText(name);
            const bool back =
                name == QLatin1String("First") || name == QLatin1String("Back10") || name == QLatin1String("Prior");
            const bool forward =
                name == QLatin1String("Next") || name == QLatin1String("Forward10") || name == QLatin1String("Last");
            (back ? backward : forward ? onward : others) << b;
            buttons->addWidget(b);
        }
        buttons->addStretch(1);
        buttons->addWidget(new QPushButton(QStringLiteral("Close")));
        auto* layout = new QVBoxLayout(this);
        layout->setMenuBar(bar);
        layout->addLayout(strip);
        layout->addLayout(rows, 1);
        layout->addLayout(form);
        layout->addLayout(buttons);
        resize(kScreenSize);
        show(false, nullptr);
        QDialog::show();
        QCoreApplication::processEvents();
    }
    // The window read anew, the current row selected and its fields in the edits.
    void show(bool fromEnd, const char* like) {
        model.load(fromEnd, like, g_plain.rows);
        const int current = fromEnd ? int(model.rows().size()) - 1 : 0;
        view->selectRow(current);
        const bool before = fromEnd ? model.rows().size() > 1 || model.more() : false;
        const bool after = fromEnd ? false : model.rows().size() > 1 || model.more();
        for (QToolButton* b : std::as_const(backward)) b->setEnabled(before);
        for (QToolButton* b : std::as_const(onward)) b->setEnabled(after);
        scroll->setEnabled(model.more());
        scroll->setValue(fromEnd ? 100 : 0);
        for (auto it = edits.cbegin(); it != edits.cend(); ++it) it.value()->setText(model.value(current, it.key()));
    }
    PlainModel model;
    QTableView* view = nullptr;
    QScrollBar* scroll = nullptr;
    QList<QToolButton*> backward, onward, others;
    QLineEdit* filters[3] = {};
    QHash<QString, QLineEdit*> edits;
};

void BM_OpenConsigneeScreen(benchmark::State& state) {
    Module m(folderOf(state));
    for (auto _ : state) {
        auto screen = showScreen(m);
        benchmark::DoNotOptimize(m.dm.dbConsigned.bookmark());
        state.PauseTiming();
        screen->hide();
        screen.reset();
        state.ResumeTiming();
    }
}

void BM_OpenConsigneeScreen_PlainScreen(benchmark::State& state) {
    Plain p(folderOf(state));
    for (auto _ : state) {
        auto view = std::make_unique<PlainScreen>(p.db);
        benchmark::DoNotOptimize(view->model.rows().size());
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
}

void BM_ConsigneeLast(benchmark::State& state) {
    Module m(folderOf(state));
    auto screen = showScreen(m);
    for (auto _ : state) {
        state.PauseTiming();
        m.dm.dbConsigned.first();
        screen->grid()->sync();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        m.dm.dbConsigned.last();
        screen->grid()->sync();
        QCoreApplication::processEvents();
    }
}

void BM_ConsigneeLast_PlainScreen(benchmark::State& state) {
    Plain p(folderOf(state));
    PlainScreen v(p.db);
    for (auto _ : state) {
        state.PauseTiming();
        v.show(false, nullptr);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        v.show(true, nullptr);
        QCoreApplication::processEvents();
    }
}

void BM_ConsigneeFilterSmith(benchmark::State& state) {
    Module m(folderOf(state));
    auto screen = showScreen(m);
    QLineEdit* filter = screen->grid()->filterEditor(QStringLiteral("BConsigned"));
    qint64 shown = 0;
    for (auto _ : state) {
        filter->setText(QStringLiteral("*SMITH*"));
        screen->grid()->sync();
        QCoreApplication::processEvents();
        state.PauseTiming();
        shown = screen->grid()->view()->model()->rowCount();
        filter->clear();
        screen->grid()->sync();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["shown"] = double(shown);
}

void BM_ConsigneeFilterSmith_PlainScreen(benchmark::State& state) {
    Plain p(folderOf(state));
    PlainScreen v(p.db);
    for (auto _ : state) {
        v.filters[1]->setText(QStringLiteral("*SMITH*"));
        QCoreApplication::processEvents();
        state.PauseTiming();
        v.filters[1]->clear();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

// The size, titles and rows of the screen's grid, which the plain side copies; and a check that
// both sides show the same first rows, the last rows and the rows of the filter.
void measureScreen(const QString& folder) {
    Module m(folder);
    auto screen = showScreen(m);
    QTableView* grid = screen->grid()->view();
    QAbstractItemModel* model = grid->model();
    if (screen->size() != kScreenSize)
        throw std::runtime_error("the screen did not open at its stored size, the plain screen's");
    g_plain.rows = model->rowCount();
    g_plain.titles.clear();
    for (int c = 0; c < model->columnCount(); ++c)
        g_plain.titles << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    for (const ui::ControlDecl& c : screen->description().fields) {
        if (!*c.field) continue;
        g_plain.fields << QString::fromLatin1(c.field);
        g_plain.labels << QString::fromLatin1(c.caption);
    }
    for (QMenu* menu : screen->findChildren<QMenuBar*>().value(0)->findChildren<QMenu*>()) {
        QStringList items;
        for (QAction* a : menu->actions()) items << a->text();
        g_plain.menus.append({menu->title(), items});
    }
    for (QToolButton* b : screen->navigator()->findChildren<QToolButton*>())
        if (b->isVisible()) g_plain.buttons << b->objectName();
    Plain p(folder);
    PlainModel plain(p.db, g_plain.titles, g_plain.fields);
    auto same = [&](const char* what) {
        QCoreApplication::processEvents();
        if (model->rowCount() != plain.rowCount())
            throw std::runtime_error(std::string(what) + ": the two sides show different numbers of rows");
        for (int r = 0; r < model->rowCount(); ++r)
            for (int c = 0; c < model->columnCount(); ++c)
                if (model->index(r, c).data().toString().trimmed() != plain.rows()[r].value(c).trimmed())
                    throw std::runtime_error(std::string(what) + ": the two sides show different rows");
    };
    plain.load(false, nullptr, g_plain.rows);
    same("first rows");
    m.dm.dbConsigned.last();
    screen->grid()->sync();
    plain.load(true, nullptr, g_plain.rows);
    same("last rows");
    screen->grid()->filterEditor(QStringLiteral("BConsigned"))->setText(QStringLiteral("*SMITH*"));
    screen->grid()->sync();
    plain.load(false, "%SMITH%", g_plain.rows);
    same("filtered rows");
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir temp;
    const QString root =
        qEnvironmentVariableIsSet("BOL_BENCH_DIR") ? qEnvironmentVariable("BOL_BENCH_DIR") : temp.path();
    try {
        storePlacement(QDir(temp.path()).filePath(QStringLiteral("settings")));
        g_small = buildFolder(QDir(root).filePath("consignees-100"), 100);
        g_big = buildFolder(QDir(root).filePath("consignees-100000"), 100000);
        measureScreen(g_big);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Cannot build the data folders: %s\n", e.what());
        return 1;
    }
    const struct {
        const char* name;
        void (*run)(benchmark::State&);
        bool small;
    } benches[] = {
        {"Open/consignees:100/screen", BM_OpenConsigneeScreen, true},
        {"Open/consignees:100000/screen", BM_OpenConsigneeScreen, false},
        {"Open/consignees:100000/plain-screen", BM_OpenConsigneeScreen_PlainScreen, false},
        {"Last/consignees:100000/screen", BM_ConsigneeLast, false},
        {"Last/consignees:100000/plain-screen", BM_ConsigneeLast_PlainScreen, false},
        {"FilterSmith/consignees:100000/screen", BM_ConsigneeFilterSmith, false},
        {"FilterSmith/consignees:100000/plain-screen", BM_ConsigneeFilterSmith_PlainScreen, false},
    };
    // BOL_BENCH_ITERATIONS fixes the iterations of every run: two runs under an instruction counter
    // with different counts give the cost of one iteration without the set-up.
    const int iterations = qEnvironmentVariableIntValue("BOL_BENCH_ITERATIONS");
    for (const auto& b : benches) {
        benchmark::internal::Benchmark* bench = benchmark::RegisterBenchmark(b.name, [b](benchmark::State& s) {
            g_useSmall = b.small;
            b.run(s);
        });
        bench->Unit(benchmark::kMillisecond);
        if (iterations > 0) bench->Iterations(iterations);
    }
    benchsupport::RunCollector runs;
    benchsupport::runWithRepetitions(argc, argv, runs);
    std::printf(
        "\nThe consignee screen against the same screen built plainly over sqlite3 (%d rows in view), real time per "
        "iteration: medians over the runs (range), ratio (range run by run)\n",
        g_plain.rows);
    int over = 0;
    for (const char* figure : {"Open", "Last", "FilterSmith"}) {
        const std::string base = std::string(figure) + "/consignees:100000/";
        over +=
            runs.printBoth(std::string(figure) + ", 100,000 consignees", base + "screen", base + "plain-screen", 1.5);
    }
    over += runs.printBoth("Open, 100,000 against 100 consignees", "Open/consignees:100000/screen",
                           "Open/consignees:100/screen", 1.2);
    std::printf("Load average %.2f\n", benchsupport::loadAverage());
    if (over) std::printf("%d figure(s) above their goal\n", over);
    benchmark::Shutdown();
    return 0;
}
