/*
 * Two helpers for the search screens: runShowingError turns a std::exception from a command into
 * an error box and a false result, and BillFinder posts the main bill's pending edits before
 * looking a bill up in dbbolh by number and shipper.
 */
#include "ladex/search/billfinder.h"

#include "ladex/startup/tdm.h"
#include "platform/ui/messageservice.h"

#include <exception>

namespace ladex {

bool runShowingError(ui::MessageService& messages, const std::function<void()>& command) {
    try {
        command();
        return true;
    } catch (const std::exception& e) {
        messages.show(ui::MessageType::Error, QString::fromUtf8(e.what()), ui::Button::Ok);
        return false;
    }
}

void BillFinder::postPending() {
    dm_.dbbold.postPending();
    dm_.dbbolh.postPending();
}

bool BillFinder::bringIntoMain(const QVariant& number, const QString& shipperNo) {
    bool whole = false;
    // The number is read as trimmed text, so " 42 " gives 42, while "42a" or an empty value gives
    // false with nothing posted.
    const qint64 n = number.toString().trimmed().toLongLong(&whole);
    if (!whole || !dm_.dbbolh.isOpen()) return false;
    postPending();
    return dm_.dbbolh.findKey({n, shipperNo});
}

}  // namespace ladex
