// The rules of the legal statement screen, apart from its window: the watermark switch of the
// printed form, the reset of the statement to the seeded text and the post of a changed statement.
// A table error is shown in the error box and the screen goes on.
#pragma once

namespace ui {
class MessageService;
}

namespace ladex {

class TDM;

class LegalRules {
public:
    LegalRules(TDM& dm, ui::MessageService& messages);

    // Whether the printed form carries the watermark, as stored.
    bool watermark() const;
    // Turns the watermark on or off and stores it. Whether it is on now, as stored (also when the
    // change was refused).
    bool toggleWatermark();
    // Puts the seeded statement back in place of the current one and stores it. False when there
    // is no statement or the table refused it (shown).
    bool resetStatement();
    // Posts a pending change of the statement. False when the table refused it (shown); the
    // change then stays typed.
    bool postStatement();

private:
    TDM& dm_;
    ui::MessageService& messages_;
};

}  // namespace ladex
