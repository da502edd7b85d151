// The list dialog of a look-up: the look-up's records in a read-only grid with a search box
// (incremental search on the look-up field), OK and Cancel, and the user button ("Add/Modify")
// that opens the maintenance screen; an empty caption hides it. After the user button the list
// is read again. OK, Enter or a double click chooses the record the look-up stands on.
#pragma once

#include "gridcolumn.h"
#include "lookupsetup.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace ui {

class DbGrid;
class LookupLink;
class MessageService;

class LookupDialog : public QDialog {
    Q_OBJECT
public:
    explicit LookupDialog(const LookupSetup& setup, QWidget* parent = nullptr);

    DbGrid* grid() const { return grid_; }
    QLineEdit* searchEdit() const { return search_; }
    QPushButton* userButton() const { return userButton_; }
    void setMessageService(MessageService* messages);
    // The look-up field of the record the look-up stands on.
    QString currentValue() const;
    // The columns a look-up's list shows, with the titles the setup gives (the dataset's display
    // label, by default the field name, only where it gives none).
    static QVector<GridColumn> listColumns(const LookupSetup& setup);

private:
    void runUserButton();

    LookupSetup setup_;
    LookupLink* lookup_;
    DbGrid* grid_;
    QLineEdit* search_;
    QPushButton* userButton_;
};

}  // namespace ui
