#include "common/codes.h"

namespace common {

QLatin1StringView statusCode(BillStatus s) {
    switch (s) {
        case BillStatus::New: return status::kNew;
        case BillStatus::Copied: return status::kCopied;
        case BillStatus::Batched: return status::kBatched;
        case BillStatus::Printed: return status::kPrinted;
    }
    return status::kNew;
}

bool isStatus(const QString& stored, BillStatus s) { return stored == statusCode(s); }

}  // namespace common
