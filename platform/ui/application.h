// The application object of every program: each event goes through `notify`, and an error that an
// event's handler lets out is shown in the application's error box instead of leaving the event
// loop. The program goes on; no error crosses an event loop, a nested one (a modal dialog, a
// message box) included.
#pragma once

#include <QApplication>
#include <QStringList>
#include <memory>

namespace ui {

class MessageService;
class DialogMessageService;

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    ~Application() override;

    // The application running, or nullptr when it is a plain QApplication.
    static Application* instance();

    // The service the error box shows through; nullptr: real message boxes.
    void setMessageService(MessageService* messages);

    // Delivers the event. While an event loop runs, an error of the handler is caught here and
    // shown; before any loop runs (start-up), it goes on to the code that sent the event.
    bool notify(QObject* receiver, QEvent* event) override;

    // Shows the text in the error box (error, OK) as soon as the event loop is back, once the
    // handler that failed has ended; texts wait their turn, and one already waiting is not
    // added twice.
    void showError(const QString& text);

private:
    void showWaiting();

    MessageService* messages_ = nullptr;
    std::unique_ptr<DialogMessageService> boxes_;
    QStringList waiting_;
    bool showing_ = false;
};

}  // namespace ui
