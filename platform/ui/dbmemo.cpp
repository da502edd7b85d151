/*
 * Keeps a plain-text editor and one field in step: each change the link reports reloads the text,
 * and each edit writes the whole text back through the link. With upper case on, typed keys and
 * pasted text become capitals before the editor sees them.
 */
#include "dbmemo.h"

#include "fieldlink.h"

#include <QKeyEvent>
#include <QMimeData>

namespace ui {

DbMemo::DbMemo(QWidget* parent) : QPlainTextEdit(parent), link_(new FieldLink(this)) {
    connect(link_, &FieldLink::changed, this, &DbMemo::load);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // loading_ stops the text set by load() from being written straight back into the field; a
        // read-only editor never writes.
        if (!loading_ && !isReadOnly()) link_->setText(toPlainText());
    });
}

void DbMemo::setDataField(tables::Dataset* dataset, const QString& field) {
    link_->setDataField(dataset, field);
    load();
}

void DbMemo::load() {
    const QString text = link_->text();
    // Returning early when the text already matches avoids replacing the document when the field
    // merely echoes what the user typed.
    if (text == toPlainText()) return;
    loading_ = true;
    setPlainText(text);
    loading_ = false;
}

void DbMemo::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    if (upper_ && text != text.toUpper()) {
        // A copy of the event carrying upper-case text is handled instead, and its acceptance is
        // passed back to the original event.
        QKeyEvent upper(event->type(), event->key(), event->modifiers(), text.toUpper(), event->isAutoRepeat(),
                        ushort(event->count()));
        QPlainTextEdit::keyPressEvent(&upper);
        event->setAccepted(upper.isAccepted());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void DbMemo::insertFromMimeData(const QMimeData* source) {
    if (upper_ && source->hasText()) {
        insertPlainText(source->text().toUpper());
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}

}  // namespace ui

#include "moc_dbmemo.cpp"
