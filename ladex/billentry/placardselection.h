// The rules of the placard selection TfmSelPlacards apart from its window: up to three placards
// of the placard file on the current bill, each with the UN code of the very record chosen for
// its row. Every step posts the header; a failure is shown and the typed values stay.
#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

namespace ui {
class MessageService;
}

namespace ladex {

class TDM;

class PlacardSelection {
public:
    PlacardSelection(TDM& dm, ui::MessageService& messages);

    static constexpr int kRows = 3;
    // The header fields of a row (1 to 3).
    static QString placardField(int row);
    static QString unField(int row);

    // The placard box of `row` now holds `text`. `chosen` is the bookmark of the placard record
    // picked from the list (0 when the text was typed): its UN code goes to the row. A typed text
    // takes the UN code of the first placard of that name; a text that is no placard of the file
    // leaves the UN code empty.
    void placardChanged(int row, const QString& text, qint64 chosen = 0);
    // The row's clear button: placard and UN code emptied, the other rows untouched.
    void clearRow(int row);

private:
    bool run(const std::function<void()>& step);

    TDM& dm_;
    ui::MessageService& messages_;
};

}  // namespace ladex
