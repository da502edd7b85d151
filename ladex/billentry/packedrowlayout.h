// A row of the main window's header whose fields close up from the left: each column holds one
// or more widgets stacked top to bottom (a caption above its edit, the three placard names), a
// column whose widgets are all hidden takes no room, and a widget the display configuration
// places at a left edge (in pixels from the row's left) stands there. The carrier row and the
// placard row are laid out this way, so what the switches hide leaves no gap.
#pragma once

#include <QLayout>
#include <QList>
#include <optional>

namespace ladex {

class PackedRowLayout : public QLayout {
public:
    explicit PackedRowLayout(QWidget* parent = nullptr);
    ~PackedRowLayout() override;

    // Appends a column of widgets, top to bottom.
    void addColumn(const QList<QWidget*>& widgets);
    // The left edge the display configuration gives a widget; unset: packed after the column
    // before it (a caption stands at its column's left).
    void setLeft(QWidget* widget, std::optional<int> left);
    bool hasWidget(const QWidget* widget) const;

    // QLayout
    void addItem(QLayoutItem* item) override;  // a column of its own
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override { return int(items_.size()); }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override { return {}; }

private:
    struct Item {
        QLayoutItem* item;
        int column;
        int line;
        std::optional<int> left;
    };
    // Places every item inside `rect` (or only measures when `apply` is false); returns the extent.
    QSize arrange(const QRect& rect, bool apply) const;

    QList<Item> items_;
    int columns_ = 0;
};

}  // namespace ladex
