// Access databases (.mdb, .accdb) through mdbtools, read-only: the table named by the options'
// sheet (empty: the first user table), its column names and every row; dates in the fixed format
// and yes/no columns as "True" and "False".
#pragma once

#include "platform/exchange/options.h"
#include "platform/exchange/textreaders.h"

namespace exchange {

class AccessReader : public BufferedReader {
public:
    // ExchangeError when the file is not an Access database or holds no such table.
    AccessReader(const QString& path, const ExchangeOptions& options);
};

}  // namespace exchange
