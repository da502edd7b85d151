#include "ladex/startup/tfmlogin.h"

#include "platform/ui/placementstore.h"

namespace ladex {

Tfmlogin::Tfmlogin(ProgramState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setObjectName(QStringLiteral("fmlogin"));
    setWindowTitle(QStringLiteral("LADEX - Log In"));
    resize(360, 200);
    // The login form keeps only its position.
    ui::PlacementStore::attach(this, QStringLiteral("Logon"), ui::PlacementStore::What::PositionOnly);
}

}  // namespace ladex
