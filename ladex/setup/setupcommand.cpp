/*
 * Runs one setup step over a few datasets and turns any table or standard error into an error box
 * and a false result. Before the step it notes which datasets were already in edit. After an error
 * it cancels those the step itself put into edit, and those whose table refused a record for good.
 */
#include "ladex/setup/setupcommand.h"

#include "platform/tables/dataset.h"
#include "platform/tables/tableerror.h"
#include "platform/ui/messageservice.h"

#include <QVarLengthArray>
#include <exception>

namespace ladex {

bool runSetupCommand(ui::MessageService& messages, std::initializer_list<tables::Dataset*> records,
                     const std::function<void()>& step) {
    // typed[i] belongs to the i-th record, so both loops must walk `records` in the same order.
    QVarLengthArray<bool, 4> typed;
    for (const tables::Dataset* ds : records) typed.append(ds->isEditing());
    QString text;
    QString refusedTable;  // the table that refused an edit for good
    try {
        step();
        return true;
    } catch (const tables::TableError& e) {
        text = e.message();
        if (e.kind() == tables::TableError::Kind::RecordChanged || e.kind() == tables::TableError::Kind::RecordDeleted)
            refusedTable = e.table();
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    }
    int i = 0;
    for (tables::Dataset* ds : records) {
        // Only a changed or deleted record names a refusing table; the name is matched
        // case-insensitively.
        const bool refused = !refusedTable.isEmpty() && ds->tableName().compare(refusedTable, Qt::CaseInsensitive) == 0;
        if (!typed[i++] || refused) ds->cancel();
    }
    messages.show(ui::MessageType::Error, text, ui::Button::Ok);
    return false;
}

}  // namespace ladex
