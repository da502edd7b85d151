// The rules of the bill-to form Tfm3rdParty apart from its window: the "Send Freight Bill to"
// block of the current bill copied from the third party file by name or by ID, or typed freely.
// Every step posts the header when it changed it; a failure is shown, the typed values stay.
#pragma once

#include <QString>
#include <functional>

namespace ui {
class MessageService;
}

namespace ladex {

class TDM;

class ThirdPartyFill {
public:
    ThirdPartyFill(TDM& dm, ui::MessageService& messages);

    // A party chosen from the name list or the ID list: dbThirdParty stands on the chosen record
    // and the box's text must equal its name or ID. True when the block was copied.
    bool chosenByName(const QString& boxText);
    bool chosenById(const QString& boxText);
    // An ID typed into the ID box (e3rdIDExit): an exact j3id fills the block; any other ID stays
    // as typed and nothing else changes.
    bool idTyped(const QString& text);
    // "Close": pending edits of the header are posted.
    void close();

private:
    bool run(const std::function<bool()>& step);
    bool copyCurrent();

    TDM& dm_;
    ui::MessageService& messages_;
};

}  // namespace ladex
