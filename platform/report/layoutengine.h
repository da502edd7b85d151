// One pass of a report's layout: walks the data pipeline, prints the bands at their places and
// collects the positioned items into a page list. Used by Report::layout(); not for callers.
#pragma once

#include "pagelist.h"

#include <QDateTime>
#include <QHash>
#include <QVariant>
#include <QVector>

namespace report {

class Band;
class Element;
class Group;
class Pipeline;
class Report;

class LayoutEngine {
public:
    explicit LayoutEngine(Report& report);

    // Lays the report out once; the report's pageCount() is what page-count variables print.
    PageList run();

    QVariant variableValue(const Element& element) const;

private:
    struct Accum {
        double sum = 0;
        qint64 count = 0;
        QVariant lastBookmark;
        bool seen = false;
    };
    // The walk over the data pipeline (and its master).
    struct Position {
        QVariant master;
        QVariant detail;
    };
    struct Snapshot {
        int items = 0;
        int pages = 0;
        double y = 0;
        int rowsOnPage = 0;
        int bandRow = 0;
        bool bodyPrinted = false;
        bool detailOnPage = false;
        QHash<const Element*, Accum> accums;
        Position position;
        bool valid = false;
    };
    struct Placed {
        QVector<PageItem> items;
        double height = 0;
    };

    bool cursorFirst();
    bool cursorNext();
    Position cursorPosition() const;
    void cursorRestore(const Position& position);
    QVector<QVariant> groupKeys() const;

    void startPage();
    void finishPage();
    double bodyBottom() const;
    void printBand(Band& band, bool detail = false);
    Placed placeBand(Band& band, double top);
    bool bandHasPageVariables(const Band& band) const;
    void placeElement(Element& element, double bandTop, Placed& placed);
    QString elementText(Element& element, QVariant* value);
    void accumulate();
    void resetAccums(int groupIndex, bool page);
    void openGroups(int from);
    // Closes groups from the innermost down to `to`; returns the index of a keep-together group
    // that has to be laid out again from a new page, or -1.
    int closeGroups(int to);
    void restore(const Snapshot& snapshot);
    Snapshot snapshot() const;

    Report& r_;
    PageList out_;
    QVector<Element*> elements_;
    QHash<QString, QVector<Element*>> byBand_;
    Pipeline* data_ = nullptr;
    Pipeline* master_ = nullptr;
    QVector<Group*> groups_;
    QVector<Snapshot> groupStart_;
    QVector<Position> retried_;  // per group: the start position already laid out again
    QVector<bool> retriedSet_;
    QHash<const Element*, Accum> accums_;
    double y_ = 0;
    int rowsOnPage_ = 0;
    int bandRow_ = 0;
    bool bodyPrinted_ = false;   // a band other than the page header is on the page
    bool detailOnPage_ = false;  // a detail or group footer is on the page
    bool groupsOpen_ = false;
    bool continuing_ = false;  // the page continues the records of the page before
    double stretchBottom_ = 0;
    QVector<Element*> accumulating_;
    QDateTime now_;
};

}  // namespace report
