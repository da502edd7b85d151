/*
 * Builds an error carrying its kind and the message as the std::runtime_error text.
 */
#include "reporterror.h"

namespace report {

ReportError::ReportError(Kind kind, const QString& message) : std::runtime_error(message.toStdString()), kind_(kind) {}

}  // namespace report
