// Where the focus goes after the navigator of the main window moved to another bill.
#pragma once

#include <QString>

namespace ladex {

// The date field takes the focus after a move of the navigator (first, back 10, prior, next,
// forward 10, last) when the bill now shown may be typed on: its status is neither printed ("P")
// nor batched ("B"), the user does not only view ("V"), and the date field is enabled.
bool navigatorFocusesDate(const QString& billStatus, const QString& userLevel, bool dateEnabled);

}  // namespace ladex
