// Reading a value of a plain INI file as it is written, the way the files that other programs and
// installers leave behind ("ads.ini") are meant: no escapes, no quoting, no lists. A backslash is a
// backslash and a comma is part of the value (QSettings would take both as syntax).
#pragma once

#include <QString>

namespace sys {

// The value of `key` in `[section]` of the file, with surrounding blanks trimmed; `fallback` when
// the file, the section or the key is missing. Section and key names match without regard to case;
// the first occurrence wins.
QString readIniValue(const QString& path, const QString& section, const QString& key, const QString& fallback = {});

}  // namespace sys
