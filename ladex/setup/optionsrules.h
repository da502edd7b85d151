// The options screen as data and its decisions without a window: the four pages with one row per
// control (caption, field, record, kind), the rules that show, hide and re-caption rows from the
// switches and the captions record, the clicks that tie switches together, Close and the reset of
// the custom field names.
#pragma once

#include "common/switchrules.h"

#include <QHash>
#include <QString>
#include <QVector>

namespace ui {
class MessageService;
}

namespace ladex {

class TDM;

// One control of an options page.
struct OptionRow {
    enum class Kind {
        Switch,         // a check box or a No/Yes list, as the switch table says for its field
        PrintedBillNo,  // the list of where the printed bill number comes from
        CaptionEdit,    // a caption of the captions record
    };
    const char* name;     // the control's name
    const char* caption;  // as designed; some rows are re-captioned on show
    const char* field;
    common::switches::Record record;
    Kind kind = Kind::Switch;
    const char* hint = "";
    int column = 0;  // Field Settings: 0 displayed, 1 printed, 2 pick list; elsewhere the column shown in
};

struct OptionPage {
    const char* name;
    const char* caption;
    const char* heading;
    QVector<OptionRow> rows;
};

const QVector<OptionPage>& optionPages();
// A row by its control name; nullptr when there is none.
const OptionRow* findOptionRow(const QString& name);

// The entries of the printed-bill-number list as (shown, stored).
const QVector<QPair<QString, QString>>& printedBillNoEntries();

// The screen's look from the records: which rows show, their captions and hints.
struct OptionsLook {
    QHash<QString, bool> visible;  // rows not named keep their visibility
    QHash<QString, QString> captions;
    QHash<QString, QString> hints;
};

class OptionsRules {
public:
    OptionsRules(TDM& dm, ui::MessageService& messages);

    static const QString kChangesAfterRestart;
    static const QString kHeading;
    static const QString kResetQuestion;

    // The show rules, run when the screen is shown.
    OptionsLook look() const;
    // The row whose visibility follows the detail-charges box, shown or hidden at once.
    static QStringList detailChargeDependents();

    // A check box of the shipper or system record was clicked: the interlocks, the records
    // posted at once, the refusal shown. A table error is shown, and a record the click could not
    // store shows what is stored.
    void boxClicked(const QString& field, bool ticked);
    // Leaving the "Use Blank Forms" list: whether the margin row shows (and takes the focus).
    bool marginShown() const;

    // Close: the detail-charges rule, then the shipper, captions, system and mandatory-field
    // records posted. A table error is shown and false returned: the screen stays open.
    bool close();

    // The custom field names back to their defaults, after the question. Whether it reset.
    bool resetFieldNames();
    // The 21 captions the reset writes, as (field, value).
    static const QVector<QPair<const char*, const char*>>& resetValues();

    // Posts a pending change of the captions record (any key in a Field Settings edit); a table
    // error is shown. Whether nothing is left pending.
    bool postCaptions();

private:
    TDM& dm_;
    ui::MessageService& messages_;
};

}  // namespace ladex
