// Screen density: forms stop scaling themselves on a screen of more than 96 dots per inch.
#pragma once

namespace sys {

// Logical dots per inch of the primary screen (96 when there is none).
double screenDotsPerInch();
inline bool isLargeFonts(double dotsPerInch) {
    return dotsPerInch > 96.0;
}

}  // namespace sys
