// A carrier's tracking link: up to five parts joined in order without separators, with the PRO
// number inserted directly after one of them, its dashes removed when the carrier asks for that.
#pragma once

#include <QString>
#include <QStringList>

namespace ladex {

// The sample PRO number of the preview: "PRONUMBER" when dashes are stripped, "PRONUMBER-01" when not.
QString trackingSample(bool stripDashes);

// The link from five parts with `pro` inserted after part `position` (1 to 5). Empty when every
// part is empty or the position is outside 1 to 5. The PRO number's dashes go when `stripDashes`.
QString trackingLink(const QStringList& parts, int position, bool stripDashes, const QString& pro);

// The preview of the tracking-link screen: the parts as typed, the position as its box shows it
// ("1" to "5"; any other text gives an empty preview) and the sample PRO number.
QString prccreatelinklabel(const QStringList& parts, const QString& positionText, bool stripDashes);

}  // namespace ladex
