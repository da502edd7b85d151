// The message of a command that this version does not have yet.
#pragma once

#include <QString>

namespace ladex {

inline QString notAvailableMessage(const QString& caption) {
    return caption + QStringLiteral(" is not available in this version yet.");
}

}  // namespace ladex
