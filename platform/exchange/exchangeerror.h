// The one error type of the import and export layer: a message the user can read as it stands.
#pragma once

#include <QString>
#include <stdexcept>

namespace exchange {

class ExchangeError : public std::runtime_error {
public:
    explicit ExchangeError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

}  // namespace exchange
