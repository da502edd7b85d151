// The main window as start-up makes it, for the tests of what it shows and does: created at a user
// level, bound to the data module and the scripted messages, initialised, configured and shown.
#pragma once

#include "ladex/billentry/tfmmain.h"

#include <QApplication>
#include <functional>
#include <memory>

namespace testsupport {

struct MainWindowSetup {
    QString level = QStringLiteral("A");
    bool applyLevel = false;                               // also applies the level's locks, as log-in does
    std::function<void(ladex::Tfmmain&)> beforeInit = {};  // runs before initmain()
};

inline std::unique_ptr<ladex::Tfmmain> openMainWindow(ladex::ProgramState& state, ladex::TDM& dm,
                                                      ui::MessageService& messages, const MainWindowSetup& setup = {}) {
    state.UserLevel = setup.level;
    auto window = std::make_unique<ladex::Tfmmain>(state);
    window->setDataModule(&dm);
    window->setMessageService(&messages);
    if (setup.beforeInit) setup.beforeInit(*window);
    window->initmain();
    window->prcSetDisplay();
    if (setup.applyLevel) window->applyUserLevel(setup.level);
    window->show();
    QApplication::processEvents();
    return window;
}

}  // namespace testsupport
