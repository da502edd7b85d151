// The table view inside a data grid: it hands the keys and the mouse wheel that move through
// records to the grid, which moves the dataset rather than scrolling a view.
#pragma once

#include <QTableView>

namespace ui {

class DbGrid;

class DbGridView : public QTableView {
    Q_OBJECT
public:
    explicit DbGridView(DbGrid* grid);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    DbGrid* grid_;
};

}  // namespace ui
