/*
 * Builds and drives the grid's in-place cell editors. createEditor picks a line edit, an editable
 * combo or a look-up combo by the column's editor kind, limits it to the column's or field's
 * width, gives it a number or upper-case validator, and remembers it with its index as the open
 * editor. setEditorData fills the editor with the cell's edit text, selected from its start.
 * setModelData and the Enter key both go through acceptable, which lets an unchanged text through
 * and otherwise asks FieldText whether the text is a value of the field. A refused text is
 * reported through the grid's link, and a value reaches the dataset only through the model's
 * setData.
 */
#include "dbgriddelegate.h"

#include "datalink.h"
#include "dbgrid.h"
#include "dbgridmodel.h"
#include "fieldlink.h"
#include "fieldtext.h"
#include "lookupcombo.h"
#include "numbervalidator.h"
#include "uppercasevalidator.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace ui {

namespace {

// Selects the whole text with the cursor at its start, so that a box narrower than its text
// shows the beginning.
void selectFromStart(QLineEdit* edit) {
    const int length = int(edit->text().size());
    // setSelection(length, -length) starts at the end and selects backwards, leaving the cursor at
    // 0: for "ABCD" all four characters are selected with the cursor before A.
    edit->setSelection(length, -length);
}

}  // namespace

DbGridDelegate::DbGridDelegate(DbGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {
    // A closed editor lingers until it is deleted; it is no longer the open one.
    connect(this, &QAbstractItemDelegate::closeEditor, this, [this](QWidget* editor) {
        if (editor == editor_) editor_ = nullptr;
    });
}

QWidget* DbGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    const DbGridModel* model = grid_->model();
    const GridColumn& c = model->column(index.column());
    const tables::FieldDef def = model->fieldDef(index.column());
    // A column's own maxLength wins, else the field's width as FieldText gives it; zero or less
    // leaves the editor without a length limit.
    const int maxLength = c.maxLength > 0 ? c.maxLength : FieldText::maxLength(def);
    const bool numeric = FieldText::isNumeric(def.type);
    QWidget* editor = nullptr;
    switch (c.editor) {
        case GridColumn::Editor::Check:
            // A check cell has no editor: it is toggled through the check-state role of the
            // model's setData.
            return nullptr;
        case GridColumn::Editor::Text:
        case GridColumn::Editor::UpperCase: {
            auto* edit = new QLineEdit(parent);
            if (maxLength > 0) edit->setMaxLength(maxLength);
            // On a number field the number validator takes the place of the upper-case one, so a
            // numeric column never turns its text upper case.
            if (numeric)
                edit->setValidator(new NumberValidator(def, edit));
            else if (c.editor == GridColumn::Editor::UpperCase)
                edit->setValidator(new UpperCaseValidator(edit));
            edit->setFrame(false);
            editor = edit;
            break;
        }
        case GridColumn::Editor::Combo: {
            auto* combo = new QComboBox(parent);
            combo->setEditable(true);
            // NoInsert keeps a typed text out of the fixed item list.
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->addItems(c.items);
            if (maxLength > 0) combo->lineEdit()->setMaxLength(maxLength);
            if (numeric)
                combo->lineEdit()->setValidator(new NumberValidator(def, combo));
            else if (c.upperCase)
                combo->lineEdit()->setValidator(new UpperCaseValidator(combo));
            editor = combo;
            break;
        }
        case GridColumn::Editor::Lookup: {
            auto* combo = new LookupCombo(parent);
            // The look-up editor reports through the same message service as the grid.
            combo->link()->setMessageService(grid_->link()->messageService());
            combo->setLookup(c.lookup);
            combo->setUpperCase(c.upperCase && !numeric);
            if (numeric) combo->lineEdit()->setValidator(new NumberValidator(def, combo));
            if (maxLength > 0) combo->setMaxLength(maxLength);
            const QString field = c.field;
            connect(combo, &LookupCombo::matched, this, [this, combo, field] {
                // createEditor is const while commitData is a non-const signal, hence the cast;
                // the value is handed over before listeners of lookupMatched run.
                emit const_cast<DbGridDelegate*>(this)->commitData(combo);
                grid_->emitLookupMatched(field);
            });
            // A choice from the list, as against a text typed to a record's value.
            connect(combo, &LookupCombo::closeUp, this, [this, combo, field](bool chosen) {
                // A close-up without a choice leaves the typed text to be stored by Enter or by
                // leaving the cell.
                if (!chosen) return;
                emit const_cast<DbGridDelegate*>(this)->commitData(combo);
                grid_->emitLookupChosen(field);
            });
            editor = combo;
            break;
        }
    }
    // editor_ and index_ are mutable so that this const override can remember the open editor for
    // editorAcceptable and the Enter check; a check column returned before reaching here.
    editor_ = editor;
    index_ = index;
    return editor;
}

void DbGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString text = index.data(Qt::EditRole).toString();
    // Typing replaces the cell's text, as in a line edit.
    if (auto* lookup = qobject_cast<LookupCombo*>(editor)) {
        lookup->showText(text);
        selectFromStart(lookup->lineEdit());
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        combo->setEditText(text);
        selectFromStart(combo->lineEdit());
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        edit->setText(text);
        selectFromStart(edit);
    }
}

QString DbGridDelegate::editorText(const QWidget* editor, bool* hasText) {
    if (hasText) *hasText = true;
    // A combo is tested before a line edit; its current text is what gets stored.
    if (const auto* combo = qobject_cast<const QComboBox*>(editor)) return combo->currentText();
    if (const auto* edit = qobject_cast<const QLineEdit*>(editor)) return edit->text();
    if (hasText) *hasText = false;
    return {};
}

bool DbGridDelegate::acceptable(const QWidget* editor, const QModelIndex& index, QString* error) const {
    bool hasText = false;
    const QString text = editorText(editor, &hasText);
    // An editor without text (a check cell), an invalid index or an unchanged text is always
    // acceptable; otherwise the text must convert to a value of the field, with error passed along
    // to say why not.
    if (!hasText || !index.isValid() || text == index.data(Qt::EditRole).toString()) return true;
    return FieldText::fromText(grid_->model()->fieldDef(index.column()), text, error).has_value();
}

bool DbGridDelegate::editorAcceptable(QString* error) const {
    // With no editor open there is nothing to refuse.
    return !editor_ || acceptable(editor_, index_, error);
}

void DbGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    bool hasText = false;
    const QString text = editorText(editor, &hasText);
    if (!hasText) return;
    if (text == index.data(Qt::EditRole).toString()) return;  // nothing typed: no edit
    QString error;
    // A refused text is not stored, and the dataset keeps its old value.
    if (!acceptable(editor, index, &error)) {
        // Said once the editor has gone (this runs while the view moves or closes it).
        QPointer<DbGrid> grid(grid_);
        // Queued so the report comes after the view has finished moving or closing the editor; the
        // QPointer drops it if the grid is gone by then.
        QMetaObject::invokeMethod(
            grid_,
            [grid, error] {
                if (grid) grid->link()->report(error);
            },
            Qt::QueuedConnection);
        return;
    }
    model->setData(index, text, Qt::EditRole);
}

bool DbGridDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && editor == editor_ && event->type() == QEvent::FocusIn) {
        // The view selects a line editor's whole text as it opens it, leaving the cursor at the
        // end: the beginning shows instead, the whole text still selected.
        if (auto* edit = qobject_cast<QLineEdit*>(editor); edit && edit->selectedText() == edit->text())
            selectFromStart(edit);
    }
    if (editor && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only a bare Enter is taken here; Enter with a modifier falls through to the base filter.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            QString error;
            // Only the open editor is checked, and a refused text stops the key before anything is
            // stored.
            if (editor == editor_ && !acceptable(editor, index_, &error)) {
                grid_->link()->report(error);  // the editor stays open with the text
                return true;
            }
            // The order matters: the cell is stored, the look-up confirms what was typed, then the
            // editor closes.
            emit commitData(editor);
            if (auto* lookup = qobject_cast<LookupCombo*>(editor)) lookup->confirmTyped();
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            // Queued so that nextColumn runs after the view has closed this editor, not inside its
            // key event.
            QMetaObject::invokeMethod(grid_, &DbGrid::nextColumn, Qt::QueuedConnection);
            // Returning true keeps the view from handling the same Enter again.
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

}  // namespace ui

#include "moc_dbgriddelegate.cpp"
