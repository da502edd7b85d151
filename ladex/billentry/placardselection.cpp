/*
 * Writes placard names and their UN codes into the bill header's three placard rows, taking each
 * code from the placard dataset. Each step runs inside run, which shows any thrown error as a
 * message and returns false.
 */
#include "ladex/billentry/placardselection.h"

#include "ladex/startup/tdm.h"
#include "platform/tables/dataset.h"
#include "platform/ui/messageservice.h"

#include <exception>
#include <stdexcept>

namespace ladex {

using tables::Dataset;

namespace {

// The row is checked before run, so an out-of-range row throws to the caller instead of being
// shown as a message.
void requireRow(int row) {
    if (row < 1 || row > PlacardSelection::kRows) throw std::out_of_range("placard row out of range");
}

}  // namespace

PlacardSelection::PlacardSelection(TDM& dm, ui::MessageService& messages) : dm_(dm), messages_(messages) {}

QString PlacardSelection::placardField(int row) {
    return QStringLiteral("HPlacardsReg%1").arg(row);
}

QString PlacardSelection::unField(int row) {
    return QStringLiteral("HPlacardsReg%1UM").arg(row);
}

bool PlacardSelection::run(const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        messages_.show(ui::MessageType::Error, QString::fromUtf8(e.what()), ui::Button::Ok);
        return false;
    }
}

void PlacardSelection::placardChanged(int row, const QString& text, qint64 chosen) {
    requireRow(row);
    run([&] {
        Dataset& h = dm_.dbbolh;
        Dataset& plac = dm_.dbplac;
        // Other pending header edits are posted before this row's values are written.
        h.postPending();
        QString un;
        if (!text.isEmpty() && plac.isOpen()) {
            // A picked bookmark is used only while that record's name still equals the text.
            // Otherwise the first record of that name is located, as for typed text, and an empty
            // text or a closed placard file leaves the code empty.
            if (chosen != 0 && plac.gotoBookmark(chosen) && plac.asString("pPlacard") == text)
                un = plac.asString("pPlacardUM");
            else if (plac.locate({QStringLiteral("pPlacard")}, {text}))
                un = plac.asString("pPlacardUM");
        }
        h.edit();
        // Only fields that differ are set, though the header is put into edit and posted either
        // way.
        if (h.asString(placardField(row)) != text) h.setValue(placardField(row), text);
        if (h.asString(unField(row)) != un) h.setValue(unField(row), un);
        h.post();
    });
}

void PlacardSelection::clearRow(int row) {
    requireRow(row);
    run([&] {
        Dataset& h = dm_.dbbolh;
        h.postPending();
        // A row that is already empty returns before edit, so nothing is posted.
        if (h.asString(placardField(row)).isEmpty() && h.asString(unField(row)).isEmpty()) return;
        h.edit();
        h.setValue(placardField(row), QString());
        h.setValue(unField(row), QString());
        h.post();
    });
}

}  // namespace ladex
