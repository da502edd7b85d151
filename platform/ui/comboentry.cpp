#include "comboentry.h"

#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>

namespace ui {

namespace {

// QComboBox::setLineEdit builds a completer over the items for a field that has none. The field
// holds this one, which belongs to the program and completes nothing, for that moment.
QCompleter* standIn() {
    static QPointer<QCompleter> completer;
    if (!completer) completer = new QCompleter(QCoreApplication::instance());
    return completer;
}

// Adds the completer the first time the box is used, then goes.
class FirstUse : public QObject {
public:
    explicit FirstUse(QComboBox* combo) : QObject(combo), combo_(combo) {
        combo->installEventFilter(this);
        combo->lineEdit()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::FocusIn:
            case QEvent::KeyPress:
            case QEvent::ShortcutOverride:
            case QEvent::InputMethod:
                if (!done_) {
                    done_ = true;
                    ComboEntry::completeItems(combo_);
                    deleteLater();
                }
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QComboBox* combo_;
    bool done_ = false;
};

}  // namespace

QLineEdit* ComboEntry::makeEditable(QComboBox* combo) {
    if (combo->lineEdit()) return combo->lineEdit();
    auto* edit = new QLineEdit(combo);
    edit->setPalette(combo->palette());
    edit->setCompleter(standIn());
    combo->setLineEdit(edit);
    edit->setCompleter(nullptr);
    return edit;
}

void ComboEntry::completeItemsWhenUsed(QComboBox* combo) {
    if (combo->lineEdit() && !combo->completer()) new FirstUse(combo);
}

void ComboEntry::completeItems(QComboBox* combo) {
    QLineEdit* edit = combo->lineEdit();
    if (!edit || edit->completer()) return;
    auto* completer = new QCompleter(combo->model(), edit);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::InlineCompletion);
    completer->setCompletionColumn(combo->modelColumn());
    combo->setCompleter(completer);
}

}  // namespace ui
