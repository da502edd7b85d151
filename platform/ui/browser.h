// The desktop's web browser as a service that tests replace: a web page is opened through it,
// never by starting a browser program.
#pragma once

#include <QList>
#include <QUrl>

namespace ui {

class Browser {
public:
    virtual ~Browser() = default;
    // Hands the address to the browser; false when the desktop refused it.
    virtual bool open(const QUrl& address) = 0;
};

// The user's default browser (QDesktopServices::openUrl).
class DesktopBrowser : public Browser {
public:
    bool open(const QUrl& address) override;
};

// For tests: records every address and answers as told.
class ScriptedBrowser : public Browser {
public:
    bool open(const QUrl& address) override {
        opened << address;
        return accepts;
    }
    QList<QUrl> opened;
    bool accepts = true;
};

// A web page address the browser may be given: an http or https address with a host, written
// in full (surrounding blanks aside). Anything else (empty, a file, a script, a bare host name)
// gives an empty address.
QUrl webPageAddress(const QString& text);

}  // namespace ui
