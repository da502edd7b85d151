// Bill numbers: which counter numbers a new bill (the shipper's CNxtBolNo or the system-wide
// qsysbolno), whether the user keys the number in, and the one place where a number is taken.
// A counter is re-read, advanced and written in one write transaction, so two workstations never
// receive the same number, and a number that a bill of the shipper already carries is never
// handed out again.
#pragma once

#include "platform/ui/messageservice.h"

#include <QString>
#include <QStringList>

namespace ladex {

class TDM;

// How a new bill is numbered (qusysbolno, CModBolNo, qModBolNo).
enum class BolNumbering {
    None,          // qusysbolno neither "N" nor "Y": no bill is created
    Shipper,       // automatic, from CNxtBolNo of the shipper
    System,        // automatic, from qsysbolno of sys
    KeyedShipper,  // keyed in (CModBolNo "Y"); the shipper's counter takes the number
    KeyedSystem,   // keyed in (qModBolNo "Y"); the system counter takes the number
};

class BillNumbering {
public:
    explicit BillNumbering(TDM& dm);

    // The decision table. With per-shipper numbering only CModBolNo counts, with system-wide
    // numbering only qModBolNo; a switch other than "Y" means automatic.
    static BolNumbering numbering(const QString& qusysbolno, const QString& CModBolNo, const QString& qModBolNo);
    // The same over the current sys and shipper records.
    BolNumbering numbering() const;
    // qusysbolno is "Y".
    bool systemWide() const;

    // The counter table of the current numbering ("sys" or "ctrl") and the tables a transaction
    // that numbers a bill must hold (the counter's and BOLH).
    QString counterTable() const;
    QStringList numberingTables() const;

    // Takes the next number from the counter of the current numbering: re-reads, adds one and
    // writes in one write transaction (inside a running transaction over the counter's table it
    // joins it), skipping any number that a bill of the current shipper already carries.
    // Returns the number taken; the counter holds it afterwards.
    qint64 takeNext();
    // The same for a bill of another shipper: its own counter (or the system's), skipping the
    // numbers that shipper's bills already carry.
    qint64 takeNextFor(const QString& shipperNo);

    // A keyed number becomes the counter's value (the next automatic number follows it).
    void setCounter(qint64 number);

    // Whether the current shipper has a bill of this number.
    bool billExists(qint64 number) const;
    bool billExists(qint64 number, const QString& shipperNo) const;

    // The check of the "Enter BOL #" form: either the number accepted or the message to show.
    struct KeyedCheck {
        qint64 number = 0;  // > 0: accepted
        ui::MessageType type = ui::MessageType::Error;
        QString text;         // the message when refused
        QString caption;      // empty: the application's title
        qint64 existing = 0;  // the shipper's bill of that number, when that refused it
        bool accepted() const { return number > 0; }
    };
    KeyedCheck checkKeyed(const QString& text) const;

    static const QString kBlankOrZeros;
    static const QString kTooLarge;
    static const QString kAlreadyExists;
    static const QString kSystemErrorCaption;
    static constexpr qint64 kLargestBolNo = 2147483647;  // HBOLNO is a 32-bit integer

private:
    QString shipperNo() const;

    TDM& dm_;
};

}  // namespace ladex
