// The layout of every table of the data folder: fields in physical order with type, width and
// decimals, and the index tags. One definition per table, shared by every program.
#pragma once

#include "platform/tables/layout.h"

#include <QStringList>
#include <QVector>

namespace common {

// Every table that the creators build, in creation order (BOLD, BOLH, CARR, um, ... proc), then
// RPTS, which only the report-table re-creation builds.
const QVector<tables::TableLayout>& allTableLayouts();
// The layout of one table, found without regard to letter case; throws std::out_of_range when
// the system has no such table.
const tables::TableLayout& tableLayout(const QString& table);
// Whether the system knows a table of that name.
bool isKnownTable(const QString& table);

// The 97-field PROC layout that the scheduling re-creation writes (every group carries its
// performed date and time, every file name is Char 50).
const tables::TableLayout& recreatedProcLayout();

// Pick-list tables in order: USER01 ... USER09, USER11.
const QStringList& pickListTables();

}  // namespace common
