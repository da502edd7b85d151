// What a number field takes while it is typed: whole-number fields (Integer, ShortInt, Numeric
// without decimals) digits with an optional minus, as many digits as the type's range has;
// decimal fields (Double, CurDouble, Numeric with decimals) a decimal number with at most the
// field's decimals. Letters and other characters are refused as they are typed. A number of the
// right shape that lies outside the range is left as typed (intermediate) so that leaving the
// control can say why it cannot be stored.
#pragma once

#include "platform/tables/layout.h"

#include <QValidator>

namespace ui {

class NumberValidator : public QValidator {
    Q_OBJECT
public:
    explicit NumberValidator(const tables::FieldDef& field, QObject* parent = nullptr);

    State validate(QString& input, int& pos) const override;
    const tables::FieldDef& field() const { return field_; }

private:
    tables::FieldDef field_;
};

}  // namespace ui
