#include "dbgriddelegate.h"

#include "datalink.h"
#include "dbgrid.h"
#include "fieldlink.h"
#include "dbgridmodel.h"
#include "fieldtext.h"
#include "lookupcombo.h"
#include "uppercasevalidator.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace ui {

DbGridDelegate::DbGridDelegate(DbGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

QWidget* DbGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    const DbGridModel* model = grid_->model();
    const GridColumn& c = model->column(index.column());
    const tables::FieldDef def = model->fieldDef(index.column());
    const int maxLength = c.maxLength > 0 ? c.maxLength : FieldText::maxLength(def);
    const bool upper = c.editor != GridColumn::Editor::Text && !FieldText::isNumeric(def.type);
    QWidget* editor = nullptr;
    switch (c.editor) {
        case GridColumn::Editor::Check:
            return nullptr;
        case GridColumn::Editor::Text:
        case GridColumn::Editor::UpperCase: {
            auto* edit = new QLineEdit(parent);
            if (maxLength > 0) edit->setMaxLength(maxLength);
            if (upper) edit->setValidator(new UpperCaseValidator(edit));
            edit->setFrame(false);
            editor = edit;
            break;
        }
        case GridColumn::Editor::Combo: {
            auto* combo = new QComboBox(parent);
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->addItems(c.items);
            if (maxLength > 0) combo->lineEdit()->setMaxLength(maxLength);
            combo->lineEdit()->setValidator(new UpperCaseValidator(combo));
            editor = combo;
            break;
        }
        case GridColumn::Editor::Lookup: {
            auto* combo = new LookupCombo(parent);
            combo->link()->setMessageService(grid_->link()->messageService());
            combo->setLookup(c.lookup);
            if (maxLength > 0) combo->setMaxLength(maxLength);
            const QString field = c.field;
            connect(combo, &LookupCombo::matched, this, [this, combo, field] {
                emit const_cast<DbGridDelegate*>(this)->commitData(combo);
                grid_->emitLookupMatched(field);
            });
            editor = combo;
            break;
        }
    }
    editor_ = editor;
    return editor;
}

void DbGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString text = index.data(Qt::EditRole).toString();
    // Typing replaces the cell's text, as in a line edit (which the view selects itself).
    if (auto* lookup = qobject_cast<LookupCombo*>(editor)) {
        lookup->showText(text);
        lookup->lineEdit()->selectAll();
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        combo->setEditText(text);
        combo->lineEdit()->selectAll();
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        edit->setText(text);
    }
}

void DbGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    QString text;
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        text = combo->currentText();
    else if (auto* edit = qobject_cast<QLineEdit*>(editor))
        text = edit->text();
    else
        return;
    if (text == index.data(Qt::EditRole).toString()) return;  // nothing typed: no edit
    model->setData(index, text, Qt::EditRole);
}

bool DbGridDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            emit commitData(editor);
            if (auto* lookup = qobject_cast<LookupCombo*>(editor)) lookup->confirmTyped();
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            QMetaObject::invokeMethod(grid_, &DbGrid::nextColumn, Qt::QueuedConnection);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

}  // namespace ui
