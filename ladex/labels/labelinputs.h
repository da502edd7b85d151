// What a label run reads when Print is pressed: the current shipper's stock and switches, the
// system switches, the current bill's numbers and the captions record, from the data module's
// datasets; the To block comes from the main window's address controls.
#pragma once

#include "ladex/labels/labelplan.h"

namespace ladex {
class TDM;
}

namespace ladex::labels {

// The shipper's label stock code (CTRL.CShipLabelType), as stored.
QString currentStock(TDM& dm);
// Whether the current shipper prints skid counts, and piece texts.
bool skidCountsOn(TDM& dm);
bool pieceTextsOn(TDM& dm);

// Every input of a run but the three boxes of the one-label sheet and N.
LabelInputs readLabelInputs(TDM& dm, const QStringList& toBlock);

}  // namespace ladex::labels
