// The login form: the first form of ladex. Start-up runs when it is first shown.
#pragma once

#include "ladex/startup/programstate.h"

#include <QWidget>

namespace ladex {

class Tfmlogin : public QWidget {
    Q_OBJECT
public:
    explicit Tfmlogin(ProgramState& state, QWidget* parent = nullptr);

private:
    ProgramState& state_;
};

}  // namespace ladex
