/*
 * Turns tool tips off by installing one application-wide filter that swallows every ToolTip event,
 * and on again by deleting that filter. The QPointer becomes null when the filter is deleted, so
 * isEnabled() reports true once it is gone.
 */
#include "tooltips.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QToolTip>

namespace ui {

namespace {

class ToolTipSwallower : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::ToolTip; }
};

// Owned by the application: it goes with it.
QPointer<ToolTipSwallower> swallower;

}  // namespace

void ToolTips::setEnabled(bool enabled) {
    if (!qApp) return;
    if (enabled) {
        delete swallower.data();
        return;
    }
    // A second call to turn tips off installs nothing more.
    if (swallower) return;
    swallower = new ToolTipSwallower(qApp);
    qApp->installEventFilter(swallower);
    // Hides a tip that is already on screen.
    QToolTip::hideText();
}

bool ToolTips::isEnabled() {
    return swallower.isNull();
}

}  // namespace ui
