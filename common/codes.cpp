/*
 * Maps each bill status to its stored letter and builds the numbered switch names of the system
 * record and of CTRL that codes.h declares.
 */
#include "common/codes.h"

namespace common {

QLatin1StringView statusCode(BillStatus s) {
    switch (s) {
        case BillStatus::New:
            return status::kNew;
        case BillStatus::Copied:
            return status::kCopied;
        case BillStatus::Batched:
            return status::kBatched;
        case BillStatus::Printed:
            return status::kPrinted;
    }
    return status::kNew;
}

bool isStatus(const QString& stored, BillStatus s) {
    return stored == statusCode(s);
}

QString sysflag::numbered(int n) {
    return QStringLiteral("qflag%1").arg(n);
}

// Pads the number to two digits, so n = 3 gives CFlag03 and n = 10 gives CFlag10.
QString shipflag::numbered(int n) {
    return QStringLiteral("CFlag%1").arg(n, 2, 10, QLatin1Char('0'));
}

}  // namespace common
