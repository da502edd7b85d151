#include "ladex/setup/programshutdown.h"

#include "ladex/startup/tdm.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>
#include <cstdio>

namespace ladex {

namespace {

bool endingNow = false;

void logFailure(const tables::Dataset& dataset, const char* what) {
    std::fprintf(stderr, "ladex: shut-down: post of %s refused: %s\n", qPrintable(dataset.tableName()), what);
}

// Closes one window as its own Close would (its close handler posts what it holds); a window
// that refuses is hidden all the same, and a dialog's event loop is told to return.
void closeWindow(QWidget* window) {
    window->close();
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
        if (dialog->isVisible()) dialog->reject();
    }
    if (window->isVisible()) window->hide();
}

}  // namespace

bool ProgramShutdown::ending() {
    return endingNow;
}

void ProgramShutdown::postPending(tables::Dataset& dataset) noexcept {
    try {
        dataset.postPending();
    } catch (const std::exception& e) {
        logFailure(dataset, e.what());
        dataset.cancel();
    } catch (...) {
        logFailure(dataset, "unknown error");
        dataset.cancel();
    }
}

void ProgramShutdown::postAndClose(tables::Dataset& dataset) noexcept {
    postPending(dataset);
    try {
        dataset.close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ladex: shut-down: close of %s failed: %s\n", qPrintable(dataset.tableName()), e.what());
    } catch (...) {
        std::fprintf(stderr, "ladex: shut-down: close of %s failed: unknown error\n", qPrintable(dataset.tableName()));
    }
}

void ProgramShutdown::endProgram(TDM* dm, const QVector<tables::Dataset*>& postFirst) {
    if (endingNow) return;
    endingNow = true;
    try {
        // Every event loop returns when control reaches it again, and no new one starts: a
        // message box a closing window would show cannot hold the shut-down.
        QCoreApplication::exit(0);
        // Modal dialogs and message boxes first, the innermost first, then every other window.
        for (int guard = 0; guard < 64; ++guard) {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) break;
            closeWindow(modal);
        }
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible()) closeWindow(window);
        if (dm) {
            for (tables::Dataset* ds : postFirst) postAndClose(*ds);
            // Masters before details: a pending detail is posted while its master is still open.
            for (tables::Dataset* ds : dm->datasets()) postPending(*ds);
            dm->disconnect();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ladex: shut-down: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "ladex: shut-down failed\n");
    }
    endingNow = false;
}

}  // namespace ladex
