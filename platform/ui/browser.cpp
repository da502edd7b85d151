/*
 * Opens addresses through the desktop and reduces text to a full http or https address that has a
 * host.
 */
#include "platform/ui/browser.h"

#include <QDesktopServices>

namespace ui {

bool DesktopBrowser::open(const QUrl& address) {
    return QDesktopServices::openUrl(address);
}

QUrl webPageAddress(const QString& text) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    // For example, "example.org" parses with no scheme and is therefore relative, so it gives an
    // empty address.
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()) return {};
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return {};
    return url;
}

}  // namespace ui
