// Passwords of users are kept as salted slow hashes (libsodium), never in clear.
#pragma once

#include <QString>

namespace common {

// A salted hash in libsodium's string form ("$argon2id$..."), at most 127 characters.
QString hashPassword(const QString& password);
// Whether a password matches a stored hash. A stored value that is not a hash never matches.
bool verifyPassword(const QString& storedHash, const QString& password);
// Whether a stored value is a hash of this module (older users tables hold passwords in clear).
bool isPasswordHash(const QString& stored);

// The settings key and default of the default administrator's password, written hashed into a
// new users table.
inline constexpr const char* kDefaultAdminPasswordKey = "Security/DefaultAdminPassword";
inline constexpr const char* kDefaultAdminPassword = "QVERN";

}  // namespace common
