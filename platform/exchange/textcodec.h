// The character sets of exchanged files. Text read from a file is UTF-8 when it is valid UTF-8,
// else Windows-1252; text written is Windows-1252 ("ANSI"), a character outside it becoming "?".
#pragma once

#include <QByteArray>
#include <QString>

namespace exchange {

// Whether the bytes are valid UTF-8 throughout (an empty array is).
bool isValidUtf8(const QByteArray& bytes);
// The bytes as UTF-8 when valid, else as Windows-1252. A leading UTF-8 byte-order mark is dropped.
QString decodeText(const QByteArray& bytes);
// The bytes as Windows-1252; a byte the set leaves undefined stands for the control character
// of its own number.
QString decodeWindows1252(const QByteArray& bytes);
// The text in Windows-1252; each character outside the set becomes "?" and is counted in
// *replaced (added to what it holds).
QByteArray encodeWindows1252(const QString& text, qint64* replaced);

}  // namespace exchange
