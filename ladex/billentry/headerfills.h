// The look-up fills of the bill header, apart from the main window: what keying or choosing a
// consignee, a deliver-to address, a carrier or a special instruction copies from the master
// files into the current bill, the question that adds an unknown consignee, the terms that clear
// the third party block and the C.O.D. remit flags. Each step works on the data module's
// datasets and posts the header itself when it changed it; a key that matches nothing copies
// nothing and shows nothing. A step that fails shows the error through the message service and
// leaves the typed values of the bill where they are.
#pragma once

#include <QLatin1StringView>
#include <QString>
#include <functional>

namespace tables {
class Dataset;
}
namespace ui {
class MessageService;
}

namespace ladex {

class TDM;

// Freight terms the header rules test for (items of the terms box ePrepaid).
namespace terms {
inline constexpr QLatin1StringView kPrepaid{"PREPAID"};
inline constexpr QLatin1StringView kCollect{"COLLECT"};
inline constexpr QLatin1StringView kThirdParty{"3RD PARTY"};
inline constexpr QLatin1StringView kNotApplicable{"N/A"};
}  // namespace terms

class HeaderFills {
public:
    HeaderFills(TDM& dm, ui::MessageService& messages);

    // Where a consignee comes from: an ID keyed into eConsid, an ID keyed into the name box
    // eConsignedto, or a record chosen from the ID list or the name list.
    enum class ConsigneePath { TypedId, IdInNameBox, IdList, NameList };

    // eConsidExit / eConsignedtoExit: the box's text has reached the header. An exact consignee ID
    // fills the bill from dbConsbyID. True when a consignee was loaded.
    bool consigneeKeyed(ConsigneePath path, const QString& text);
    // eConsidCloseUp / eConsignedtoCloseUp: dbConsigned stands on the record the list closed on;
    // the box's text must equal its ID (ID list) or name (name list). True when it was loaded.
    bool consigneeChosen(ConsigneePath path, const QString& boxText);

    // Leaving the last visible field of the consignee block (eaddress3 without contacts, eConsPhone
    // with them): a consignee name that is not on file may be added. `openScreen` shows the
    // consignee screen modally on the new record.
    enum class NewConsignee { NoName, OnFile, Declined, Added, Failed };
    NewConsignee offerNewConsignee(bool phonePath, const std::function<void()>& openScreen);
    static const QString kAddConsignee;

    // edaddressDropDown: whether the bill's consignee is on file (the dialog then offers
    // "Add/Modify"); the consignee list stands on it, so a linked deliver-to list shows its addresses.
    bool deliverToConsigneeOnFile(const QString& consigneeName);
    // edaddressCloseUp: dbDelto stands on the chosen record.
    bool deliverToChosen(const QString& boxText);
    // EdaddressExit: the three address lines of the current deliver-to record when the names match.
    bool deliverToLeft(const QString& boxText);

    // eShipperNameCloseUp: dbCarrier stands on the chosen record.
    bool carrierChosen(const QString& boxText);

    // ePrepaidExit: "COLLECT" and "N/A" clear the third party block; true for "3RD PARTY", when
    // the window opens the bill-to form.
    bool termsLeft(const QString& terms);

    // eCODPPClick / eCODCollectClick: the flag as ticked or cleared, posted at once; ticking one
    // clears the other.
    void codPrepaidClicked(bool ticked);
    void codCollectClicked(bool ticked);

    // eSpecInst2Exit: an exact special-instruction code becomes its description. Returns the text
    // the box shows afterwards.
    QString specialInstructionLeft(const QString& text);
    // eSpecInstCloseUp: the chosen description is stored.
    void specialInstructionChosen(const QString& description);

    // The header is posted when it changed (the end of every fill, the bill-to form's "Close").
    void postHeader();
    // Empties H3rdID, H3rdPartyName and H3rdPartyAdd1 to H3rdPartyAdd3.
    void clearThirdParty();

    // The tag of the consignee list by CFlag04 ("Y": BCONSID, "N": BCONSIGNED; other: `fallback`).
    QString consigneeTag(const QString& fallback) const;

private:
    // Runs one step: an error is shown, pending edits of the header keep their values.
    bool guarded(const std::function<bool()>& step);
    void editHeader();
    void fillConsignee(ConsigneePath path, const tables::Dataset& consignee);
    // The carrier fill of a default carrier: nearest key, copied only on an equal name.
    void fillDefaultCarrier(const QString& name, bool scac);

    TDM& dm_;
    ui::MessageService& messages_;
};

}  // namespace ladex
