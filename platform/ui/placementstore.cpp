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

QString key(const PlacementKeys& keys, const QString& name) {
    return keys.group + QLatin1Char('/') + name;
}

PlacementKeys keysOf(const QString& tag, PlacementStore::What what) {
    return what == PlacementStore::What::PositionOnly ? PlacementKeys::positionOf(tag) : PlacementKeys::forTag(tag);
}

// An integer stored under `name`, or nothing when the name is empty, the key is missing or not a
// number.
std::optional<int> storedInt(const sys::Settings& settings, const PlacementKeys& keys, const QString& name) {
    if (name.isEmpty()) return std::nullopt;
    const QString key = ui::key(keys, name);
    if (!settings.contains(key)) return std::nullopt;
    bool ok = false;
    const int value = settings.value(key).toString().trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// The stored width and height, when both are there and usable. A form that keeps only one of the
// two keeps its other side as it is (`current`).
std::optional<QSize> storedSize(const PlacementKeys& keys, const QSize& current) {
    if (keys.width.isEmpty() && keys.height.isEmpty()) return std::nullopt;
    const sys::Settings settings;
    const auto width = keys.width.isEmpty() ? current.width() : storedInt(settings, keys, keys.width);
    const auto height = keys.height.isEmpty() ? current.height() : storedInt(settings, keys, keys.height);
    if (width && height && *width > 0 && *height > 0) return QSize(*width, *height);
    return std::nullopt;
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
    PlacementFilter(QWidget* form, PlacementKeys keys) : QObject(form), form_(form), keys_(std::move(keys)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == form_) {
            switch (event->type()) {
                case QEvent::Show:
                    if (!restored_) {
                        restored_ = true;
                        // A size the user left is theirs; a form opening for the first time
                        // opens as large as its controls ask.
                        const bool sized = storedSize(keys_, form_->size()).has_value();
                        PlacementStore::restore(form_, keys_);
                        if (!sized) PlacementStore::fitContents(form_);
                    }
                    break;
                case QEvent::Close:
                case QEvent::Hide:
                    // A hide before the first show (a form built and dropped) has nothing worth keeping.
                    if (restored_) PlacementStore::save(form_, keys_);
                    break;
                default:
                    break;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> form_;
    PlacementKeys keys_;
    bool restored_ = false;
};

}  // namespace

QString PlacementKeys::name(const QString& tag, const QString& property) {
    return QStringLiteral("(%1)_%2").arg(tag, property);
}

PlacementKeys PlacementKeys::forTag(const QString& tag) {
    return {name(tag, QStringLiteral("Left")), name(tag, QStringLiteral("Top")), name(tag, QStringLiteral("Width")),
            name(tag, QStringLiteral("Height")), name(tag, QStringLiteral("WindowState"))};
}

PlacementKeys PlacementKeys::positionOf(const QString& tag) {
    return {name(tag, QStringLiteral("Left")), name(tag, QStringLiteral("Top")), {}, {}, {}};
}

void PlacementStore::restore(QWidget* form, const QString& tag, What what) {
    restore(form, keysOf(tag, what));
}

void PlacementStore::save(const QWidget* form, const QString& tag, What what) {
    save(form, keysOf(tag, what));
}

void PlacementStore::attach(QWidget* form, const QString& tag, What what) {
    attach(form, keysOf(tag, what));
}

// Positions and sizes are those of the form's client area (QWidget::geometry), so that a restore
// puts back exactly what was saved whatever frame the window system draws.
void PlacementStore::restore(QWidget* form, const PlacementKeys& keys) {
    if (!form) return;
    const sys::Settings settings;
    const auto left = storedInt(settings, keys, keys.left);
    const auto top = storedInt(settings, keys, keys.top);

    QSize size = form->size();
    if (const auto stored = storedSize(keys, size)) {
        size = stored->expandedTo(form->minimumSize()).boundedTo(form->maximumSize());
        form->resize(size);
    }
    if (left && top) {
        // A screen that has since gone (a second monitor unplugged) would leave the form out of reach.
        const QRect rect(QPoint(*left, *top), size);
        if (onSomeScreen(rect)) {
            if (keys.framePosition)
                form->move(rect.topLeft());
            else
                form->setGeometry(rect);
        }
    }
    // A form that was closed minimised opens normal: a form that starts minimised is lost to the user.
    const auto state = storedInt(settings, keys, keys.windowState);
    if (state && *state == Maximised)
        form->setWindowState((form->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
}

void PlacementStore::save(const QWidget* form, const PlacementKeys& keys) {
    if (!form) return;
    // A maximised or minimised form keeps the placement it returns to.
    QRect rect = form->geometry();
    if ((form->isMaximized() || form->isMinimized() || form->isFullScreen()) && form->normalGeometry().isValid())
        rect = form->normalGeometry();
    else if (keys.framePosition)
        rect.moveTopLeft(form->pos());

    // One flush for the form's keys, none when the form closes where it was (the store is flushed
    // to disk on every write, which costs a closing form tens of milliseconds per key).
    QList<std::pair<QString, QVariant>> values;
    auto write = [&values, &keys](const QString& name, int value) {
        if (!name.isEmpty()) values.append({key(keys, name), value});
    };
    write(keys.left, rect.left());
    write(keys.top, rect.top());
    write(keys.width, rect.width());
    write(keys.height, rect.height());
    write(keys.windowState, form->isMinimized() ? Minimised : form->isMaximized() ? Maximised : Normal);
    sys::Settings().setValues(values);
}

void PlacementStore::fitContents(QWidget* form) {
    if (!form) return;
    QSize wanted = form->sizeHint();
    if (!wanted.isValid()) return;  // no layout: nothing asks for room
    const QScreen* screen = form->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    if (area.isValid()) wanted = wanted.boundedTo(area.size());
    const QSize size = form->size().expandedTo(wanted).boundedTo(form->maximumSize());
    if (size == form->size()) return;
    // A window that nobody has placed yet keeps it so: the window system places it (a dialog
    // centres itself on its owner after this, at its new size).
    if (form->isWindow() && !form->testAttribute(Qt::WA_Moved)) {
        form->resize(size);
        return;
    }
    QRect rect(form->geometry().topLeft(), size);
    // A form that grows past an edge of its screen moves back onto it.
    if (area.isValid() && area.intersects(rect)) {
        if (rect.right() > area.right()) rect.moveRight(area.right());
        if (rect.bottom() > area.bottom()) rect.moveBottom(area.bottom());
        if (rect.left() < area.left()) rect.moveLeft(area.left());
        if (rect.top() < area.top()) rect.moveTop(area.top());
    }
    form->setGeometry(rect);
}

void PlacementStore::attach(QWidget* form, const PlacementKeys& keys) {
    if (!form) return;
    form->installEventFilter(new PlacementFilter(form, keys));
}

}  // namespace ui
