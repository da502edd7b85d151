/*
 * Keeps an element's live definition apart from its design copy. Run-time changes can be undone
 * with restore(), or saved and put back whole through State.
 */
#include "element.h"

namespace report {

Element::Element(const ElementDef& def) : def_(def), design_(def) {
    // A check box starts ticked when its text is "Y" in any case.
    checked_ = def_.kind == ElementKind::CheckBox && def_.text.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
}

void Element::restore() {
    def_ = design_;
    checked_ = def_.kind == ElementKind::CheckBox && def_.text.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
    // checkedValue, image and keepAspect are not reset.
    checkStyle_ = CheckStyle::XInBox;
}

void Element::setState(const State& s) {
    def_ = s.def;
    checked_ = s.checked;
    checkedValue_ = s.checkedValue;
    checkStyle_ = s.checkStyle;
    image_ = s.image;
    keepAspect_ = s.keepAspect;
}

QStringList Element::lines() const {
    if (def_.text.isEmpty()) return {};
    return def_.text.split(QLatin1Char('\n'));
}

void Element::setLines(const QStringList& lines) {
    // An empty list gives empty text, which lines() returns as no lines.
    def_.text = lines.join(QLatin1Char('\n'));
}

void Element::setBinding(const QString& pipeline, const QString& field) {
    def_.pipeline = pipeline;
    def_.field = field;
}

}  // namespace report
