// Workbooks (Excel .xls and .xlsx, Lotus 1-2-3, Quattro Pro) read through Gnumeric's converter
// `ssconvert` (Debian package gnumeric), which turns the chosen sheet into delimited text in a
// private temporary folder; the text is then read like any delimited file, the converter's
// dates (YYYY/MM/DD) in the files' format (M/D/YYYY).
#pragma once

#include "platform/exchange/options.h"
#include "platform/exchange/textreaders.h"

#include <QStringList>

namespace exchange {

class SpreadsheetReader : public BufferedReader {
public:
    // options.sheet: the sheet's number from 1 (empty: the first). ExchangeError when the
    // converter is missing, fails or takes too long.
    SpreadsheetReader(const QString& path, const ExchangeOptions& options);
};

// Runs the converter by its absolute path with these arguments (no shell), in `folder`, which
// also serves as its home, and waits at most `timeoutMs`. ExchangeError with its message on
// failure; a missing converter names its package.
void runSpreadsheetConverter(const QStringList& arguments, const QString& folder, int timeoutMs = 120000);

// The converter's absolute path ("/usr/bin/ssconvert"); empty when it is not installed.
QString spreadsheetConverter();

}  // namespace exchange
