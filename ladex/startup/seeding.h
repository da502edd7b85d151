// The first-run seeding of a new data folder: one working set of records written through the
// data module's datasets, so their new-record defaults apply.
#pragma once

#include <QPair>
#include <QString>
#include <QVector>

namespace ladex {

class TDM;

// Writes the default records of a new folder. Expects the connection made and `sys` open;
// opens, fills and closes every other table it writes (sys stays open). Writes the data version
// "10.10" last, so a seeding that fails part-way leaves a folder that the next start seeds again.
// `adminPasswordHash` is stored as the administrator's UPW.
void prcloadfiledefaults(TDM& dm, const QString& adminPasswordHash);

// The captions a new folder starts with, as (field of `lbls`, text): on screen (prefix "y") and
// in print (prefix "yp").
const QVector<QPair<const char*, const char*>>& defaultCaptions();

}  // namespace ladex
