#include "platform/ui/placementstore.h"

#include "platform/system/settings.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <optional>

namespace ui {

namespace {

enum StoredState { Normal = 0, Minimised = 1, Maximised = 2 };

QString key(const QString& tag, const char* property) {
    return QStringLiteral("System/(%1)_%2").arg(tag, QLatin1String(property));
}

// An integer stored under `key`, or nothing when the key is missing or not a number.
std::optional<int> storedInt(const sys::Settings& settings, const QString& key) {
    if (!settings.contains(key)) return std::nullopt;
    bool ok = false;
    const int value = settings.value(key).toString().trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

bool onSomeScreen(const QRect& rect) {
    const auto screens = QGuiApplication::screens();
    for (const QScreen* screen : screens) {
        if (screen->availableGeometry().intersects(rect)) return true;
    }
    return false;
}

// Restores on the first show and saves whenever the form closes or hides.
class PlacementFilter : public QObject {
public:
    PlacementFilter(QWidget* form, QString tag, PlacementStore::What what)
        : QObject(form), form_(form), tag_(std::move(tag)), what_(what) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == form_) {
            switch (event->type()) {
                case QEvent::Show:
                    if (!restored_) {
                        restored_ = true;
                        PlacementStore::restore(form_, tag_, what_);
                    }
                    break;
                case QEvent::Close:
                case QEvent::Hide:
                    // A hide before the first show (a form built and dropped) has nothing worth keeping.
                    if (restored_) PlacementStore::save(form_, tag_, what_);
                    break;
                default:
                    break;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> form_;
    QString tag_;
    PlacementStore::What what_;
    bool restored_ = false;
};

}  // namespace

// Positions and sizes are those of the form's client area (QWidget::geometry), so that a restore
// puts back exactly what was saved whatever frame the window system draws.
void PlacementStore::restore(QWidget* form, const QString& tag, What what) {
    if (!form) return;
    const sys::Settings settings;
    const auto left = storedInt(settings, key(tag, "Left"));
    const auto top = storedInt(settings, key(tag, "Top"));

    QSize size = form->size();
    if (what == What::PositionAndSize) {
        const auto width = storedInt(settings, key(tag, "Width"));
        const auto height = storedInt(settings, key(tag, "Height"));
        if (width && height && *width > 0 && *height > 0) {
            size = QSize(*width, *height).expandedTo(form->minimumSize()).boundedTo(form->maximumSize());
            form->resize(size);
        }
    }
    if (left && top) {
        // A screen that has since gone (a second monitor unplugged) would leave the form out of reach.
        const QRect rect(QPoint(*left, *top), size);
        if (onSomeScreen(rect)) form->setGeometry(rect);
    }
    if (what == What::PositionAndSize) {
        // A form that was closed minimised opens normal: a form that starts minimised is lost to the user.
        const auto state = storedInt(settings, key(tag, "State"));
        if (state && *state == Maximised)
            form->setWindowState((form->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    }
}

void PlacementStore::save(const QWidget* form, const QString& tag, What what) {
    if (!form) return;
    // A maximised or minimised form keeps the placement it returns to.
    QRect rect = form->geometry();
    if ((form->isMaximized() || form->isMinimized() || form->isFullScreen()) && form->normalGeometry().isValid())
        rect = form->normalGeometry();

    sys::Settings settings;
    settings.setValue(key(tag, "Left"), rect.left());
    settings.setValue(key(tag, "Top"), rect.top());
    if (what == What::PositionOnly) return;
    settings.setValue(key(tag, "Width"), rect.width());
    settings.setValue(key(tag, "Height"), rect.height());
    const int state = form->isMinimized() ? Minimised : form->isMaximized() ? Maximised : Normal;
    settings.setValue(key(tag, "State"), state);
}

void PlacementStore::attach(QWidget* form, const QString& tag, What what) {
    if (!form) return;
    form->installEventFilter(new PlacementFilter(form, tag, what));
}

}  // namespace ui
