// The item fill of a bill line: an item chosen in the description or product-ID dialog, or a
// product ID keyed by hand, copies its description record (dbDesc) into the current line of
// dbbold with its weight, units, class and hazardous mark; the line is posted, the totals are
// recalculated and, when the item has a second description line, a line with that text follows
// after the last line of the bill. Line, second line and header totals are written together.
// A text that matches no item changes nothing and shows nothing.
#pragma once

#include <QString>
#include <functional>

namespace ladex {

class TDM;

class ItemFill {
public:
    enum class ChosenBy { Description, ProductId };

    explicit ItemFill(TDM& dm);

    // prcupdatefooter: the totals of the current bill, recalculated after every fill and after a
    // product ID editor is left. Until it is set, totals are left alone.
    void setFooter(std::function<void()> prcupdatefooter) { footer_ = std::move(prcupdatefooter); }

    // wwDescCloseUp and wwItemCloseUp: the editor's text after the dialog closed. The fill runs
    // only when the text is the dialog's current record (DDesc for the description dialog,
    // DProdId for the product-ID dialog). Returns whether the line was filled.
    bool chosenFromDialog(ChosenBy by, const QString& text);

    // wwItemExit: the product-ID editor was left with this text while the line's description
    // holds `descriptionText`. prcitemexit runs only while the description is empty; the totals
    // are recalculated in every case. Returns whether the line was filled.
    bool itemExit(const QString& productId, const QString& descriptionText);

    // prcitemexit: the product ID is searched on dbDesc's active index; only a record whose
    // DProdId equals it fills the line. Returns whether the line was filled.
    bool prcitemexit(const QString& productId);

    // The copy of dbDesc's current record into dbbold's current record (put into edit when
    // browsing); nothing is posted. The weight is the unit weight times the line's quantity.
    void copyItem(ChosenBy by);

private:
    // Copy, post, totals and the second description line, as one unit of work.
    void fillAndPost(ChosenBy by);
    void addSecondLine(bool lineHazmatTicked);
    void footer();

    TDM& dm_;
    std::function<void()> footer_;
};

}  // namespace ladex
