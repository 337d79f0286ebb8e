#pragma once
// Stored passwords: a salted slow hash (Argon2id through libsodium), never
// the typed text.

#include <QString>

namespace rk {

// The string to store for a typed password. An empty password stays empty
// (the first-run administrator logs in with an empty entry).
QString hashPassword(const QString& plain);

// True when `typed` matches what is stored: a hash is verified (letter case
// counts); an empty stored value matches only an empty entry.
bool verifyPassword(const QString& stored, const QString& typed);

// True when the stored value is one of our hashes (as opposed to a
// password an older version kept in the clear).
bool isPasswordHash(const QString& stored);

} // namespace rk
