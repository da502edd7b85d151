// Where the search screens keep their grids' layouts for the user.
#pragma once

#include "platform/system/settings.h"

#include <QByteArray>

namespace ladex {

inline const sys::Setting<QByteArray> kLookupLayout{"Search Grid/Search Grid Layout"};
inline const sys::Setting<QByteArray> kDetailLayout{"Search Detail/Search Detail Layout"};

}  // namespace ladex
