// Import and export of the master files, apart from any window: which screens import and export,
// from which formats, with which preset preset, and the upper-casing pass that follows an
// import (the leading text fields of every record of the table; numbers are never touched).
#pragma once

#include "ladex/masterdata/screendescription.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

namespace tables {
class Dataset;
}

namespace ladex {

class TDM;

struct MasterExchangeDecl {
    const char* screen;      // the screen's class name
    TdmDataset dataset;      // the screen's dataset, which imports write through
    int upperCaseFields;     // the leading fields turned into upper case after an import; 0: none
    const char* presetName;  // the preset the import wizard offers first
    bool exports;
    QStringList importFormats;  // the format ids the import wizard offers
};

// Consignees, deliver-to addresses, carriers, descriptions and third parties.
const QVector<MasterExchangeDecl>& masterExchanges();
const MasterExchangeDecl* findMasterExchange(const QString& screenClass);

enum class ImportCaller { Screen, MainWindow };

// Whether an import from this caller is followed by the pass: descriptions from their own screen
// only when the shipper's auto-capitalize switch (`autoCapitalize`) is "Y".
bool upperCaseAfterImport(const MasterExchangeDecl& decl, ImportCaller caller, const QString& autoCapitalize);

// Turns the text fields among the first `fieldCount` fields of every record the dataset shows into
// upper case, writing only the records and fields that change (as an edit and post of each would),
// and leaves the dataset on its first record. A write that is refused ends the pass with
// tables::TableError; the records written before it stay changed. Returns the number of records
// changed.
qint64 upperCasePass(tables::Dataset& dataset, int fieldCount);

// A dataset over every record of the dataset's table, with its fields and order, open: no link,
// range or filter.
std::unique_ptr<tables::Dataset> everyRecordOf(const tables::Dataset& dataset);

// The pass after an import of the screen's table, when the caller calls for it: over every record
// of the table (the deliver-to addresses of every consignee, not only those the link shows); the
// screen's dataset is then refreshed onto its first record.
void runUpperCaseAfterImport(TDM& dm, const MasterExchangeDecl& decl, ImportCaller caller);

}  // namespace ladex
