// A window that stands for a modal run ("show it modally; when it closes, ... ends"): an event loop
// that runs while the window is open. The loop ends when the window is closed or hidden by the
// program, or destroyed; minimising the window (a hide that the window system sends) is not
// closing it, and the loop goes on.
#pragma once

#include <QEventLoop>
#include <QObject>
#include <QPointer>

class QWidget;

namespace ui {

class WindowLoop : public QObject {
public:
    explicit WindowLoop(QWidget* window);
    ~WindowLoop() override;

    // Runs until the window is done; returns at once when it is not shown.
    void exec();
    bool isRunning() const { return loop_.isRunning(); }

    // Runs the loop of a window already shown.
    static void runWhileOpen(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
    QEventLoop loop_;
};

}  // namespace ui
