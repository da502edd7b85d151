/*
 * Copies the "Send Freight Bill to" block from dm.dbThirdParty into the bill header dm.dbbolh.
 * Every public step runs inside run(), which turns an exception into an error message and a false
 * result. A pick from the name or ID list is copied only when dbThirdParty is open, positioned and
 * its name or ID equals the box text. A typed ID is looked up through the J3ID index, after which
 * the earlier index is restored. Each step ends with postIfChanged, so the header is posted only
 * when it was really altered.
 */
#include "ladex/billentry/thirdpartyfill.h"

#include "ladex/startup/tdm.h"
#include "platform/tables/dataset.h"
#include "platform/ui/messageservice.h"

#include <exception>

namespace ladex {

using tables::Dataset;

namespace {

// Browse means nothing is pending. An edit with no modified fields is cancelled rather than
// posted; any other state (a modified edit, or an insert) is posted.
void postIfChanged(Dataset& h) {
    if (h.state() == Dataset::State::Browse) return;
    if (h.state() == Dataset::State::Edit && !h.modified())
        h.cancel();
    else
        h.post();
}

}  // namespace

ThirdPartyFill::ThirdPartyFill(TDM& dm, ui::MessageService& messages) : dm_(dm), messages_(messages) {}

// Shared error path: an exception is shown with an OK button and turned into false, so no caller
// needs its own try.
bool ThirdPartyFill::run(const std::function<bool()>& step) {
    try {
        return step();
    } catch (const std::exception& e) {
        messages_.show(ui::MessageType::Error, QString::fromUtf8(e.what()), ui::Button::Ok);
        return false;
    }
}

bool ThirdPartyFill::copyCurrent() {
    Dataset& h = dm_.dbbolh;
    const Dataset& t = dm_.dbThirdParty;
    // Only Browse is switched to Edit; a header already in Edit or Insert keeps its state.
    if (h.state() == Dataset::State::Browse) h.edit();
    // Pairs of header field and dbThirdParty field.
    const std::pair<const char*, const char*> map[] = {{"H3rdID", "j3id"},
                                                       {"H3rdPartyName", "j3name"},
                                                       {"H3rdPartyAdd1", "j3add1"},
                                                       {"H3rdPartyAdd2", "j3add2"},
                                                       {"H3rdPartyAdd3", "j3add3"}};
    for (const auto& [to, from] : map)
        if (h.asString(to) != t.asString(from)) h.setValue(to, t.value(from));
    return true;
}

bool ThirdPartyFill::chosenByName(const QString& boxText) {
    return run([&] {
        Dataset& h = dm_.dbbolh;
        const Dataset& t = dm_.dbThirdParty;
        h.postPending();
        // Short-circuit: copyCurrent runs only when every check before it holds; bookmark 0 counts
        // as no current record.
        bool copied = t.isOpen() && t.bookmark() != 0 && t.asString("j3name") == boxText && copyCurrent();
        // Runs whether or not anything was copied, to settle any header edit left open.
        postIfChanged(h);
        return copied;
    });
}

bool ThirdPartyFill::chosenById(const QString& boxText) {
    return run([&] {
        Dataset& h = dm_.dbbolh;
        const Dataset& t = dm_.dbThirdParty;
        h.postPending();
        bool copied = t.isOpen() && t.bookmark() != 0 && t.asString("j3id") == boxText && copyCurrent();
        postIfChanged(h);
        return copied;
    });
}

bool ThirdPartyFill::idTyped(const QString& text) {
    return run([&] {
        Dataset& h = dm_.dbbolh;
        Dataset& t = dm_.dbThirdParty;
        h.postPending();
        // Empty text or a closed table gives false with the header untouched past postPending.
        if (text.isEmpty() || !t.isOpen()) return false;
        // The look-up list may stand on another order; the ID index finds the typed key.
        const QString tag = t.indexName();
        t.setIndexName(QStringLiteral("J3ID"));
        // The equality check demands an exact ID; a findKey hit on any other record counts as not
        // found.
        const bool found = t.findKey({text}) && t.asString("j3id") == text;
        // The earlier index is restored before the result is used, found or not.
        t.setIndexName(tag);
        if (!found) return false;
        // The result is ignored; copyCurrent always returns true.
        copyCurrent();
        postIfChanged(h);
        return true;
    });
}

void ThirdPartyFill::close() {
    run([&] {
        postIfChanged(dm_.dbbolh);
        return true;
    });
}

}  // namespace ladex
