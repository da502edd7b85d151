// The messages about a record that the table layer refused to let a screen change: another program
// holds it in edit, or changed or deleted it since this program read it. The layer names the record
// by table and number ("Record 1 of table BOLH ..."); the clerk knows it by what the screen shows
// ("Bill of Lading 5001", "Consignee MÜLLER & SØN LTD"). The message names it so and keeps the
// layer's text after it, for support.
#pragma once

#include "platform/ui/messageservice.h"

#include <QString>
#include <functional>

namespace tables {
class TableError;
}

namespace ui {

// The message for a record refused by the table layer, naming the record in the screen's words;
// `whatNext` follows the sentence about a change made elsewhere (how to see what is stored now).
// Any other error, or a record without words, keeps the layer's own text.
QString recordMessage(const tables::TableError& error, const QString& record, const QString& whatNext = {});

// A screen's message service: every message goes on to `target`, and a message that shows the table
// layer's own text of a refused record is shown as recordMessage() words it. The error is known as
// the one being handled while the message is shown, which is how every step of the program shows a
// layer's error (the data-aware controls, the navigator, the screens' commands): inside its catch.
class RecordMessages : public MessageService {
public:
    // The screen's words for the record of a table that it shows ("Bill of Lading 5001"), given
    // the table's name as the error names it; empty when the screen has none.
    using Words = std::function<QString(const QString& table)>;

    RecordMessages(MessageService& target, Words words, QString whatNext = {});

    Button show(MessageType type, const QString& text, Buttons buttons, const QString& caption = {}) override;
    // The text as this service shows it.
    QString worded(const QString& text) const;

private:
    MessageService& target_;
    Words words_;
    QString whatNext_;
};

}  // namespace ui
