// The list that drops down under a look-up combo: the look-up's records in a read-only grid.
// Typing goes on into the combo's box (which searches); Enter or a double click chooses the
// record the look-up stands on; Escape or a click elsewhere closes the list.
#pragma once

#include "lookupsetup.h"

#include <QFrame>
#include <QPointer>

namespace ui {

class DbGrid;

class LookupPopup : public QFrame {
    Q_OBJECT
public:
    explicit LookupPopup(QWidget* owner);

    void open(const LookupSetup& setup, QWidget* typingTarget);
    DbGrid* grid() const { return grid_; }

signals:
    void chosen();
    void dismissed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    DbGrid* grid_;
    QPointer<QWidget> typingTarget_;
    bool choosing_ = false;
};

}  // namespace ui
