/*
 * Keeps the report's bands, groups, elements and pipelines, each in a vector of unique_ptr in the
 * order added. Names and kinds are checked as they are added, and a clash or a missing band throws
 * ReportError. layout() wraps the LayoutEngine's runs in the before-print event and the pipelines'
 * begin() and end(). It runs the engine once or twice, so the second pass knows the page count.
 * Each output lays the report out afresh, except the preview's print button, which prints the
 * pages already shown. exportXlsx turns the positioned texts of the page list back into rows and
 * columns.
 */
#include "report.h"

#include "layoutengine.h"
#include "pdfoutput.h"
#include "previewwindow.h"
#include "printeroutput.h"
#include "printrun.h"
#include "reporterror.h"
#include "xlsxexport.h"

#include <QMap>
#include <QPrintDialog>
#include <algorithm>
#include <cmath>

namespace report {

namespace {

// Names a band kind for the duplicate-band error message; a value outside the enum gives an empty
// string.
QString kindName(BandKind kind) {
    switch (kind) {
        case BandKind::Title:
            return QStringLiteral("title");
        case BandKind::PageHeader:
            return QStringLiteral("page header");
        case BandKind::GroupHeader:
            return QStringLiteral("group header");
        case BandKind::Detail:
            return QStringLiteral("detail");
        case BandKind::GroupFooter:
            return QStringLiteral("group footer");
        case BandKind::Summary:
            return QStringLiteral("summary");
        case BandKind::PageFooter:
            return QStringLiteral("page footer");
    }
    return {};
}

// Ends the pipelines' walk however the layout ends.
class PipelineWalk {
public:
    // Begins every pipeline in the order added. The destructor ends them in reverse, so end() runs
    // even when the layout throws.
    explicit PipelineWalk(const std::vector<std::unique_ptr<Pipeline>>& pipelines) : pipelines_(pipelines) {
        for (const auto& p : pipelines_) p->begin();
    }
    ~PipelineWalk() {
        for (auto it = pipelines_.rbegin(); it != pipelines_.rend(); ++it) (*it)->end();
    }

private:
    const std::vector<std::unique_ptr<Pipeline>>& pipelines_;
};

}  // namespace

Report::Report(const QString& name) : name_(name) {}

Report::~Report() = default;

// ---- bands and groups ----

Band& Report::addBand(BandKind kind, const QString& name, double height) {
    // A group builds its own header and footer (see addGroup), so these kinds are refused here.
    if (kind == BandKind::GroupHeader || kind == BandKind::GroupFooter)
        throw ReportError(ReportError::Kind::BadLayout,
                          QStringLiteral("Group bands of report %1 come with addGroup").arg(name_));
    // bandOf searches only the plain bands, so this allows one band of each kind.
    if (bandOf(kind))
        throw ReportError(ReportError::Kind::BadLayout,
                          QStringLiteral("Report %1 already has a %2 band").arg(name_, kindName(kind)));
    // findBand also searches the groups' bands, so a band name must be unique across both.
    if (findBand(name))
        throw ReportError(ReportError::Kind::BadLayout,
                          QStringLiteral("Report %1 already has a band %2").arg(name_, name));
    // Bands are held by unique_ptr, so the returned reference stays valid as more bands are added.
    bands_.push_back(std::make_unique<Band>(kind, name, height));
    return *bands_.back();
}

Group& Report::addGroup(const GroupDef& def) {
    for (const auto& g : groups_)
        if (g->name() == def.name)
            throw ReportError(ReportError::Kind::BadLayout,
                              QStringLiteral("Report %1 already has a group %2").arg(name_, def.name));
    // The group and its two bands are built first and checked before being stored, so a name clash
    // leaves the report unchanged.
    auto group = std::make_unique<Group>(def);
    if (findBand(group->header().name()) || findBand(group->footer().name()))
        throw ReportError(ReportError::Kind::BadLayout,
                          QStringLiteral("Report %1 already has a band of group %2").arg(name_, def.name));
    groups_.push_back(std::move(group));
    return *groups_.back();
}

// Case-sensitive search: plain bands first, then each group's header and footer in group order;
// the first match wins.
Band* Report::findBand(const QString& name) const {
    for (const auto& b : bands_)
        if (b->name() == name) return b.get();
    for (const auto& g : groups_) {
        if (g->header().name() == name) return &g->header();
        if (g->footer().name() == name) return &g->footer();
    }
    return nullptr;
}

Band& Report::band(const QString& name) {
    if (Band* b = findBand(name)) return *b;
    throw ReportError(ReportError::Kind::UnknownName, QStringLiteral("No band %1 in report %2").arg(name, name_));
}

// Never returns a group header or footer, since only the plain bands are searched.
Band* Report::bandOf(BandKind kind) const {
    for (const auto& b : bands_)
        if (b->kind() == kind) return b.get();
    return nullptr;
}

Group& Report::group(const QString& name) {
    for (const auto& g : groups_)
        if (g->name() == name) return *g;
    throw ReportError(ReportError::Kind::UnknownName, QStringLiteral("No group %1 in report %2").arg(name, name_));
}

// ---- elements ----

Element& Report::addElement(const ElementDef& def) {
    if (def.name.isEmpty())
        throw ReportError(ReportError::Kind::BadLayout,
                          QStringLiteral("An element of report %1 has no name").arg(name_));
    // Element names must be unique, compared case-sensitively.
    if (findElement(def.name))
        throw ReportError(ReportError::Kind::BadLayout,
                          QStringLiteral("Report %1 already has an element %2").arg(name_, def.name));
    // The band must already exist, so bands and groups have to be added before their elements.
    if (!findBand(def.band))
        throw ReportError(ReportError::Kind::BadLayout,
                          QStringLiteral("Element %1 of report %2 lies on band %3, which the report lacks")
                              .arg(def.name, name_, def.band));
    // The order of elements_ is the printing order and the order that snapshot() and restore()
    // index by.
    elements_.push_back(std::make_unique<Element>(def));
    return *elements_.back();
}

void Report::addElements(const QVector<ElementDef>& defs) {
    for (const ElementDef& d : defs) addElement(d);
}

Element* Report::findElement(const QString& name) const {
    for (const auto& e : elements_)
        if (e->name() == name) return e.get();
    return nullptr;
}

Element& Report::element(const QString& name) {
    if (Element* e = findElement(name)) return *e;
    throw ReportError(ReportError::Kind::UnknownName, QStringLiteral("No element %1 in report %2").arg(name, name_));
}

// The pointers stay owned by the report and are valid as long as it lives.
QVector<Element*> Report::elements() const {
    QVector<Element*> out;
    out.reserve(int(elements_.size()));
    for (const auto& e : elements_) out.push_back(e.get());
    return out;
}

// Exact band-name match, in the order the elements were added.
QVector<Element*> Report::elementsOf(const QString& bandName) const {
    QVector<Element*> out;
    for (const auto& e : elements_)
        if (e->bandName() == bandName) out.push_back(e.get());
    return out;
}

void Report::restoreElements() {
    for (const auto& e : elements_) e->restore();
}

// Band states are stored in a fixed order (plain bands, then each group's header and footer),
// which restore() must walk in the same way.
Report::Snapshot Report::snapshot() const {
    Snapshot s;
    for (const auto& e : elements_) s.elements.push_back(e->state());
    auto addBand = [&](const Band& b) { s.bands.push_back({b.height(), b.visible(), b.stretch()}); };
    for (const auto& b : bands_) addBand(*b);
    for (const auto& g : groups_) {
        addBand(g->header());
        addBand(g->footer());
    }
    s.page = page_;
    return s;
}

void Report::restore(const Snapshot& s) {
    // The element count must match exactly, since states are put back by index.
    if (s.elements.size() != qsizetype(elements_.size()))
        throw ReportError(ReportError::Kind::BadLayout,
                          QStringLiteral("A snapshot of report %1 does not fit its elements").arg(name_));
    for (std::size_t i = 0; i < elements_.size(); ++i) elements_[i]->setState(s.elements[qsizetype(i)]);
    int i = 0;
    // A snapshot with fewer band states than the report has bands leaves the extra bands as they
    // are. For example, two states restored after a group was added set only the first two bands;
    // surplus states are ignored.
    auto restoreBand = [&](Band& b) {
        if (i >= s.bands.size()) return;
        const Snapshot::BandState& st = s.bands[i++];
        b.setHeight(st.height);
        b.setVisible(st.visible);
        b.setStretch(st.stretch);
    };
    for (const auto& b : bands_) restoreBand(*b);
    for (const auto& g : groups_) {
        restoreBand(g->header());
        restoreBand(g->footer());
    }
    page_ = s.page;
}

// ---- pipelines ----

Pipeline& Report::addPipeline(std::unique_ptr<Pipeline> pipeline) {
    // Names are compared case-insensitively, as in findPipeline.
    if (findPipeline(pipeline->name()))
        throw ReportError(ReportError::Kind::BadLayout,
                          QStringLiteral("Report %1 already has a pipeline %2").arg(name_, pipeline->name()));
    pipelines_.push_back(std::move(pipeline));
    return *pipelines_.back();
}

Pipeline* Report::findPipeline(const QString& name) const {
    for (const auto& p : pipelines_)
        if (p->name().compare(name, Qt::CaseInsensitive) == 0) return p.get();
    return nullptr;
}

Pipeline& Report::pipeline(const QString& name) {
    if (Pipeline* p = findPipeline(name)) return *p;
    throw ReportError(ReportError::Kind::UnknownName, QStringLiteral("No pipeline %1 in report %2").arg(name, name_));
}

void Report::setDataPipeline(const QString& name) {
    // A non-empty name that names no pipeline throws UnknownName before dataPipeline_ changes; an
    // empty name clears it.
    if (!name.isEmpty()) pipeline(name);  // must exist
    dataPipeline_ = name;
}

QVariant Report::fieldValue(const QString& pipelineName, const QString& field) const {
    Pipeline* p = findPipeline(pipelineName);
    // An unknown pipeline gives an invalid QVariant rather than throwing.
    return p ? p->value(field) : QVariant();
}

QVariant Report::variableValue(const QString& elementName) const {
    Element* e = findElement(elementName);
    // engine_ is set only while layout() runs, so outside a layout this is always invalid.
    if (!e || !engine_) return {};
    return engine_->variableValue(*e);
}

// ---- layout ----

PageList Report::layout() {
    // The event runs before the pipelines' begin(), so positions it sets are the ones end()
    // returns to.
    if (beforePrint_) beforePrint_(*this);
    // Destruction runs in reverse order: Reset first, then the engine, then the walk. So the
    // pipelines end only after the engine is gone.
    PipelineWalk walk(pipelines_);
    LayoutEngine engine(*this);
    engine_ = &engine;
    // Clears engine_ and pass_ even when a run throws, so no pointer to the destroyed engine
    // outlives the layout.
    struct Reset {
        Report& r;
        ~Reset() {
            r.engine_ = nullptr;
            r.pass_ = 0;
        }
    } reset{*this};
    PageList pages;
    if (twoPass_) {
        // The first pass runs with pageCount_ 0. If it makes 3 pages, the second pass sees
        // pageCount() 3 for "Page n of m".
        pass_ = 1;
        pageCount_ = 0;
        pages = engine.run();
        pageCount_ = pages.pageCount();
        pass_ = 2;
        pages = engine.run();
    } else {
        pass_ = 1;
        pageCount_ = 0;
        pages = engine.run();
    }
    // Taken from the pages actually returned, which may differ from the first pass's count.
    pageCount_ = pages.pageCount();
    return pages;
}

// ---- outputs ----

void Report::toPdf(const QString& path) {
    // Lays the report out again on every call.
    PdfOutput::write(layout(), path);
}

PrintOptions Report::jobOptions() const {
    return jobOptions(printOptions_);
}

// A bin already in the options wins. Otherwise the page setup's bin is used, unless it is
// "Default" (any case), which leaves the bin empty.
PrintOptions Report::jobOptions(PrintOptions options) const {
    if (options.bin.isEmpty() && page_.bin.compare(QLatin1String("Default"), Qt::CaseInsensitive) != 0)
        options.bin = page_.bin;
    return options;
}

PrintResult Report::print(QWidget* parent) {
    // A run of its own for this one job; finish() follows print() even when the dialog was
    // cancelled.
    PrintRun run;
    const PrintResult result = run.print(*this, parent);
    run.finish();
    return result;
}

PreviewWindow* Report::preview(QWidget* parent, bool modal) {
    // The pages are laid out once here and kept by the window, so later changes to the report do
    // not alter what it shows.
    auto* window = new PreviewWindow(layout(), parent);
    window->setWindowTitle(page_.documentName);
    window->setPrintButtonVisible(previewPrintButton_);
    // The handler uses this, so the report must outlive a non-modal window.
    QObject::connect(window, &PreviewWindow::printRequested, window, [this, window] {
        // The preview's print button: the pages on screen, with the report's print options and
        // dialog (the report is not laid out again).
        PrintRun run;
        run.setDialogRunner(dialogRunner_);
        run.setOnDialogCreate(onPrintDialog_);
        const PrintResult result = run.print(window->pages(), jobOptions(), name_, window);
        run.finish();
        // The cancel event fires only when a handler is set and the result says cancelled.
        if (result.cancelled && onCancel_) onCancel_(*this);
    });
    if (onPreview_) onPreview_(*window);
    // Modal: exec() blocks, the window is deleted here and nullptr is returned. Otherwise
    // WA_DeleteOnClose frees the window when it closes.
    if (modal) {
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
        window->exec();
        delete window;
        return nullptr;
    }
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->showMaximized();
    return window;
}

void Report::exportXlsx(const QString& path, QVector<double> columns) {
    const PageList pages = layout();
    // Columns: the left edges of the detail band's texts, left to right.
    Band* detail = bandOf(BandKind::Detail);
    // Columns are found only when none were passed and there is a detail band. Left edges are
    // rounded to 0.1 pt so near-equal edges merge: 72.04 and 72.01 both become 72.0.
    if (columns.isEmpty() && detail) {
        for (const PageItem& item : pages.items()) {
            if (item.band != detail->name() || (item.kind != ItemKind::Text && item.kind != ItemKind::Memo)) continue;
            const double left = std::round(item.rect.left() * 10) / 10;
            if (!columns.contains(left)) columns.push_back(left);
        }
    }
    // Sorting makes column indexes run left to right, for passed columns as well.
    std::sort(columns.begin(), columns.end());
    // Picks the column whose left edge is nearest the item's unrounded left edge; on a tie the
    // strict < keeps the lower index. With columns {72, 200} and a left edge of 150, the distances
    // are 78 and 50, so the item goes in column 1. With no columns, every text lands in column 0.
    auto columnOf = [&](const PageItem& item) {
        if (columns.isEmpty()) return 0;
        int best = 0;
        double distance = 1e12;
        for (int i = 0; i < columns.size(); ++i) {
            const double d = std::fabs(columns[i] - item.rect.left());
            if (d < distance) {
                distance = d;
                best = i;
            }
        }
        return best;
    };
    // Page headers are kept only from page 1 and page footers only from the last page.
    const int lastPage = pages.pageCount();
    QVector<QVariantList> rows;
    // -1 makes the first text start a new band row; each change of bandRow flushes the rows
    // gathered so far.
    int currentRow = -1;
    // Rows: each printing of a band, one row per level of its texts.
    QMap<double, QVariantList> levels;
    // Emits only rows with at least one non-empty cell, then starts afresh.
    auto flush = [&] {
        for (auto it = levels.cbegin(); it != levels.cend(); ++it) {
            bool any = false;
            for (const QVariant& v : it.value()) any = any || (v.isValid() && !v.toString().isEmpty());
            if (any) rows.push_back(it.value());
        }
        levels.clear();
    };
    Band* pageHeader = bandOf(BandKind::PageHeader);
    Band* pageFooter = bandOf(BandKind::PageFooter);
    for (const PageItem& item : pages.items()) {
        if (item.kind != ItemKind::Text && item.kind != ItemKind::Memo) continue;
        if (pageHeader && item.band == pageHeader->name() && item.page != 1) continue;
        if (pageFooter && item.band == pageFooter->name() && item.page != lastPage) continue;
        if (item.bandRow != currentRow) {
            flush();
            currentRow = item.bandRow;
        }
        // Texts whose tops lie within half a line of each other share a row.
        double level = item.rect.top();
        // Snaps to the first existing level within half the item's font size. With size 10 and a
        // level at 100, a top of 103.5 joins level 100, but a top of 106 starts a new level.
        for (auto it = levels.cbegin(); it != levels.cend(); ++it)
            if (std::fabs(it.key() - level) < item.font.size / 2) {
                level = it.key();
                break;
            }
        QVariantList& row = levels[level];
        const int c = columnOf(item);
        while (row.size() <= c) row.push_back(QVariant());
        const bool typed = item.value.isValid() &&
                           (item.value.typeId() == QMetaType::Double || item.value.typeId() == QMetaType::Int ||
                            item.value.typeId() == QMetaType::LongLong || item.value.typeId() == QMetaType::QDate);
        // Numbers and dates keep their type only when item.lines is empty; every other text is
        // stored as its printed text.
        const QVariant cell = typed && item.lines.isEmpty() ? item.value : QVariant(item.text);
        // A second text in an occupied cell is appended after a space, so "12" then "kg" gives "12
        // kg" as a string, losing the number's type.
        if (row[c].isValid() && !row[c].toString().isEmpty())
            row[c] = row[c].toString() + QLatin1Char(' ') + item.text;
        else
            row[c] = cell;
    }
    // The last band row is still in levels and must be flushed.
    flush();
    // No caption row is passed, so the rows start at the sheet's first row.
    XlsxExport::write(path, {}, rows);
}

PrintResult Report::run(QWidget* parent) {
    // Screen is always modal. PDF and Excel use fileName_, the workbook with automatic columns,
    // and return a default PrintResult.
    switch (device_) {
        case Device::Printer:
            return print(parent);
        case Device::Screen:
            preview(parent, true);
            return {};
        case Device::PdfFile:
            toPdf(fileName_);
            return {};
        case Device::ExcelFile:
            exportXlsx(fileName_);
            return {};
    }
    return {};
}

}  // namespace report
