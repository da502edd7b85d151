#include "ladex/printing/pronumbers.h"

#include "common/codes.h"
#include "ladex/startup/tdm.h"
#include "platform/tables/unitofwork.h"
#include "platform/ui/messageservice.h"

namespace ladex {

namespace {

using tables::Dataset;

// A bill that was printed, or whose PRO number is already filled (drawn or typed), keeps it.
bool keepsItsPro(const Dataset& bill) {
    return common::isStatus(bill.asString(common::field::kBillStatus), common::BillStatus::Printed) ||
           !bill.asString("HPRO").isEmpty();
}

qint64 remainder(qint64 n, qint64 m) {
    return ((n % m) + m) % m;
}

// The last number is within 10 of the end of the range (or past it). The difference is taken
// modulo 2^64, which is exact for any two 64-bit numbers with last < high.
bool nearingEnd(qint64 last, qint64 high) {
    return last >= high || quint64(high) - quint64(last) <= 10;
}

}  // namespace

ProNumbers::ProNumbers(TDM& dm, ui::MessageService& messages) : dm_(dm), messages_(messages) {}

int ProNumbers::mod7CheckValue(qint64 n) {
    return int(remainder(n, 7));
}

int ProNumbers::mod11CheckValue(qint64 n) {
    return int(remainder(n, 11));
}

int ProNumbers::yrcCheckValue(qint64 n) {
    QString digits = QString::number(n);
    if (digits.startsWith(QLatin1Char('-'))) digits.remove(0, 1);
    const qint64 g = digits.right(6).toLongLong();  // "000012" is 12
    const int r = int(g % 11);
    return r == 0 ? 0 : 11 - r;
}

QString ProNumbers::proNumberText(qint64 n, bool useMod7, bool useMod11, bool useModYRC) {
    const QString number = QString::number(n);
    QString pro = number;
    if (useMod7) pro = number + QString::number(mod7CheckValue(n));
    if (useMod11) pro = number + QString::number(mod11CheckValue(n));
    if (useModYRC) pro = number + QString::number(yrcCheckValue(n));
    return pro;
}

QString ProNumbers::proloadForCurrentBill() {
    Dataset& bill = dm_.dbbolh;
    Dataset& carrier = dm_.dbCarrier;
    if (!bill.isOpen() || !carrier.isOpen()) return {};
    const QString name = bill.asString("HCarrierName");
    if (name.isEmpty()) return {};
    carrier.postPending();
    if (!carrier.findKey({name}) || carrier.asString("ACarrier") != name || !carrier.asBool("AUsePro")) return {};
    return prcProload();
}

QString ProNumbers::prcProload() {
    Dataset& bill = dm_.dbbolh;
    Dataset& carrier = dm_.dbCarrier;
    if (!bill.isOpen() || !carrier.isOpen() || keepsItsPro(bill)) return {};
    bill.postPending();
    carrier.postPending();
    // Without a current record, edit() would start a new one.
    if (bill.bookmark() == 0 || carrier.bookmark() == 0) return {};

    QString pro;
    qint64 last = 0;
    qint64 high = 0;
    {
        // Posts of both datasets run through the transaction's connection, and so does edit(),
        // which reads the record again: another workstation's draw has either committed before
        // this read or waits for this commit.
        tables::UnitOfWork work(dm_.AdsConnection1, {carrier.tableName(), bill.tableName()}, {&carrier, &bill});
        bill.edit();
        if (keepsItsPro(bill)) {  // another workstation numbered or printed it meanwhile
            work.rollback();
            return {};
        }
        // The range is read as the file holds it now, inside the transaction.
        carrier.refresh();
        carrier.edit();
        last = carrier.asInt("ALastPro");
        high = carrier.asInt("AProRangeHigh");
        if (last < high) {
            const qint64 n = last + 1;
            const bool mod7 = carrier.asBool("AUseMod7");
            const bool mod11 = carrier.asBool("AUseMod11");
            const bool yrc = carrier.asBool("AUseModYRC");
            // The number is consumed here, whether or not the bill goes out afterwards.
            carrier.setValue("ALastPro", n);
            carrier.post();
            pro = proNumberText(n, mod7, mod11, yrc);
            bill.setValue("HPRO", pro);
            bill.post();
            last = n;
        } else {
            carrier.cancel();
            bill.cancel();
        }
        work.commit();
    }
    // Shown once the tables are free again, never while other workstations wait on them.
    if (nearingEnd(last, high))
        messages_.show(ui::MessageType::Warning, QString::fromLatin1(kNearingMaxRange), ui::Button::Ok);
    if (last >= high) messages_.show(ui::MessageType::Warning, QString::fromLatin1(kReachedMaxRange), ui::Button::Ok);
    return pro;
}

}  // namespace ladex
