/*
 * Sends every event through notify, which catches an exception from a handler only while an event
 * loop runs and queues its text. showWaiting then drains the queue through the message service
 * that was set or, without one, through the dialog service owned here. The showing_ flag keeps an
 * event handled inside a shown box from starting a second drain. The zero-delay timer puts the box
 * off until the failing handler has returned.
 */
#include "platform/ui/application.h"

#include "platform/ui/messageservice.h"

#include <QDebug>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <exception>

namespace ui {

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv), boxes_(std::make_unique<DialogMessageService>()) {}

Application::~Application() = default;

Application* Application::instance() {
    return dynamic_cast<Application*>(QCoreApplication::instance());
}

void Application::setMessageService(MessageService* messages) {
    messages_ = messages;
}

bool Application::notify(QObject* receiver, QEvent* event) {
    // Loop level 0 means no exec() has started yet, so the exception is left to reach the code
    // that sent the event.
    if (QThread::currentThread()->loopLevel() == 0) return QApplication::notify(receiver, event);
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
    } catch (...) {
        showError(QStringLiteral("An unexpected error occurred."));
    }
    return false;
}

void Application::showError(const QString& text) {
    // Also in the program's log, for a box that the end of the program does not let appear.
    qWarning().noquote() << "Error:" << text;
    if (!waiting_.contains(text)) waiting_ << text;
    // A text added while a drain runs needs no new timer, because the drain's loop takes texts
    // from the front until the list is empty.
    if (!showing_) QTimer::singleShot(0, this, &Application::showWaiting);
}

void Application::showWaiting() {
    if (showing_) return;
    showing_ = true;
    // The guard clears showing_ even if a box's show throws, so later errors can still be shown.
    const auto done = qScopeGuard([this] { showing_ = false; });
    MessageService& service = messages_ ? *messages_ : *boxes_;
    while (!waiting_.isEmpty()) service.show(MessageType::Error, waiting_.takeFirst(), Button::Ok);
}

}  // namespace ui
