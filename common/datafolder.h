// The data folder of a workstation's user: the value "ladex" of the "Databases" group of the
// per-user settings store. ladex keeps it at start-up, uncpoint sets it, and the companion programs
// that work on the tables start from it. Every program reads and writes it through this one
// declaration.
#pragma once

#include "platform/system/settings.h"

#include <QString>

namespace common {

inline constexpr const char* kDataFolderKey = "Databases/ladex";
// Empty until a folder is chosen.
inline const sys::Setting<QString> kDataFolder{kDataFolderKey};

}  // namespace common
