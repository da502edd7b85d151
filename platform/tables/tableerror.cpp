/*
 * Builds a table error from its kind, its table name and its message.
 */
#include "tableerror.h"

namespace tables {

// The message is stored in UTF-8 as the runtime_error text, and message() decodes it back from
// UTF-8.
TableError::TableError(Kind kind, const QString& table, const QString& message)
    : std::runtime_error(message.toStdString()), kind_(kind), table_(table) {}

}  // namespace tables
