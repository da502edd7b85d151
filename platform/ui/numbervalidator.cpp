/*
 * Checks a number field's text keystroke by keystroke in one scan: optional minus, integer digits,
 * optional point and fraction digits, then nothing else. Shape errors are Invalid, refusing the
 * keystroke; an incomplete or unstorable number is Intermediate.
 */
#include "numbervalidator.h"

#include "fieldtext.h"

namespace ui {

namespace {

// Digits of the magnitude, sign not counted: 32767 gives 5, 0 gives 1.
int digitsOf(qint64 n) {
    int digits = 1;
    while (n /= 10) ++digits;
    return digits;
}

}  // namespace

NumberValidator::NumberValidator(const tables::FieldDef& field, QObject* parent) : QValidator(parent), field_(field) {}

QValidator::State NumberValidator::validate(QString& input, int&) const {
    const bool whole = FieldText::isWholeNumber(field_);
    const bool negative = !whole || FieldText::minimum(field_) < 0;
    const int decimals = FieldText::typedDecimals(field_);
    int at = 0;
    if (at < input.size() && input[at] == QLatin1Char('-')) {
        if (!negative) return Invalid;
        ++at;
    }
    int integerDigits = 0;
    // isDigit also matches digits of other scripts; the < 128 test keeps only 0 to 9.
    while (at < input.size() && input[at].isDigit() && input[at].unicode() < 128) {
        ++integerDigits;
        ++at;
    }
    int fractionDigits = -1;  // no point
    if (at < input.size() && input[at] == QLatin1Char('.')) {
        if (whole) return Invalid;
        ++at;
        fractionDigits = 0;
        while (at < input.size() && input[at].isDigit() && input[at].unicode() < 128) {
            ++fractionDigits;
            ++at;
        }
    }
    if (at != input.size()) return Invalid;
    if (decimals >= 0 && fractionDigits > decimals) return Invalid;
    if (whole && integerDigits > digitsOf(FieldText::maximum(field_))) return Invalid;
    // An empty text is Acceptable; "-", "." or "-." alone is Intermediate, waiting for digits.
    if (integerDigits == 0 && fractionDigits <= 0) return input.isEmpty() ? Acceptable : Intermediate;
    return FieldText::fromText(field_, input) ? Acceptable : Intermediate;
}

}  // namespace ui

#include "moc_numbervalidator.cpp"
