// The in-place editors of a data grid, one kind per column: line edit (upper case or as typed,
// at most the field's width; numbers only on a number field), combo with fixed items, look-up
// combo with its list dialog. Enter in an editor stores the cell and moves on to the next column;
// a number the field cannot hold is not stored: Enter then says why and the editor stays open.
// An editor opens showing its text from the beginning, all of it selected.
#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

namespace ui {

class DbGrid;

class DbGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit DbGridDelegate(DbGrid* grid);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    // The editor now open, if any.
    QWidget* openEditor() const { return editor_; }
    // Whether the open editor's text can be stored in its cell; `error` says why not.
    bool editorAcceptable(QString* error) const;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    static QString editorText(const QWidget* editor, bool* hasText = nullptr);
    bool acceptable(const QWidget* editor, const QModelIndex& index, QString* error) const;

    DbGrid* grid_;
    mutable QPointer<QWidget> editor_;
    mutable QPersistentModelIndex index_;
};

}  // namespace ui
