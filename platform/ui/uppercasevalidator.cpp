/*
 * Upper-cases the whole input in place and accepts any text, leaving the position as it was.
 */
#include "uppercasevalidator.h"

namespace ui {

QValidator::State UpperCaseValidator::validate(QString& input, int&) const {
    input = input.toUpper();
    return Acceptable;
}

}  // namespace ui

#include "moc_uppercasevalidator.cpp"
