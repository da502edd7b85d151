#include "ladex/startup/contracttext.h"

namespace ladex {

const QString& defaultContractText() {
    // The contract paragraph of the uniform domestic straight bill of lading, kept in lower case at
    // its start because the printed form puts "RECEIVED, subject to ..." in front of it. The wording
    // "as said destination" and "tarriff" is the wording customers have always had on their bills.
    static const QString text = QStringLiteral(
        "the property described below, in apparent good order, except as noted (contents and condition of contents of "
        "packages unknown), marked, consigned, and destined as indicated below, which said carrier (the word carrier "
        "being "
        "understood throughout this contract as meaning any person or corporation in possession of the property under "
        "the "
        "contract) agrees to carry to its usual place of delivery as said destination, if on its own route, otherwise "
        "to "
        "deliver to another carrier on the route to said destination. It is mutually agreed, as to each carrier of all "
        "or "
        "any of said property over all or any portion of said route to destination, and as to each party at any time "
        "interested in all or any of said property, that every service to be performed hereunder shall be subject to "
        "all "
        "the terms and conditions of the Uniform Domestic Straight Bill of Lading set forth (1) in Uniform Freight "
        "Classifications in effect on the date hereof, if this is a rail or a rail-water shipment, or (2) in the "
        "applicable motor carrier classification or tarriff, if this is a motor carrier shipment. Shipper hereby "
        "certifies that he is familiar with all the terms and conditions of the said bill of lading, including those "
        "on "
        "the back thereof, set forth in the classification or tarriff which governs the transportation of this "
        "shipment, and the said terms and conditions are hereby agreed to by the shipper and accepted for himself and "
        "his assigns.");
    return text;
}

}  // namespace ladex
