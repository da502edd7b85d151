/*
 * Decides from the bill's status, the user's level and the date field's state whether the date
 * field takes the focus after a navigator move.
 */
#include "ladex/billentry/navigatorfocus.h"

#include "common/codes.h"

namespace ladex {

bool navigatorFocusesDate(const QString& billStatus, const QString& userLevel, bool dateEnabled) {
    return !common::isStatus(billStatus, common::BillStatus::Printed) &&
           !common::isStatus(billStatus, common::BillStatus::Batched) && userLevel != common::level::kViewOnly &&
           dateEnabled;
}

}  // namespace ladex
