// Record navigator on a dataset: first, back 10, prior, next, forward 10, last, and the optional
// insert, delete, edit, post, cancel and refresh buttons; any button can be hidden. The moving
// buttons are enabled exactly by position: first, back and prior while a record lies before the
// current one, next, forward and last while one lies after it; they are brought up to date after
// every move, refresh, insert, post, cancel and delete of the dataset. clicked() follows each
// button's action.
#pragma once

#include <QWidget>
#include <functional>

class QToolButton;

namespace tables {
class Dataset;
}

namespace ui {

class DataLink;

class DbNavigator : public QWidget {
    Q_OBJECT
public:
    enum class Button { First, Back10, Prior, Next, Forward10, Last, Insert, Delete, Edit, Post, Cancel, Refresh };
    Q_ENUM(Button)

    explicit DbNavigator(QWidget* parent = nullptr);
    // A button of the navigators' look: its glyph, hint and object name.
    static QToolButton* makeButton(Button which, QWidget* parent);

    void setDataset(tables::Dataset* dataset);
    tables::Dataset* dataset() const;
    DataLink* link() const { return link_; }

    // By default the six moving buttons show and the others are hidden.
    void setButtonVisible(Button button, bool visible);
    bool isButtonVisible(Button button) const;
    void setVisibleButtons(const QList<Button>& buttons);
    QToolButton* button(Button button) const;
    // Asked before Delete; without it the record is deleted at once.
    void setConfirmDelete(std::function<bool()> confirm) { confirmDelete_ = std::move(confirm); }
    // The step of the back and forward buttons (10).
    void setBigStep(int step) { bigStep_ = step; }

    // What a button does. False when the dataset refused (the error is shown).
    bool run(Button button);

signals:
    void clicked(ui::DbNavigator::Button button);

private:
    void updateButtons();

    DataLink* link_;
    QList<QToolButton*> buttons_;
    std::function<bool()> confirmDelete_;
    int bigStep_ = 10;
};

}  // namespace ui
