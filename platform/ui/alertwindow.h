// A small non-modal window centred on the screen that shows one rich-text message, fades in and
// hides itself after a time (4000 ms unless told otherwise). Long work shows it while it runs.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPropertyAnimation;
class QTimer;

namespace ui {

class AlertWindow : public QWidget {
    Q_OBJECT
public:
    explicit AlertWindow(QWidget* parent = nullptr);

    // Replaces the message (HTML) and shows the window; it hides itself after `hideAfterMs`.
    void showMessage(const QString& html, int hideAfterMs = 4000);
    QString message() const;

private:
    QLabel* label_;
    QTimer* timer_;
    QPropertyAnimation* fade_;

    void centreOnScreen();
};

}  // namespace ui
