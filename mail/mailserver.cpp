/*
 * Reads and writes the mail server settings and sender identity in the PDATA row, and seals the
 * SMTP password with libsodium secretbox. readKey returns the installation's key, making the key
 * file when sealing needs it. sealSecret stores "sb1:" and the base64 of the nonce followed by
 * secretbox output, and openSecret reverses those steps. loadMailServer opens a sealed password or
 * marks it unreadable, and seals and writes back one found in clear.
 */
#include "mail/mailserver.h"

#include "db/query.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sodium.h>

#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace rk::mail {

namespace {

// openSecret skips exactly this prefix's length before decoding the base64.
const QByteArray kPrefix = QByteArrayLiteral("sb1:");

void initSodium()
{
    // The static runs sodium_init once per process; a failure is kept, so every later call throws
    // again.
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw std::runtime_error("libsodium could not be initialised");
}

// The key, made when the file is missing: created with O_EXCL and mode 0600
// so that it is never readable by others, not even for a moment.
std::optional<QByteArray> readKey(const QString& keyFile, bool create)
{
    initSodium();
    const QByteArray path = QFile::encodeName(keyFile);
    int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && create) {
        QDir().mkpath(QFileInfo(keyFile).absolutePath());
        QByteArray key(crypto_secretbox_KEYBYTES, 0);
        randombytes_buf(key.data(), size_t(key.size()));
        // If another process made the file between the two opens, O_EXCL fails, out is negative
        // and the reopen below reads that process's key.
        const int out = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (out >= 0) {
            const bool written = ::write(out, key.constData(), size_t(key.size())) == key.size();
            const bool synced = ::fsync(out) == 0;
            ::close(out);
            // A partly written key is removed, so a later call makes a fresh one instead of
            // reporting the file as damaged.
            if (!written || !synced) {
                ::unlink(path.constData());
                throw std::runtime_error("The mail key file could not be written: " + keyFile.toStdString());
            }
        }
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) {
        if (create)
            throw std::runtime_error("The mail key file could not be made: " + keyFile.toStdString());
        return std::nullopt;
    }
    // A key file others can read is put right.
    struct stat st {};
    // Clears the group and other bits whenever any of them is set; a failing fstat or fchmod is
    // ignored.
    if (::fstat(fd, &st) == 0 && (st.st_mode & 077))
        ::fchmod(fd, 0600);
    QByteArray key(crypto_secretbox_KEYBYTES, 0);
    const ssize_t n = ::read(fd, key.data(), size_t(key.size()));
    ::close(fd);
    // A key file shorter than crypto_secretbox_KEYBYTES throws when sealing, but gives nullopt
    // when opening, which loadMailServer reports as an unreadable password.
    if (n != key.size()) {
        if (create)
            throw std::runtime_error("The mail key file is damaged: " + keyFile.toStdString());
        return std::nullopt;
    }
    return key;
}

} // namespace

QString keyFileFor(const QString& settingsFile)
{
    return QFileInfo(settingsFile).absoluteDir().filePath(QStringLiteral("mail.key"));
}

bool isSealed(const QString& stored)
{
    return stored.startsWith(QString::fromLatin1(kPrefix));
}

QString sealSecret(const QString& clear, const QString& keyFile)
{
    // With create set, readKey either returns a key or throws, so the dereference always has a
    // value.
    QByteArray key = *readKey(keyFile, true);
    const QByteArray plain = clear.toUtf8();
    // Nonce, then the MAC and ciphertext written by crypto_secretbox_easy: a 5-byte password gives
    // 24 + 16 + 5 = 45 bytes before base64.
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), 0);
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.constData()),
                          quint64(plain.size()), nonce, reinterpret_cast<const unsigned char*>(key.constData()));
    sodium_memzero(key.data(), size_t(key.size()));
    return QString::fromLatin1(kPrefix + box.toBase64());
}

std::optional<QString> openSecret(const QString& sealed, const QString& keyFile)
{
    if (!isSealed(sealed))
        return std::nullopt;
    const QByteArray box = QByteArray::fromBase64(sealed.mid(kPrefix.size()).toLatin1());
    // Anything shorter than nonce plus MAC cannot be sealed text, and this check keeps the plain
    // size computed below from going negative.
    if (box.size() < qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return std::nullopt;
    std::optional<QByteArray> key = readKey(keyFile, false);
    if (!key)
        return std::nullopt;
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    const qsizetype sealedSize = box.size() - qsizetype(crypto_secretbox_NONCEBYTES);
    QByteArray plain(sealedSize - qsizetype(crypto_secretbox_MACBYTES), 0);
    // Nonzero when the MAC does not verify, as with another installation's key or altered text.
    const int rc = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                              nonce + crypto_secretbox_NONCEBYTES, quint64(sealedSize), nonce,
                                              reinterpret_cast<const unsigned char*>(key->constData()));
    sodium_memzero(key->data(), size_t(key->size()));
    if (rc != 0)
        return std::nullopt;
    return QString::fromUtf8(plain);
}

MailServer loadMailServer(const db::Database& db, const QString& keyFile)
{
    MailServer s;
    db::Query q(db, QStringLiteral("SELECT SERVERNAME, PORT, USERNAME, PASS FROM PDATA"));
    q.exec();
    if (!q.next())
        return s;
    s.host = q.text(QStringLiteral("SERVERNAME")).trimmed();
    s.port = q.toInt(QStringLiteral("PORT"), 25);
    // A port outside 1 to 65535 falls back to 25, like a missing one.
    if (s.port <= 0 || s.port > 65535)
        s.port = 25;
    s.user = q.text(QStringLiteral("USERNAME")).trimmed();
    const QString stored = q.text(QStringLiteral("PASS"));
    q.close();
    // An empty PASS means no password: it is neither marked unreadable nor sealed.
    if (stored.isEmpty())
        return s;
    if (isSealed(stored)) {
        if (const auto clear = openSecret(stored, keyFile))
            s.password = *clear;
        else
            s.passwordUnreadable = true;
        return s;
    }
    // Stored in clear by an older version: sealed from now on.
    s.password = stored;
    // If the key file cannot be made, sealSecret throws before this UPDATE runs and the clear text
    // stays stored.
    db::Query(db, QStringLiteral("UPDATE PDATA SET PASS = :p"))
        .bind(QStringLiteral("p"), sealSecret(stored, keyFile))
        .exec();
    return s;
}

MailIdentity loadMailIdentity(const db::Database& db)
{
    db::Query q(db, QStringLiteral("SELECT TNAME, EMAIL FROM PDATA"));
    q.exec();
    MailIdentity id;
    if (q.next()) {
        id.name = q.text(QStringLiteral("TNAME")).trimmed();
        id.address = q.text(QStringLiteral("EMAIL")).trimmed();
    }
    return id;
}

void postMailServer(const db::Database& db, const QString& host, int port, const QString& user,
                    const std::optional<QString>& sealedPassword)
{
    db::Query(db, QStringLiteral("UPDATE PDATA SET SERVERNAME = :h, PORT = :p, USERNAME = :u"))
        .bind(QStringLiteral("h"), host.trimmed().left(100))
        .bind(QStringLiteral("p"), port)
        .bind(QStringLiteral("u"), user.trimmed().left(50))
        .exec();
    // An empty user name always clears the password; otherwise a missing sealedPassword leaves
    // PASS as it is.
    if (user.trimmed().isEmpty())
        db::Query(db, QStringLiteral("UPDATE PDATA SET PASS = ''")).exec();
    else if (sealedPassword)
        db::Query(db, QStringLiteral("UPDATE PDATA SET PASS = :p")).bind(QStringLiteral("p"), *sealedPassword).exec();
}

bool hasStoredPassword(const db::Database& db)
{
    db::Query q(db, QStringLiteral("SELECT PASS FROM PDATA"));
    q.exec();
    // True only when the row exists and PASS is not empty, sealed or not.
    return q.next() && !q.text(QStringLiteral("PASS")).isEmpty();
}

} // namespace rk::mail
