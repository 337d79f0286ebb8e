/*
 * Reads and changes the engine's physical backup lock, edits the backup-state bits in the header
 * bytes of a copied database file, counts other user attachments, and runs a full validation
 * through the services API. The state and attachment queries each run in a Transaction of their
 * own. The lock statements go through Query, so they use an open Transaction if there is one. The
 * header helpers work on bytes already read from a file and never touch the engine.
 * validateDatabaseFile attaches its own service manager and detaches it on every path.
 */
#include "db/maintenance.h"
#include "db/engine.h"
#include "db/fbapi.h"
#include "db/query.h"

namespace db {

using detail::Status;

// The monitoring tables hold what was true when the transaction first read
// them: each look gets a transaction of its own.
BackupState backupState(const Database& db)
{
    Transaction tx(db);
    Query q(db, QStringLiteral("SELECT MON$BACKUP_STATE FROM MON$DATABASE"));
    q.exec();
    // No row reads as 0, which the mapping below treats as Normal.
    const int s = q.next() ? q.value(0).toInt() : 0;
    q.close();
    tx.commit();
    // 1 is Locked and 2 is Merging; 0 and any other value fall through to Normal.
    return s == 1 ? BackupState::Locked : s == 2 ? BackupState::Merging : BackupState::Normal;
}

void beginBackupLock(const Database& db)
{
    // Query uses the connection's open Transaction if there is one; otherwise it runs in a write
    // transaction of its own and commits it at once.
    Query(db, QStringLiteral("ALTER DATABASE BEGIN BACKUP")).exec();
}

void endBackupLock(const Database& db)
{
    Query(db, QStringLiteral("ALTER DATABASE END BACKUP")).exec();
}

namespace {

// The header page (ODS 12): the page header (type 1 at byte 0), the page
// size at byte 16, the ODS version at 18 and the flags at 42; bits 0x0C00
// of the flags hold the backup state.
constexpr int kPageSizeOffset = 16;
constexpr int kOdsOffset = 18;
constexpr int kFlagsOffset = 42;
constexpr quint16 kBackupMask = 0x0C00;

quint16 word(const QByteArray& b, int at)
{
    // Reads a little-endian 16-bit word; for example, bytes 0x00 then 0x10 give 0x1000, which is
    // 4096.
    return quint16(quint8(b[at])) | quint16(quint16(quint8(b[at + 1])) << 8);
}

} // namespace

bool looksLikeDatabaseHeader(const QByteArray& start)
{
    // Fewer than 44 bytes cannot hold the flags word, so they are refused before any read.
    if (start.size() < kFlagsOffset + 2 || start[0] != 1)
        return false;
    const quint16 pageSize = word(start, kPageSizeOffset);
    // The top bit of the version word is dropped before the range check.
    const quint16 ods = word(start, kOdsOffset) & 0x7FFF;
    const bool sizeOk = pageSize == 4096 || pageSize == 8192 || pageSize == 16384 || pageSize == 32768 ||
                        pageSize == 1024 || pageSize == 2048;
    // Only the six listed page sizes pass, and only versions 10 to 13.
    return sizeOk && ods >= 10 && ods <= 13;
}

bool clearBackupLockFlag(QByteArray& start)
{
    if (!looksLikeDatabaseHeader(start))
        return false;
    // Only the bits in kBackupMask are cleared; every other flag keeps its value.
    const quint16 flags = word(start, kFlagsOffset) & ~kBackupMask;
    // The word is written back low byte first, in the same order that word() reads it.
    start[kFlagsOffset] = char(flags & 0xFF);
    start[kFlagsOffset + 1] = char(flags >> 8);
    return true;
}

int otherAttachments(const Database& db)
{
    Transaction tx(db);
    Query q(db, QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS "
                               "WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SYSTEM_FLAG = 0"));
    q.exec();
    const int n = q.next() ? q.value(0).toInt() : 0;
    q.close();
    tx.commit();
    return n;
}

QStringList validateDatabaseFile(const QString& path, const ConnectionParams& params)
{
    prepareEmbeddedEngine(QString(), path);
    Status st;
    Firebird::IUtil* util = detail::util();
    Firebird::IXpbBuilder* spb = util->getXpbBuilder(&st, Firebird::IXpbBuilder::SPB_ATTACH, nullptr, 0);
    st.check();
    // With no user given, the attachment is made as kEmbeddedOwner.
    const QString user = params.user.isEmpty() ? kEmbeddedOwner : params.user;
    spb->insertString(&st, isc_spb_user_name, user.toUtf8().constData());
    if (!params.password.isEmpty())
        spb->insertString(&st, isc_spb_password, params.password.toUtf8().constData());
    // The file may come from outside: the engine in this process alone serves it.
    if (params.host.isEmpty())
        spb->insertString(&st, isc_spb_config, "Providers = Engine12");
    Firebird::IProvider* provider = detail::master()->getDispatcher();
    Firebird::IService* service =
        provider->attachServiceManager(&st, "service_mgr", spb->getBufferLength(&st), spb->getBuffer(&st));
    // The builder and the provider are released before the status is checked, so a failed attach
    // leaks neither.
    spb->dispose();
    provider->release();
    st.check();

    QStringList lines;
    try {
        Firebird::IXpbBuilder* start = util->getXpbBuilder(&st, Firebird::IXpbBuilder::SPB_START, nullptr, 0);
        st.check();
        start->insertTag(&st, isc_action_svc_repair);
        start->insertString(&st, isc_spb_dbname, path.toUtf8().constData());
        start->insertInt(&st, isc_spb_options, isc_spb_rpr_validate_db | isc_spb_rpr_full);
        // Repair with the validate and full options is the service action that performs the
        // validation.
        service->start(&st, start->getBufferLength(&st), start->getBuffer(&st));
        start->dispose();
        st.check();

        // The validation's report, line by line, until the service ends.
        const unsigned char request[] = {isc_info_svc_line};
        for (;;) {
            unsigned char buffer[8192];
            // Each query asks for one line of output; the call waits until the service has a line
            // or has finished.
            service->query(&st, 0, nullptr, sizeof request, request, sizeof buffer, buffer);
            st.check();
            // isc_info_svc_line, a two-byte length (low byte first), the text.
            bool more = false;
            if (buffer[0] == isc_info_svc_line) {
                const int length = int(buffer[1]) | (int(buffer[2]) << 8);
                // A length of 0 means the service has no more output; a length larger than the
                // buffer can hold is treated the same way, so the loop ends.
                if (length > 0 && length <= int(sizeof buffer) - 3) {
                    more = true;
                    const QString line =
                        QString::fromUtf8(reinterpret_cast<const char*>(buffer + 3), length).trimmed();
                    // Blank lines are dropped, so a sound file gives an empty list.
                    if (!line.isEmpty())
                        lines << line;
                }
            }
            if (!more)
                break;
        }
    } catch (...) {
        // On any failure the service is detached before the exception goes on, so the attachment
        // is never left open.
        service->detach(&st);
        throw;
    }
    service->detach(&st);
    return lines;
}

} // namespace db
