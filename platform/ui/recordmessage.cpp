/*
 * Puts the table layer's record-conflict errors into the screen's own words. recordMessage()
 * chooses a sentence by the error's kind, names the record with the screen's text and keeps the
 * layer's text after it. RecordMessages passes every message on to another MessageService. Its
 * show() sends the text through worded() first. worded() uses the exception being handled at that
 * moment to decide whether the text is that error's own message.
 */
#include "platform/ui/recordmessage.h"

#include "platform/tables/tableerror.h"

#include <exception>

namespace ui {

QString recordMessage(const tables::TableError& error, const QString& record, const QString& whatNext) {
    using Kind = tables::TableError::Kind;
    // With no words for the record there is nothing to name it by, so the layer's text is returned
    // for every kind.
    if (record.isEmpty()) return error.message();
    QString text;
    switch (error.kind()) {
        case Kind::RecordLocked:
            text = QStringLiteral("%1 is being edited by another user. Try again when that user has finished with it.")
                       .arg(record);
            break;
        case Kind::RecordChanged:
            text = QStringLiteral(
                       "%1 was changed by another user since you began editing it, so your changes were "
                       "not saved.")
                       .arg(record);
            // Only the sentence about a record changed elsewhere takes `whatNext`.
            if (!whatNext.isEmpty()) text += QLatin1Char(' ') + whatNext;
            break;
        case Kind::RecordDeleted:
            text = QStringLiteral("%1 was deleted by another user, so your changes were not saved.").arg(record);
            break;
        default:
            return error.message();
    }
    // For example, a locked record worded "Bill of Lading 5001" gives the locked sentence, then a
    // blank line, then "Details: " and the layer's own message.
    return text + QStringLiteral("\n\nDetails: ") + error.message();
}

RecordMessages::RecordMessages(MessageService& target, Words words, QString whatNext)
    : target_(target), words_(std::move(words)), whatNext_(std::move(whatNext)) {}

Button RecordMessages::show(MessageType type, const QString& text, Buttons buttons, const QString& caption) {
    return target_.show(type, worded(text), buttons, caption);
}

QString RecordMessages::worded(const QString& text) const {
    // current_exception() is null outside a catch handler, so a message shown outside error
    // handling is returned unchanged.
    const std::exception_ptr handled = std::current_exception();
    if (!handled || !words_) return text;
    try {
        std::rethrow_exception(handled);
    } catch (const tables::TableError& e) {
        // Only the layer's own text of that error is worded again; any other message shown while
        // handling it is the screen's own.
        if (e.message() == text) return recordMessage(e, words_(e.table()), whatNext_);
    } catch (...) {
        // Another kind of error is being handled: the message is shown as it was given.
        return text;
    }
    // Reached when a TableError is being handled but the text is not its message.
    return text;
}

}  // namespace ui
