// The default legal statement: the standard contract paragraph of a uniform straight bill of
// lading, written into a new legal-statement record by the first-run seeding and by the upgrade
// that replaces an old legal-statement table.
#pragma once

#include <QString>

namespace ladex {

// 1,429 characters, beginning "the property described below, in apparent good order, except as
// noted" and ending "accepted for himself and his assigns."
const QString& defaultContractText();

}  // namespace ladex
