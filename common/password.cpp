/*
 * Hashes and checks stored passwords in libsodium's Argon2 string form. The library is set up
 * lazily before its first use, and a failed setup throws. An empty password is stored as an empty
 * string and matches only an empty entry.
 */
#include "common/password.h"

#include <sodium.h>
#include <stdexcept>

namespace rk {

namespace {

void initSodium()
{
    // The static runs sodium_init once. If it failed, every later call throws again, because ok
    // stays false.
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw std::runtime_error("libsodium could not be initialised");
}

} // namespace

QString hashPassword(const QString& plain)
{
    if (plain.isEmpty())
        return QString();
    initSodium();
    const QByteArray utf8 = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // Interactive limits: about a tenth of a second, fine for a login.
    if (crypto_pwhash_str(out, utf8.constData(), quint64(utf8.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("Out of memory while hashing a password");
    // crypto_pwhash_str writes a NUL-terminated ASCII string, so fromLatin1 takes the whole hash.
    return QString::fromLatin1(out);
}

bool isPasswordHash(const QString& stored)
{
    return stored.startsWith(QLatin1String("$argon2id$")) || stored.startsWith(QLatin1String("$argon2i$"));
}

bool verifyPassword(const QString& stored, const QString& typed)
{
    if (stored.isEmpty())
        return typed.isEmpty();
    // A stored value without the Argon2 prefix, such as a clear-text password, never matches.
    if (!isPasswordHash(stored))
        return false;
    initSodium();
    const QByteArray hash = stored.toLatin1();
    const QByteArray utf8 = typed.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(), quint64(utf8.size())) == 0;
}

} // namespace rk
