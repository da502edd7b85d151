/*
 * Builds a carrier's tracking link by joining five parts in order and placing the PRO number right
 * after the chosen part. The preview builds the same link with a sample number.
 */
#include "ladex/setup/trackinglink.h"

namespace ladex {

QString trackingSample(bool stripDashes) {
    return stripDashes ? QStringLiteral("PRONUMBER") : QStringLiteral("PRONUMBER-01");
}

QString trackingLink(const QStringList& parts, int position, bool stripDashes, const QString& pro) {
    bool any = false;
    for (const QString& p : parts) any = any || !p.isEmpty();
    if (!any || position < 1 || position > 5) return {};
    QString number = pro;
    if (stripDashes) number.remove(QLatin1Char('-'));
    QString link;
    // Missing parts read as empty through `value()`, so fewer than five parts still work. For
    // parts {"A","B"}, position 1, dashes stripped and PRO "12-3", the result is "A123B".
    for (int n = 1; n <= 5; ++n) {
        link += parts.value(n - 1);
        if (n == position) link += number;
    }
    return link;
}

QString prccreatelinklabel(const QStringList& parts, const QString& positionText, bool stripDashes) {
    // Only the exact texts "1" to "5" match; " 3" or "" give index -1 and an empty preview.
    static const QStringList positions{"1", "2", "3", "4", "5"};
    const qsizetype at = positions.indexOf(positionText);
    if (at < 0) return {};
    // The sample carries its own dash, which the preview shows exactly as the sample says.
    return trackingLink(parts, int(at) + 1, false, trackingSample(stripDashes));
}

}  // namespace ladex
