// The in-place editors of a data grid, one kind per column: line edit (upper case or as typed,
// at most the field's width), combo with fixed items, look-up combo with its list dialog. Enter
// in an editor stores the cell and moves on to the next column.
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

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    DbGrid* grid_;
    mutable QPointer<QWidget> editor_;
};

}  // namespace ui
