#include "ladex/startup/tfmlogin.h"

#include "platform/ui/placementstore.h"

namespace ladex {

Tfmlogin::Tfmlogin(ProgramState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setObjectName(QStringLiteral("fmlogin"));
    setWindowTitle(QStringLiteral("LADEX - Log In"));
    resize(360, 200);
    // The login form keeps only its position, under "(Logon)_Left" and "(Logon)_Top".
    ui::PlacementStore::attach(
        this, ui::PlacementKeys{.left = QStringLiteral("(Logon)_Left"), .top = QStringLiteral("(Logon)_Top")});
}

}  // namespace ladex
