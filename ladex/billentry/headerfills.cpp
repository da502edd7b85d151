/*
 * Copies master-file records into the current bill header (dm_.dbbolh) when a consignee,
 * deliver-to address, carrier or special instruction is keyed or chosen, and keeps the C.O.D.
 * flags and the bill-to block in step with the terms. Each public step runs inside guarded, which
 * turns a std::exception into an error message and a false result. Most steps put the header into
 * edit with editHeader and write fields through put, so unchanged values are not written. They
 * then finish with postHeader, which cancels an edit that changed nothing. For a name lookup,
 * NameIndexScope moves the consignee list to its name tag and restores the tag on every exit,
 * including an exception.
 */
#include "ladex/billentry/headerfills.h"

#include "common/codes.h"
#include "ladex/startup/tdm.h"
#include "platform/tables/dataset.h"
#include "platform/ui/messageservice.h"

#include <exception>

namespace ladex {

using tables::Dataset;

// Shown with Yes and No buttons by offerNewConsignee; only Yes appends the record.
const QString HeaderFills::kAddConsignee = QStringLiteral("Consignee does not exist, do you want to add this one?");

namespace {

// CShowBolNo "4": the printed bill number is the carrier number, which a carrier chosen from the
// list must never overwrite.
constexpr QLatin1StringView kBillNoFromCarrierNo{"4"};

// The consignee list's index tags: by name and by ID. consigneeTag chooses between them from the
// kConsigneeIdSearch flag.
const QString kByName = QStringLiteral("BCONSIGNED");
const QString kById = QStringLiteral("BCONSID");

// The five bill-to fields that clearThirdParty empties.
const char* const kThirdPartyFields[] = {"H3rdID", "H3rdPartyName", "H3rdPartyAdd1", "H3rdPartyAdd2", "H3rdPartyAdd3"};

// A dataset counts as standing on a record only when it is open and its bookmark is non-zero, so
// the fills copy nothing from a closed or empty dataset.
bool fillsHaveRecord(const Dataset& ds) {
    return ds.isOpen() && ds.bookmark() != 0;
}

// Sets a header field only when the value differs, so that an unchanged bill is not written.
void put(Dataset& h, const QString& field, const QVariant& value) {
    // Compares as text. For example, an empty QVariant against an empty field writes nothing, so
    // an edit that copies only equal values can still be cancelled by postHeader instead of
    // posted.
    if (h.asString(field) != value.toString()) h.setValue(field, value);
}

// Switches the consignee list to the name index for one step and puts it back by CFlag04 on
// every way out of it.
class NameIndexScope {
public:
    // The name tag is set at construction. `back` is the tag restored at destruction, which the
    // callers take from consigneeTag of the current index.
    NameIndexScope(Dataset& list, QString back) : list_(list), back_(std::move(back)) { list_.setIndexName(kByName); }
    ~NameIndexScope() {
        // An exception leaving a destructor during unwinding would end the program, so a failed
        // restore is swallowed here.
        try {
            list_.setIndexName(back_);
        } catch (...) {
            // The tag exists on every consignee file; a failure here leaves the name order.
        }
    }
    // Not copyable, so the tag is restored once only.
    NameIndexScope(const NameIndexScope&) = delete;
    NameIndexScope& operator=(const NameIndexScope&) = delete;

private:
    Dataset& list_;
    QString back_;
};

}  // namespace

HeaderFills::HeaderFills(TDM& dm, ui::MessageService& messages) : dm_(dm), messages_(messages) {}

// Only std::exception is caught; other exceptions propagate. On failure the text is shown with an
// Ok button and false is returned. The header is left in whatever state the step reached, not
// cancelled.
bool HeaderFills::guarded(const std::function<bool()>& step) {
    try {
        return step();
    } catch (const std::exception& e) {
        messages_.show(ui::MessageType::Error, QString::fromUtf8(e.what()), ui::Button::Ok);
        return false;
    }
}

// Edits only from Browse; an Insert or Edit already under way is kept, so repeated calls have no
// further effect.
void HeaderFills::editHeader() {
    Dataset& h = dm_.dbbolh;
    if (h.state() == Dataset::State::Browse) h.edit();
}

// Does nothing on a closed or browsing header. An Edit with no changed field is cancelled rather
// than posted; an Insert is always posted, even when unchanged.
void HeaderFills::postHeader() {
    Dataset& h = dm_.dbbolh;
    if (!h.isOpen() || h.state() == Dataset::State::Browse) return;
    if (h.state() == Dataset::State::Edit && !h.modified())
        h.cancel();
    else
        h.post();
}

// Blanks each field through put, so fields that are already empty are not written.
void HeaderFills::clearThirdParty() {
    Dataset& h = dm_.dbbolh;
    editHeader();
    for (const char* f : kThirdPartyFields) put(h, QString::fromLatin1(f), QString());
}

// The control record is read only when it stands on a record. Yes selects the ID tag and no
// selects the name tag; any other value, or no control record, returns `fallback`.
QString HeaderFills::consigneeTag(const QString& fallback) const {
    const QString flag = fillsHaveRecord(dm_.dbctrl) ? dm_.dbctrl.asString(common::shipflag::kConsigneeIdSearch) : QString();
    if (common::isYes(flag)) return kById;
    if (common::isNo(flag)) return kByName;
    return fallback;
}

// ---------------------------------------------------------------- consignee

void HeaderFills::fillDefaultCarrier(const QString& name, bool scac) {
    Dataset& h = dm_.dbbolh;
    Dataset& carriers = dm_.dbCarrier;
    // A closed carrier file skips the fill without an error.
    if (!carriers.isOpen()) return;
    // findNearest can stop on the next key. The exact ACarrier test then returns, so for example
    // "ACME" positioned on "ACME FREIGHT" copies nothing.
    carriers.findNearest({name});
    if (!fillsHaveRecord(carriers) || carriers.asString("ACarrier") != name) return;
    put(h, "HCAdd1", carriers.value("AAddress1"));
    put(h, "HCAdd2", carriers.value("AAddress2"));
    put(h, "HCAdd3", carriers.value("AAddress3"));
    put(h, "HCPhone", carriers.value("APhone"));
    put(h, "HCFax", carriers.value("AFax"));
    const Dataset& c = dm_.dbctrl;
    // The SCAC is copied only when the caller allows it and the show-SCAC flag is yes. The carrier
    // number is copied only when its flag is yes and the bill has no carrier number yet, so a
    // number already typed stays.
    if (scac && common::isYes(c.asString(common::shipflag::kShowScac))) put(h, "HSCAC", carriers.value("ASCAC"));
    if (common::isYes(c.asString(common::shipflag::kShowCarrierNo)) && h.asString("HCarrierNo").isEmpty())
        put(h, "HCarrierNo", carriers.value("ACarrierNo"));
}

void HeaderFills::fillConsignee(ConsigneePath path, const Dataset& cons) {
    Dataset& h = dm_.dbbolh;
    // Name, addresses, contact, phone and ID are always copied, so an empty master value empties
    // the bill field. Special instructions and route are copied only when the master holds one.
    put(h, "HConsignedto", cons.value("BConsigned"));
    put(h, "HConsAddress1", cons.value("BConsAdd1"));
    put(h, "HConsAddress2", cons.value("BConsAdd2"));
    put(h, "HConsAddress3", cons.value("BConsAdd3"));
    put(h, "HConsContact", cons.value("BConsContact"));
    put(h, "HConsPhone", cons.value("BConsPhone"));
    put(h, "HConsID", cons.value("BConsID"));
    if (!cons.asString("BSpecInst").isEmpty()) put(h, "HSpecIns", cons.value("BSpecInst"));
    if (!cons.asString("BRoute").isEmpty()) put(h, "HRoute", cons.value("BRoute"));
    const QString carrier = cons.asString("BDftCarrier");
    // Both list paths share rules that differ from the keyed paths in the SCAC and bill-to
    // handling below.
    const bool fromList = path == ConsigneePath::IdList || path == ConsigneePath::NameList;
    if (!carrier.isEmpty()) {
        put(h, "HCarrierName", carrier);
        // From a list, a SCAC already on the bill stays.
        fillDefaultCarrier(carrier, !fromList || h.asString("HSCAC").isEmpty());
    }
    // Non-empty default terms replace Hprepaid before the checks below, so those checks read the
    // new terms.
    const QString dftTerms = cons.asString("BDftPrepaid");
    if (!dftTerms.isEmpty()) put(h, "Hprepaid", dftTerms);
    if (fromList) {
        // A consignee with default terms decides the bill-to party: only a collect bill keeps it.
        if (!dftTerms.isEmpty() && h.asString("Hprepaid") != terms::kCollect) clearThirdParty();
    } else {
        // On a keyed path, the bill-to block is cleared whenever the terms now read COLLECT or
        // N/A, whether or not the consignee had default terms.
        if (h.asString("Hprepaid") == terms::kCollect) clearThirdParty();
        if (h.asString("Hprepaid") == terms::kNotApplicable) clearThirdParty();
    }
}

bool HeaderFills::consigneeKeyed(ConsigneePath path, const QString& text) {
    // An empty text returns false without showing anything or touching the header.
    if (text.isEmpty()) return false;
    return guarded([&] {
        Dataset& h = dm_.dbbolh;
        Dataset& byId = dm_.dbConsbyID;
        if (path == ConsigneePath::IdInNameBox) h.postPending();
        editHeader();
        bool loaded = false;
        // findKey may land on a near key, so the BConsID equality is needed for an exact match.
        // Without a match nothing is copied, yet postHeader still runs and cancels an untouched
        // edit.
        if (byId.findKey({text}) && byId.asString("BConsID") == text) {
            fillConsignee(path, byId);
            loaded = true;
        }
        postHeader();
        return loaded;
    });
}

bool HeaderFills::consigneeChosen(ConsigneePath path, const QString& boxText) {
    return guarded([&] {
        Dataset& h = dm_.dbbolh;
        const Dataset& list = dm_.dbConsigned;
        h.postPending();
        editHeader();
        bool loaded = false;
        const char* key = path == ConsigneePath::IdList ? "BConsID" : "BConsigned";
        // The list is not searched; it must already stand on the chosen record. IdList compares
        // BConsID and every other path compares BConsigned.
        if (fillsHaveRecord(list) && list.asString(QString::fromLatin1(key)) == boxText) {
            fillConsignee(path, list);
            loaded = true;
        }
        postHeader();
        return loaded;
    });
}

HeaderFills::NewConsignee HeaderFills::offerNewConsignee(bool phonePath, const std::function<void()>& openScreen) {
    Dataset& h = dm_.dbbolh;
    Dataset& list = dm_.dbConsigned;
    const QString name = h.asString("HConsignedto");
    // Returns NoName, without a question, when the header's name is empty or the list is closed.
    if (name.isEmpty() || !list.isOpen()) return NewConsignee::NoName;
    // Failed stays the result when guarded catches an exception, which the user has seen by then.
    NewConsignee outcome = NewConsignee::Failed;
    guarded([&] {
        NameIndexScope scope(list, consigneeTag(list.indexName()));
        // An exact name match on the name tag means OnFile, and nothing is asked.
        if (list.findKey({name}) && list.asString("BConsigned") == name) {
            outcome = NewConsignee::OnFile;
            return true;
        }
        if (messages_.show(ui::MessageType::Information, kAddConsignee, ui::Button::Yes | ui::Button::No) !=
            ui::Button::Yes) {
            outcome = NewConsignee::Declined;
            return true;
        }
        // The new record takes the name, addresses and ID from the header; contact and phone are
        // copied only on the phone path. If a write or the post throws, the insert is cancelled
        // and the exception is rethrown to guarded, so the result is Failed.
        list.append();
        try {
            list.setValue("BConsigned", name);
            list.setValue("BConsAdd1", h.value("HConsAddress1"));
            list.setValue("BConsAdd2", h.value("HConsAddress2"));
            list.setValue("BConsAdd3", h.value("HConsAddress3"));
            list.setValue("BConsID", h.value("HConsID"));
            if (phonePath) {
                list.setValue("BConsContact", h.value("HConsContact"));
                list.setValue("BConsPhone", h.value("HConsPhone"));
            }
            list.post();
        } catch (...) {
            list.cancel();
            throw;
        }
        // An empty openScreen skips the screen.
        if (openScreen) openScreen();
        // The user may have completed, renamed or deleted the record on the screen.
        if (fillsHaveRecord(list) && list.asString("BConsigned") == name) {
            // The copy-back runs only while the list stands on a record with the same name;
            // otherwise the header keeps what was typed, and the result is still Added.
            editHeader();
            put(h, "HConsAddress1", list.value("BConsAdd1"));
            put(h, "HConsAddress2", list.value("BConsAdd2"));
            put(h, "HConsAddress3", list.value("BConsAdd3"));
            put(h, "HConsID", list.value("BConsID"));
            // Unlike fillConsignee, special instructions and route are copied even when they are
            // empty.
            put(h, "HSpecIns", list.value("BSpecInst"));
            put(h, "HRoute", list.value("BRoute"));
            const QString carrier = list.asString("BDftCarrier");
            if (h.asString("HCarrierName").isEmpty()) put(h, "HCarrierName", carrier);
            if (!carrier.isEmpty()) {
                put(h, "HCarrierName", carrier);
                fillDefaultCarrier(carrier, true);
            }
            postHeader();
        }
        outcome = NewConsignee::Added;
        return true;
    });
    return outcome;
}

// ---------------------------------------------------------------- deliver-to

bool HeaderFills::deliverToConsigneeOnFile(const QString& consigneeName) {
    Dataset& list = dm_.dbConsigned;
    // A closed list or an empty name returns false without a lookup.
    if (!list.isOpen() || consigneeName.isEmpty()) return false;
    return guarded([&] {
        NameIndexScope scope(list, consigneeTag(list.indexName()));
        // True only for an exact name match on the name tag.
        return list.findKey({consigneeName}) && list.asString("BConsigned") == consigneeName;
    });
}

bool HeaderFills::deliverToChosen(const QString& boxText) {
    return guarded([&] {
        Dataset& h = dm_.dbbolh;
        const Dataset& d = dm_.dbDelto;
        h.postPending();
        editHeader();
        bool copied = false;
        // Relies on dbDelto already standing on the chosen record. The name itself goes into
        // HDeliveryAddress, along with the addresses, contact and phone.
        if (fillsHaveRecord(d) && d.asString("mdelname") == boxText) {
            put(h, "HDeliveryAddress", d.value("mdelname"));
            put(h, "HDelAddress1", d.value("mdeladd1"));
            put(h, "HDelAddress2", d.value("mdeladd2"));
            put(h, "HDelAddress3", d.value("mdeladd3"));
            put(h, "HDelContact", d.value("mContact"));
            put(h, "HDelPhone", d.value("mPhone"));
            copied = true;
        }
        postHeader();
        return copied;
    });
}

bool HeaderFills::deliverToLeft(const QString& boxText) {
    return guarded([&] {
        Dataset& h = dm_.dbbolh;
        const Dataset& d = dm_.dbDelto;
        bool copied = false;
        // Only the three address lines are copied, and the header is edited only on a match.
        // postHeader runs on every call and finishes any edit left open.
        if (!boxText.isEmpty() && fillsHaveRecord(d) && d.asString("mdelname") == boxText) {
            editHeader();
            put(h, "HDelAddress1", d.value("mdeladd1"));
            put(h, "HDelAddress2", d.value("mdeladd2"));
            put(h, "HDelAddress3", d.value("mdeladd3"));
            copied = true;
        }
        postHeader();
        return copied;
    });
}

// ---------------------------------------------------------------- carrier

bool HeaderFills::carrierChosen(const QString& boxText) {
    return guarded([&] {
        Dataset& h = dm_.dbbolh;
        const Dataset& carriers = dm_.dbCarrier;
        const Dataset& c = dm_.dbctrl;
        // Returns false before any edit when the carrier list is not on a record named as the box.
        if (!fillsHaveRecord(carriers) || carriers.asString("ACarrier") != boxText) return false;
        editHeader();
        put(h, "HCarrierName", boxText);
        const QString scac = c.asString(common::shipflag::kShowScac);
        // Address, phone and fax are copied only when the show-SCAC flag is explicitly yes or no,
        // and the SCAC only on yes. Any other flag value copies just the name and perhaps the
        // carrier number.
        if (common::isYes(scac) || common::isNo(scac)) {
            if (common::isYes(scac)) put(h, "HSCAC", carriers.value("ASCAC"));
            put(h, "HCAdd1", carriers.value("AAddress1"));
            put(h, "HCAdd2", carriers.value("AAddress2"));
            put(h, "HCAdd3", carriers.value("AAddress3"));
            put(h, "HCPhone", carriers.value("APhone"));
            put(h, "HCFax", carriers.value("AFax"));
        }
        // Unlike fillDefaultCarrier, this copy overwrites a carrier number already on the bill.
        if (c.asString(common::shipflag::kPrintedBillNo) != kBillNoFromCarrierNo &&
            common::isYes(c.asString(common::shipflag::kShowCarrierNo)))
            put(h, "HCarrierNo", carriers.value("ACarrierNo"));
        postHeader();
        return true;
    });
}

// ---------------------------------------------------------------- terms, C.O.D., instructions

bool HeaderFills::termsLeft(const QString& text) {
    // "3RD PARTY" changes nothing and returns true, leaving the bill-to fields to the form. All
    // other terms return false and post the header; COLLECT and N/A also clear the bill-to block.
    if (text == terms::kThirdParty) return true;
    guarded([&] {
        if (text == terms::kCollect || text == terms::kNotApplicable) clearThirdParty();
        postHeader();
        return true;
    });
    return false;
}

void HeaderFills::codPrepaidClicked(bool ticked) {
    guarded([&] {
        Dataset& h = dm_.dbbolh;
        editHeader();
        // Ticking one flag sets the other to no; clearing it leaves the other alone. For example,
        // ticking prepaid while collect is yes stores HCODPP yes and HCODCollect no.
        put(h, "HCODPP", QString(ticked ? common::kYes : common::kNo));
        if (ticked) put(h, "HCODCollect", QString(common::kNo));
        postHeader();
        return true;
    });
}

void HeaderFills::codCollectClicked(bool ticked) {
    guarded([&] {
        Dataset& h = dm_.dbbolh;
        editHeader();
        put(h, "HCODCollect", QString(ticked ? common::kYes : common::kNo));
        if (ticked) put(h, "HCODPP", QString(common::kNo));
        postHeader();
        return true;
    });
}

QString HeaderFills::specialInstructionLeft(const QString& text) {
    QString shown = text;
    guarded([&] {
        Dataset& si = dm_.dbSI;
        // An empty text or a closed instruction file returns before postHeader and keeps the typed
        // text.
        if (text.isEmpty() || !si.isOpen()) return false;
        // Only an exact SICode match replaces the shown text with SIDesc and stores it; otherwise
        // the typed text is returned unchanged.
        if (si.findKey({text}) && si.asString("SICode") == text) {
            shown = si.asString("SIDesc");
            editHeader();
            put(dm_.dbbolh, "HSpecIns", shown);
        }
        postHeader();
        return true;
    });
    return shown;
}

void HeaderFills::specialInstructionChosen(const QString& description) {
    guarded([&] {
        editHeader();
        // Stored as given, without checking it against the instruction file.
        put(dm_.dbbolh, "HSpecIns", description);
        postHeader();
        return true;
    });
}

}  // namespace ladex
