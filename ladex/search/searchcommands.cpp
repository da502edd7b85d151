/*
 * Builds the two Search menu commands. Each command's lambda copies the whole struct, so the
 * context function, the parent and showError are captured as they stand when menuItems runs. Each
 * click reads context() at that moment and returns silently when a part it needs is null.
 */
#include "ladex/search/searchcommands.h"

#include "ladex/search/tfmlookup.h"
#include "ladex/search/tfmsearchdetail.h"
#include "ladex/startup/tdm.h"

#include <exception>

namespace ladex {

ui::Menu SearchCommands::menuItems() const {
    return {ui::command(QStringLiteral("SearchforBOL1"), QStringLiteral("Search BOL's"),
                        [c = *this] { c.SearchforBOL1Click(); }),
            ui::command(QStringLiteral("TBItem9"), QStringLiteral("Search BOL Detail"),
                        QKeySequence(Qt::CTRL | Qt::Key_F), [c = *this] { c.TBItem9Click(); })};
}

void SearchCommands::SearchforBOL1Click() const {
    const MasterContext ctx = context();
    // The bill look-up also needs the program state; the detail search below needs only the data
    // module and the messages.
    if (!ctx.dm || !ctx.state || !ctx.messages) return;
    try {
        // What is typed on the bill's header is posted before another bill can become current.
        ctx.dm->dbbolh.postPending();
    } catch (const std::exception& e) {
        // When posting fails, the error goes to showError if one is set, and the look-up does not
        // open.
        if (showError) showError(QString::fromUtf8(e.what()));
        return;
    }
    TfmLookup screen(*ctx.dm, *ctx.state, *ctx.messages, parent);
    // Modal; the screen lives on the stack and is destroyed when exec returns.
    screen.exec();
}

void SearchCommands::TBItem9Click() const {
    const MasterContext ctx = context();
    if (!ctx.dm || !ctx.messages) return;
    TfmSearchDetail screen(*ctx.dm, *ctx.messages, parent);
    screen.exec();
}

}  // namespace ladex
