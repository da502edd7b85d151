// The column titles of the grids. The style is asked for the sort arrow pointing up while the
// values ascend and down while they descend, as users read it; QHeaderView asks for the
// opposite.
#pragma once

#include <QHeaderView>

namespace ui {

class SortHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit SortHeader(QWidget* parent = nullptr);

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;
};

}  // namespace ui
