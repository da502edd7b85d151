// What a look-up offers: the look-up dataset and its field, the columns of its list, the list
// dialog's caption and its user button ("Add/Modify"; an empty caption hides the button).
#pragma once

#include <QString>
#include <QVector>
#include <functional>

namespace tables {
class Dataset;
}

namespace ui {

struct LookupColumn {
    QString field;
    int width = 0;  // characters; 0: the field's width
    QString title;  // empty: the setup's title on the look-up field, else the dataset's display label
};

struct LookupSetup {
    tables::Dataset* dataset = nullptr;
    QString field;
    QVector<LookupColumn> columns;  // empty: the look-up field alone, titled `title`
    QString title;                  // the look-up field's column title where a column gives none
    QString dialogCaption;
    QString userButtonCaption;
    std::function<void()> userButton;  // opens the maintenance screen (modally)
    bool dropDownOpensDialog = false;  // the drop-down button opens the list dialog
    bool autoDropDown = false;         // the list drops down as the user types
    bool dialogFromFirst = false;      // the list dialog opens on the first record, whatever the box holds
    bool caseSensitive = false;        // the incremental search counts letter case
};

}  // namespace ui
