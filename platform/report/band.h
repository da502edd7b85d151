// A band of a report: a horizontal strip the layout prints at its place (the title once, the page
// header and footer on every page, group headers and footers at group breaks, the detail once per
// record of the data pipeline, the summary after the last record). Heights are in the report's unit.
#pragma once

#include <QString>
#include <functional>

namespace report {

enum class BandKind {
    Title,        // once, on the first page, below the page header
    PageHeader,   // at the top of every page
    GroupHeader,  // at each start of a group (see Group)
    Detail,       // once per record of the data pipeline (once in all without a data pipeline)
    GroupFooter,  // at each end of a group
    Summary,      // once, after the last record
    PageFooter    // at the bottom of every page (above the bottom margin)
};

class Band {
public:
    Band(BandKind kind, const QString& name, double height);

    BandKind kind() const { return kind_; }
    const QString& name() const { return name_; }

    double height() const { return height_; }
    void setHeight(double height) { height_ = height; }
    bool visible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }

    // Detail: the most rows printed on one page (0: as many as fit); the next row starts a page.
    int maxRowsPerPage() const { return maxRows_; }
    void setMaxRowsPerPage(int rows) { maxRows_ = rows; }

    // Dynamic height: the band grows to hold its stretching memos (never shrinks below height()).
    bool stretch() const { return stretch_; }
    void setStretch(bool on) { stretch_ = on; }

    // Title: print on a page of its own, the body starting on the next page.
    bool newPageAfter() const { return newPageAfter_; }
    void setNewPageAfter(bool on) { newPageAfter_ = on; }

    // Events, run in each pass of the layout: before-print before the band's elements are
    // placed (it may change elements, the band's height or visibility); after-print once the
    // band has been placed on its page (not when it is hidden).
    void setBeforePrint(std::function<void(Band&)> handler) { beforePrint_ = std::move(handler); }
    void setAfterPrint(std::function<void(Band&)> handler) { afterPrint_ = std::move(handler); }
    const std::function<void(Band&)>& beforePrint() const { return beforePrint_; }
    const std::function<void(Band&)>& afterPrint() const { return afterPrint_; }

private:
    BandKind kind_;
    QString name_;
    double height_;
    bool visible_ = true;
    int maxRows_ = 0;
    bool stretch_ = false;
    bool newPageAfter_ = false;
    std::function<void(Band&)> beforePrint_;
    std::function<void(Band&)> afterPrint_;
};

}  // namespace report
