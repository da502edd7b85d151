#include "ladex/billentry/billform.h"

#include <QWidget>

namespace ladex {

void BillFormParts::add(QWidget* widget, const QString& name) {
    widget->setObjectName(name);
    widgets.insert(name, widget);
}

}  // namespace ladex
