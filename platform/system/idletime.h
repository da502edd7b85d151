// How long the user has left the workstation alone: whole seconds since the last keyboard or
// mouse input. The session's figure comes from the X server's screen-saver extension, so input to
// any program counts; where no X server answers (a Wayland session, the offscreen platform), the
// figure is the time since the last input that any window of this program received. Tests
// replace the source with a scripted one.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QtGlobal>
#include <memory>

namespace sys {

class IdleTime {
public:
    virtual ~IdleTime() = default;
    // Whole seconds without input, rounded down.
    virtual qint64 idleSeconds() = 0;
};

// The source the program uses.
class SessionIdleTime : public IdleTime, private QObject {
public:
    enum class Source {
        Automatic,  // the X session when the program runs on X and the server answers, else own input
        XSession,   // the X server named by DISPLAY (none answering: own input)
        OwnInput,   // input to this program's windows only
    };
    explicit SessionIdleTime(Source source = Source::Automatic);
    ~SessionIdleTime() override;

    qint64 idleSeconds() override;
    // Milliseconds, for callers that need the finer figure.
    qint64 idleMilliseconds();
    // Whether the figure is the X session's.
    bool fromXSession() const;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;

    struct X11;
    std::unique_ptr<X11> x11_;
    QElapsedTimer sinceInput_;
};

// For tests: the seconds a test sets.
class ScriptedIdleTime : public IdleTime {
public:
    qint64 idleSeconds() override { return seconds; }
    qint64 seconds = 0;
};

}  // namespace sys
