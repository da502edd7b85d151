/*
 * Hashes and checks user passwords in libsodium's pwhash string form, and initialises the library
 * once before either is used.
 */
#include "common/passwords.h"

#include <sodium.h>

#include <stdexcept>

namespace common {

namespace {
void initialise() {
    // sodium_init runs only on the first call; a failure is remembered, so every later call throws
    // as well.
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw std::runtime_error("The password library could not be initialised");
}
}  // namespace

QString hashPassword(const QString& password) {
    initialise();
    const QByteArray clear = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, clear.constData(), quint64(clear.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("Out of memory while hashing a password");
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString& storedHash, const QString& password) {
    initialise();
    const QByteArray hash = storedHash.toLatin1();
    // Turns down values that cannot be a hash string, such as a clear-text password, before
    // libsodium reads them. The length check leaves room within crypto_pwhash_STRBYTES for the
    // terminating null.
    if (hash.isEmpty() || hash.size() >= crypto_pwhash_STRBYTES || !hash.startsWith('$')) return false;
    const QByteArray clear = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), clear.constData(), quint64(clear.size())) == 0;
}

bool isPasswordHash(const QString& stored) {
    return stored.startsWith(QLatin1String("$argon2id$")) || stored.startsWith(QLatin1String("$argon2i$")) ||
           stored.startsWith(QLatin1String("$7$"));
}

}  // namespace common
