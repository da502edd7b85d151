/*
 * Lays out a report into a PageList in one pass. It walks the data pipeline's records, stepping
 * through its master pipeline when there is one, prints the detail band, and closes and opens
 * groups whenever their break keys change; page headers and footers, the title and the summary are
 * added around them. Each band is placed element by element relative to its top, and printBand
 * moves a band to a new page when it would pass the body's bottom. Running totals live in accums_,
 * and snapshots taken as groups open let a keep-together group be undone and laid out again from a
 * fresh page. The page state (y_, rowsOnPage_, bandRow_, bodyPrinted_, detailOnPage_, continuing_)
 * is reset by run and shared by startPage, finishPage and printBand.
 */
#include "layoutengine.h"

#include "band.h"
#include "displayformat.h"
#include "element.h"
#include "fontmap.h"
#include "group.h"
#include "pipeline.h"
#include "report.h"
#include "reporterror.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>

namespace report {

namespace {

// Tolerance added to every fit test, so a width or height that matches its limit within rounding
// still counts as fitting.
constexpr double kEpsilon = 0.01;  // points

// These variables carry values from record to record and are updated only by accumulate();
// RecordNumber reads the same count as Count.
bool isAccumulating(const Element& e) {
    if (e.kind() != ElementKind::Variable) return false;
    const VariableKind v = e.variable();
    return v == VariableKind::Sum || v == VariableKind::Count || v == VariableKind::RecordNumber;
}

// Variables whose text depends on the page they print on, so a band holding one must be placed
// again rather than shifted after a page break.
bool isPageVariable(const Element& e) {
    if (e.kind() != ElementKind::Variable) return false;
    const VariableKind v = e.variable();
    return v == VariableKind::PageNumber || v == VariableKind::PageCount || v == VariableKind::PageNofM;
}

// Variables print as plain text items; the final return is reached only for a value outside the
// enum.
ItemKind itemKind(ElementKind kind) {
    switch (kind) {
        case ElementKind::Text:
            return ItemKind::Text;
        case ElementKind::Memo:
            return ItemKind::Memo;
        case ElementKind::Line:
            return ItemKind::Line;
        case ElementKind::Rectangle:
            return ItemKind::Rectangle;
        case ElementKind::CheckBox:
            return ItemKind::CheckBox;
        case ElementKind::Image:
            return ItemKind::Image;
        case ElementKind::Barcode39:
            return ItemKind::Barcode39;
        case ElementKind::Variable:
            return ItemKind::Text;
    }
    return ItemKind::Text;
}

// Breaks text into lines no wider than `width` points, at blanks where it can, inside a word
// where a word alone is too wide.
QStringList wrapText(const QString& text, const Font& font, double width) {
    QStringList out;
    // CRLF is tried first in the alternation, so one Windows line end gives one break and no empty
    // paragraph.
    const QStringList paragraphs = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const QString& paragraph : paragraphs) {
        // A paragraph that fits whole, including an empty one, is kept unchanged and yields
        // exactly one line.
        if (FontMap::textWidth(font, paragraph) <= width + kEpsilon) {
            out << paragraph;
            continue;
        }
        QString line;
        // Splitting on single blanks keeps runs of blanks as empty words, which rejoin as extra
        // blanks in the candidate line.
        const QStringList words = paragraph.split(QLatin1Char(' '));
        for (int i = 0; i < words.size(); ++i) {
            const QString& word = words[i];
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (FontMap::textWidth(font, candidate) <= width + kEpsilon) {
                line = candidate;
                continue;
            }
            // The word does not fit after the current line: the line is emitted and the word
            // starts the next one.
            if (!line.isEmpty()) out << line;
            line = word;
            // A word wider than the box: cut it.
            while (line.size() > 1 && FontMap::textWidth(font, line) > width + kEpsilon) {
                // Finds the longest prefix that fits, but at least one character, so each pass
                // makes progress even when a single glyph is wider than the box. Example: if three
                // characters of "abcdefg" fit, n falls from 6 to 3, "abc" is emitted, then "def",
                // and "g" stays as the start of the next line.
                int n = int(line.size()) - 1;
                while (n > 1 && FontMap::textWidth(font, line.left(n)) > width + kEpsilon) --n;
                out << line.left(n);
                line = line.mid(n);
            }
        }
        // The last line is always emitted, so a paragraph yields at least one line.
        out << line;
    }
    return out;
}

// Compares by string form, so the integer 1 and the string "1" are the same key; two invalid
// values match, but an invalid value never matches a valid one, not even an empty string.
bool sameKey(const QVariant& a, const QVariant& b) {
    if (a.isValid() != b.isValid()) return false;
    return a.toString() == b.toString();
}

}  // namespace

LayoutEngine::LayoutEngine(Report& report) : r_(report) {}

// ---- the walk over the records ----

bool LayoutEngine::cursorFirst() {
    // With a master pipeline, masters without any detail rows are skipped; false only when no
    // master has one.
    if (!data_) return true;  // no data pipeline: the detail prints once
    if (master_) {
        for (bool m = master_->first(); m; m = master_->next())
            if (data_->first()) return true;
        return false;
    }
    return data_->first();
}

bool LayoutEngine::cursorNext() {
    if (!data_) return false;
    // When the detail rows of one master run out, the cursor moves to the next master that has
    // detail rows.
    if (data_->next()) return true;
    if (master_) {
        while (master_->next())
            if (data_->first()) return true;
    }
    return false;
}

LayoutEngine::Position LayoutEngine::cursorPosition() const {
    Position p;
    // Bookmarks of both cursors, so a position can be restored even after the master has moved on.
    if (master_) p.master = master_->bookmark();
    if (data_) p.detail = data_->bookmark();
    return p;
}

void LayoutEngine::cursorRestore(const Position& position) {
    if (master_) master_->restorePosition(position.master);
    if (data_) data_->restorePosition(position.detail);
}

QVector<QVariant> LayoutEngine::groupKeys() const {
    QVector<QVariant> keys;
    keys.reserve(groups_.size());
    // One key per group, in group order; a key function wins over the field, and an unknown
    // pipeline gives an invalid key.
    for (Group* g : groups_) {
        if (g->breakKey()) {
            keys << g->breakKey()();
            continue;
        }
        Pipeline* p = r_.findPipeline(g->def().pipeline);
        keys << (p ? p->value(g->def().field) : QVariant());
    }
    return keys;
}

// ---- pages ----

double LayoutEngine::bodyBottom() const {
    // The body ends above a visible page footer; for example, a bottom limit of 770 points and a
    // 36-point footer leave 734.
    double bottom = r_.pageSetup().bottomLimitPoints();
    Band* footer = r_.bandOf(BandKind::PageFooter);
    if (footer && footer->visible()) bottom -= toPoints(footer->height(), r_.pageSetup().unit);
    return bottom;
}

void LayoutEngine::startPage() {
    const PageSetup& setup = r_.pageSetup();
    out_.addPage(setup.pageSizePoints(), setup.orientation);
    // Pages are numbered from 1 in the order they are added.
    r_.pageNumber_ = out_.pageCount();
    y_ = setup.topPoints();
    rowsOnPage_ = 0;
    bodyPrinted_ = false;
    // Group index -1 with page set clears only the totals that reset per page.
    resetAccums(-1, true);

    // The page header is placed directly, so it never triggers a break and does not count as body
    // content.
    if (Band* header = r_.bandOf(BandKind::PageHeader)) {
        if (header->beforePrint()) header->beforePrint()(*header);
        if (header->visible()) {
            Placed placed = placeBand(*header, y_);
            ++bandRow_;
            for (PageItem& item : placed.items) {
                item.page = out_.pageCount();
                item.bandRow = bandRow_;
                out_.addItem(item);
            }
            y_ += placed.height;
            if (header->afterPrint()) header->afterPrint()(*header);
        }
    }
    // The title prints only on the first page; if it asks for a new page after it, the recursive
    // startPage sees page 2 and does not print it again.
    if (out_.pageCount() == 1) {
        if (Band* title = r_.bandOf(BandKind::Title)) {
            printBand(*title);
            if (title->visible() && title->newPageAfter()) {
                finishPage();
                startPage();
            }
        }
    } else if (groupsOpen_ && continuing_) {
        for (int i = 0; i < groups_.size(); ++i)
            if (groups_[i]->reprintHeader()) printBand(groups_[i]->header());
    }
}

void LayoutEngine::finishPage() {
    Band* footer = r_.bandOf(BandKind::PageFooter);
    if (!footer) return;
    if (footer->beforePrint()) footer->beforePrint()(*footer);
    if (!footer->visible()) return;
    // The footer sits at the bottom limit minus its height, whatever y_ has reached.
    const double top = r_.pageSetup().bottomLimitPoints() - toPoints(footer->height(), r_.pageSetup().unit);
    Placed placed = placeBand(*footer, top);
    ++bandRow_;
    for (PageItem& item : placed.items) {
        item.page = out_.pageCount();
        item.bandRow = bandRow_;
        out_.addItem(item);
    }
    if (footer->afterPrint()) footer->afterPrint()(*footer);
}

void LayoutEngine::printBand(Band& band, bool detail) {
    if (band.beforePrint()) band.beforePrint()(band);
    if (!band.visible()) return;
    // Once a detail band has filled its row quota on a page, the next row starts a new page before
    // anything is placed.
    if (detail && band.maxRowsPerPage() > 0 && rowsOnPage_ >= band.maxRowsPerPage()) {
        finishPage();
        continuing_ = true;
        startPage();
        continuing_ = false;
    }
    // Totals are saved before the record is counted, so if the band moves to a new page, the
    // record can be counted again after startPage has cleared the per-page totals.
    QHash<const Element*, Accum> before;
    if (detail) {
        before = accums_;
        accumulate();
    }
    const double top = y_;
    Placed placed = placeBand(band, top);
    // A break happens only if something is already in the body, so a band taller than the body
    // prints anyway instead of breaking pages endlessly.
    if (y_ + placed.height > bodyBottom() + kEpsilon && bodyPrinted_) {
        if (detail) accums_ = before;
        finishPage();
        continuing_ = true;
        startPage();
        continuing_ = false;
        if (detail) accumulate();
        // Detail bands and bands with page or running variables are placed again because their
        // text changes; others are just moved, e.g. from a top of 700 to a new y_ of 72 the shift
        // is -628.
        if (detail || bandHasPageVariables(band)) {
            placed = placeBand(band, y_);
        } else {
            const double shift = y_ - top;
            for (PageItem& item : placed.items) item.rect.translate(0, shift);
        }
    }
    ++bandRow_;
    for (PageItem& item : placed.items) {
        item.page = out_.pageCount();
        item.bandRow = bandRow_;
        out_.addItem(item);
    }
    y_ += placed.height;
    if (detail) ++rowsOnPage_;
    bodyPrinted_ = true;
    // Once set, detailOnPage_ makes later newPage groups start a fresh page; startPage does not
    // clear it.
    if (detail || band.kind() == BandKind::GroupFooter) detailOnPage_ = true;
    if (band.afterPrint()) band.afterPrint()(band);
}

bool LayoutEngine::bandHasPageVariables(const Band& band) const {
    for (const Element* e : byBand_.value(band.name()))
        if (isPageVariable(*e) || isAccumulating(*e)) return true;
    return false;
}

LayoutEngine::Placed LayoutEngine::placeBand(Band& band, double top) {
    Placed placed;
    // The band's design height, converted from the page setup's unit to points.
    placed.height = toPoints(band.height(), r_.pageSetup().unit);
    // stretchBottom_ starts at the band's top and grows with each stretching element; a stretching
    // band grows to cover them but never shrinks below its design height.
    stretchBottom_ = top;
    for (Element* e : byBand_.value(band.name())) placeElement(*e, top, placed);
    if (band.stretch()) placed.height = std::max(placed.height, stretchBottom_ - top);
    return placed;
}

// ---- elements ----

QString LayoutEngine::elementText(Element& element, QVariant* value) {
    const ElementDef& d = element.def();
    QString text;
    if (element.kind() == ElementKind::Variable) {
        const QVariant v = variableValue(element);
        if (value) *value = v;
        switch (d.variable) {
            case VariableKind::PageNofM: {
                // The format comes from the display format if it contains %1, else from the
                // element's text, else the default; for example, page 3 of 12 gives "Page 3 of
                // 12".
                QString format = d.displayFormat.contains(QLatin1String("%1")) ? d.displayFormat
                                 : d.text.contains(QLatin1String("%1"))        ? d.text
                                                                               : QStringLiteral("Page %1 of %2");
                text = format.arg(r_.pageNumber()).arg(r_.pageCount());
                break;
            }
            case VariableKind::PrintDate:
                text = DisplayFormat::formatDateTime(
                    now_, d.displayFormat.isEmpty() ? QStringLiteral("mm/dd/yyyy") : d.displayFormat);
                break;
            case VariableKind::PrintTime:
                text = DisplayFormat::formatDateTime(
                    now_, d.displayFormat.isEmpty() ? QStringLiteral("hh:nn:ss AM/PM") : d.displayFormat);
                break;
            case VariableKind::PrintDateTime:
                text = DisplayFormat::formatDateTime(
                    now_, d.displayFormat.isEmpty() ? QStringLiteral("mm/dd/yyyy hh:nn:ss AM/PM") : d.displayFormat);
                break;
            default:
                text = DisplayFormat::apply(v, d.displayFormat);
                break;
        }
    } else if (element.isBound()) {
        Pipeline* p = r_.findPipeline(d.pipeline);
        const QVariant v = p ? p->value(d.field) : QVariant();
        if (value) *value = v;
        // Memo and barcode elements take string values raw; any other value, and every value of
        // the other kinds, goes through the display format.
        text = element.kind() == ElementKind::Memo || element.kind() == ElementKind::Barcode39
                   ? (v.typeId() == QMetaType::QString ? v.toString() : DisplayFormat::apply(v, d.displayFormat))
                   : DisplayFormat::apply(v, d.displayFormat);
    } else {
        text = d.text;
    }
    // The get-text event runs after formatting and may change the text in place.
    if (element.onGetText()) element.onGetText()(element, text);
    return text;
}

void LayoutEngine::placeElement(Element& element, double bandTop, Placed& placed) {
    // The before-print event runs first and may hide the element, in which case no item is
    // produced.
    if (element.beforePrint()) element.beforePrint()(element);
    if (!element.visible()) return;
    const ElementDef& d = element.def();
    const Unit unit = r_.pageSetup().unit;

    PageItem item;
    item.name = d.name;
    item.kind = itemKind(d.kind);
    item.band = d.band;
    // Element coordinates are relative to the left margin and the band's top, converted from the
    // page setup's unit to points.
    item.rect = QRectF(r_.pageSetup().leftPoints() + toPoints(d.x, unit), bandTop + toPoints(d.y, unit),
                       toPoints(d.w, unit), toPoints(d.h, unit));
    double fittedSize = 0;
    switch (d.kind) {
        case ElementKind::Text:
        case ElementKind::Variable: {
            item.text = elementText(element, &item.value);
            // Only single-line text that does not auto-size shrinks, by 0.25 points down to 6.
            // Example: 10-point text 120 points wide in a 100-point box measures 12 points per
            // point of size, so it steps down to 8.25 (99 points wide). If it still does not fit
            // at 6 points, the item is clipped.
            if (d.shrinkToFit && !d.wordWrap && !d.autoSize) {
                constexpr double kSmallest = 6.0;
                Font font = d.font;
                while (font.size > kSmallest && FontMap::textWidth(font, item.text) > item.rect.width() + kEpsilon)
                    font.size = std::max(kSmallest, font.size - 0.25);
                if (font.size < d.font.size) fittedSize = font.size;
                item.clip = FontMap::textWidth(font, item.text) > item.rect.width() + kEpsilon;
            }
            // A wrapping text becomes a memo item; it wraps with the design font size, since
            // shrinking is skipped when wrapping.
            if (d.wordWrap) {
                item.kind = ItemKind::Memo;
                item.lines = wrapText(item.text, d.font, item.rect.width());
                item.text = item.lines.join(QLatin1Char('\n'));
            } else if (d.autoSize) {
                const double w = FontMap::textWidth(d.font, item.text);
                if (d.align == Align::Right)
                    item.rect.setLeft(item.rect.right() - w);
                else if (d.align == Align::Center)
                    item.rect = QRectF(item.rect.center().x() - w / 2, item.rect.top(), w, item.rect.height());
                else
                    item.rect.setWidth(w);
            }
            break;
        }
        case ElementKind::Memo: {
            const QString text = elementText(element, &item.value);
            item.lines = d.wordWrap ? wrapText(text, d.font, item.rect.width())
                                    : text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
            // Empty text gives no lines, where the split would have left one empty line.
            if (text.isEmpty()) item.lines.clear();
            item.text = item.lines.join(QLatin1Char('\n'));
            // A stretching memo gets at least one line height per line, e.g. 4 lines at 11.5
            // points need 46; it never gets shorter than its design height.
            if (d.stretch) {
                const double needed = item.lines.size() * FontMap::lineHeight(d.font);
                item.rect.setHeight(std::max(item.rect.height(), needed));
            }
            break;
        }
        case ElementKind::Line: {
            LinePosition pos = d.linePosition;
            if (pos == LinePosition::Auto)
                pos = item.rect.width() >= item.rect.height() ? LinePosition::Top : LinePosition::Left;
            item.linePosition = pos;
            item.lineStyle = d.lineStyle;
            break;
        }
        case ElementKind::Rectangle:
            break;
        case ElementKind::CheckBox: {
            if (element.isBound()) {
                Pipeline* p = r_.findPipeline(d.pipeline);
                const QVariant v = p ? p->value(d.field) : QVariant();
                item.value = v;
                // A boolean value is used as is; any other value is checked when its trimmed text
                // matches the checked value, ignoring case.
                item.checked = v.typeId() == QMetaType::Bool
                                   ? v.toBool()
                                   : v.toString().trimmed().compare(element.checkedValue(), Qt::CaseInsensitive) == 0;
            } else {
                item.checked = element.checked();
            }
            item.checkStyle = element.checkStyle();
            break;
        }
        case ElementKind::Image: {
            if (element.isBound()) {
                Pipeline* p = r_.findPipeline(d.pipeline);
                item.image = p ? p->value(d.field).toByteArray() : QByteArray();
            } else {
                item.image = element.imageData();
            }
            item.keepAspect = element.keepAspect();
            // An empty image produces no item and does not extend a stretching band.
            if (item.image.isEmpty()) return;
            break;
        }
        case ElementKind::Barcode39: {
            item.text = elementText(element, &item.value);
            // The narrow bar defaults to 0.72 points, and the wide-to-narrow ratio is held between
            // 2 and 3.
            item.narrowBar = d.narrowBar > 0 ? toPoints(d.narrowBar, unit) : 0.72;
            item.ratio = std::clamp(d.ratio, 2.0, 3.0);
            item.readableText = d.readableText;
            break;
        }
    }
    // Font and colours as the element stands after its get-text event (which may make a line bold).
    item.font = d.font;
    // A shrunk text keeps the design font except for its fitted size.
    if (fittedSize > 0) item.font.size = fittedSize;
    item.color = d.color;
    item.background = d.background;
    item.align = d.align;
    item.penWidth = d.penWidth;
    // Only stretching elements push the band's bottom down.
    if (d.stretch) stretchBottom_ = std::max(stretchBottom_, item.rect.bottom());
    placed.items.push_back(std::move(item));
}

// ---- running values ----

QVariant LayoutEngine::variableValue(const Element& element) const {
    const ElementDef& d = element.def();
    switch (d.variable) {
        case VariableKind::PageNumber:
            return r_.pageNumber();
        case VariableKind::PageCount:
            return r_.pageCount();
        case VariableKind::PageNofM:
            // The numeric value of page N of M is the page number; Count and RecordNumber both
            // read the running count.
            return r_.pageNumber();
        case VariableKind::PrintDate:
            return now_.date();
        case VariableKind::PrintTime:
            return now_.time();
        case VariableKind::PrintDateTime:
            return now_;
        case VariableKind::Sum:
            return accums_.value(&element).sum;
        case VariableKind::Count:
        case VariableKind::RecordNumber:
            return accums_.value(&element).count;
    }
    return {};
}

void LayoutEngine::accumulate() {
    for (Element* e : accumulating_) {
        const ElementDef& d = e->def();
        // A running value with no pipeline of its own follows the data pipeline.
        Pipeline* p = d.pipeline.isEmpty() ? data_ : r_.findPipeline(d.pipeline);
        Accum& a = accums_[e];
        const QVariant mark = p ? p->bookmark() : QVariant();
        // On a pipeline other than the data pipeline, a record with the same bookmark is counted
        // once, so a sum of a master field adds each master once however many detail rows it has;
        // data pipeline rows always count.
        if (p && a.seen && sameKey(a.lastBookmark, mark) && p != data_) continue;
        a.seen = true;
        a.lastBookmark = mark;
        ++a.count;
        if (d.variable == VariableKind::Sum && p) a.sum += p->value(d.field).toDouble();
    }
}

void LayoutEngine::resetAccums(int groupIndex, bool page) {
    for (Element* e : accumulating_) {
        const ElementDef& d = e->def();
        // Page mode clears the totals that reset per page; group mode clears those reset by the
        // named group at that index.
        const bool reset =
            page ? d.reset == Reset::Page
                 : d.reset == Reset::Group && groupIndex >= 0 && d.resetGroup == groups_[groupIndex]->name();
        if (reset) accums_[e] = Accum{};
    }
}

// ---- groups ----

LayoutEngine::Snapshot LayoutEngine::snapshot() const {
    // Records just enough to undo output: item and page counts, the page state, the totals and the
    // cursor position.
    Snapshot s;
    s.items = int(out_.items().size());
    s.pages = out_.pageCount();
    s.y = y_;
    s.rowsOnPage = rowsOnPage_;
    s.bandRow = bandRow_;
    s.bodyPrinted = bodyPrinted_;
    s.detailOnPage = detailOnPage_;
    s.accums = accums_;
    s.position = cursorPosition();
    s.valid = true;
    return s;
}

void LayoutEngine::restore(const Snapshot& s) {
    out_.truncate(s.items, s.pages);
    // After truncation the current page number equals the number of pages kept.
    r_.pageNumber_ = s.pages;
    y_ = s.y;
    rowsOnPage_ = s.rowsOnPage;
    bandRow_ = s.bandRow;
    bodyPrinted_ = s.bodyPrinted;
    detailOnPage_ = s.detailOnPage;
    accums_ = s.accums;
    cursorRestore(s.position);
}

void LayoutEngine::openGroups(int from) {
    for (int i = from; i < groups_.size(); ++i) {
        Group& g = *groups_[i];
        // A newPage group breaks only once a detail row or group footer has printed.
        if (g.newPage() && detailOnPage_) {
            finishPage();
            startPage();
        }
        // Taken after any new page but before the header, so a retry undoes the header as well.
        groupStart_[i] = snapshot();
        // Group totals restart before the header prints.
        resetAccums(i, false);
        printBand(g.header());
    }
    groupsOpen_ = true;
}

int LayoutEngine::closeGroups(int to) {
    // Closes from the innermost group outwards.
    for (int i = int(groups_.size()) - 1; i >= to; --i) {
        Group& g = *groups_[i];
        printBand(g.footer());
        const Snapshot& start = groupStart_[i];
        // A keep-together group that crossed a page is retried, unless it began with an empty body
        // (a new page would not help) or was already retried from the same start position, which
        // stops endless retries of a group too long for one page. The return happens before outer
        // footers print.
        if (g.keepTogether() && start.valid && out_.pageCount() > start.pages && start.bodyPrinted &&
            !(retriedSet_[i] && sameKey(retried_[i].master, start.position.master) &&
              sameKey(retried_[i].detail, start.position.detail)))
            return i;
    }
    return -1;
}

// ---- one pass ----

PageList LayoutEngine::run() {
    out_ = PageList();
    out_.documentName = r_.pageSetup().documentName;
    now_ = QDateTime::currentDateTime();
    // Elements are indexed by band name, and the running ones are collected once per run.
    byBand_.clear();
    accumulating_.clear();
    for (Element* e : r_.elements()) {
        byBand_[e->bandName()].push_back(e);
        if (isAccumulating(*e)) accumulating_.push_back(e);
    }
    data_ = r_.dataPipeline().isEmpty() ? nullptr : r_.findPipeline(r_.dataPipeline());
    // A named data pipeline that cannot be found stops the layout with an error.
    if (!r_.dataPipeline().isEmpty() && !data_)
        throw ReportError(ReportError::Kind::UnknownName,
                          QStringLiteral("No pipeline %1 in report %2").arg(r_.dataPipeline(), r_.name()));
    master_ = data_ ? data_->master() : nullptr;
    groups_.clear();
    for (const auto& g : r_.groups()) groups_.push_back(g.get());
    // Per-group state is sized to the groups and cleared for each run.
    groupStart_ = QVector<Snapshot>(groups_.size());
    retried_ = QVector<Position>(groups_.size());
    retriedSet_ = QVector<bool>(groups_.size(), false);
    accums_.clear();
    y_ = 0;
    rowsOnPage_ = 0;
    bandRow_ = 0;
    bodyPrinted_ = false;
    detailOnPage_ = false;
    groupsOpen_ = false;
    continuing_ = false;

    startPage();
    Band* detail = r_.bandOf(BandKind::Detail);
    bool have = cursorFirst();
    // Groups open only when there is a first record.
    if (have) openGroups(0);
    while (have) {
        if (detail)
            printBand(*detail, true);
        else
            accumulate();
        const QVector<QVariant> before = groupKeys();
        const Position previous = cursorPosition();
        have = cursorNext();
        // Level is the outermost group whose key changed, and every group from it inward closes;
        // level equal to the group count means no break, and the end of data closes all groups.
        int level = int(groups_.size());
        if (!have) {
            level = 0;
        } else {
            const QVector<QVariant> after = groupKeys();
            for (int i = 0; i < groups_.size(); ++i)
                if (!sameKey(before[i], after[i])) {
                    level = i;
                    break;
                }
        }
        if (level >= groups_.size()) continue;
        const Position next = cursorPosition();
        // The cursor goes back to the group's last record so footers show its values.
        if (data_) cursorRestore(previous);  // footers print with the group's last record
        const int retry = closeGroups(level);
        // Rolls back to the group's start, ends that page and lays the group out again, inner
        // groups included, from a fresh page; the snapshot's position puts the cursor back on the
        // group's first record.
        if (retry >= 0) {
            const Snapshot start = groupStart_[retry];
            retried_[retry] = start.position;
            retriedSet_[retry] = true;
            restore(start);
            finishPage();
            startPage();
            openGroups(retry);
            have = true;
            continue;
        }
        if (have) {
            // The cursor moves on to the new record before the changed groups open.
            cursorRestore(next);
            openGroups(level);
        }
    }
    // The summary prints after all groups have closed, followed by the last page's footer.
    if (Band* summary = r_.bandOf(BandKind::Summary)) printBand(*summary);
    finishPage();
    return out_;
}

}  // namespace report
