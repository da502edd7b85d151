// A data folder as a finished first run leaves it, for the tests of the program's logic and windows.
#pragma once

#include "common/tablecreators.h"
#include "ladex/startup/seeding.h"
#include "ladex/startup/tdm.h"

#include <QVariant>
#include <initializer_list>
#include <utility>

namespace testsupport {

// Creates every table in the folder, connects the data module and seeds the default records.
inline void seedFolder(ladex::TDM& dm, const QString& folder) {
    common::TableCreators().CreateAllTables(folder, false);
    dm.connectTo(folder);
    dm.dbsys.open();
    ladex::prcloadfiledefaults(dm, "hash");
}

// Opens the datasets the main window binds its controls to.
inline void openBillEntryDatasets(ladex::TDM& dm) {
    for (tables::Dataset* ds : {&dm.dbctrl, &dm.dbbolh, &dm.dbbold, &dm.dblbls, &dm.dbCarrier, &dm.dbConsigned,
                                &dm.dbConsbyID, &dm.dbDelto, &dm.dbDesc, &dm.dbUM, &dm.dbClass, &dm.dbSI})
        ds->open();
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11}) dm.userDataset(n)->open();
}

// Appends a record with the given field values, in order, and posts it: a bill, a line, a second
// shipper.
inline void appendRecord(tables::Dataset& ds, std::initializer_list<std::pair<const char*, QVariant>> values) {
    ds.append();
    for (const auto& [field, value] : values) ds.setValue(QString::fromLatin1(field), value);
    ds.post();
}

}  // namespace testsupport
