// XML files of records: each element named RECORD or ROW (in any letter case, usually under
// RECORDS) is a row, its child elements the columns by their names. A document with a DTD is
// refused, so no entity is ever defined or fetched from outside. Text is UTF-8 when valid, else
// Windows-1252, whatever the declaration names.
#pragma once

#include "platform/exchange/options.h"
#include "platform/exchange/textreaders.h"

namespace exchange {

class XmlRecordReader : public BufferedReader {
public:
    XmlRecordReader(const QString& path, const ExchangeOptions& options);
    explicit XmlRecordReader(const QByteArray& bytes);

private:
    void parse(const QByteArray& bytes);
};

}  // namespace exchange
