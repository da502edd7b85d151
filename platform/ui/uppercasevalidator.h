// Turns what is typed into upper case as it is typed (the cursor stays where it was).
#pragma once

#include <QValidator>

namespace ui {

class UpperCaseValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

}  // namespace ui
