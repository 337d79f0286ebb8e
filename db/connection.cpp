/*
 * Firebird plumbing behind db::Connection and db::Database: turning engine status into db::Error,
 * converting text for UTF-8 and Windows-1252 stores, attaching and reattaching, starting and
 * ending transactions, and caching prepared statements. A Connection owns an AttachmentState that
 * every Database handle shares through std::shared_ptr; reattach and close swap the attachment
 * inside that state, so existing handles keep pointing at it. requireOpen runs before a
 * transaction is started and, after any attachment has counted a lost connection in g_lostErrors,
 * pings this one and reattaches when the ping fails. Cached statements carry a generation number
 * that close bumps, so statements prepared on a replaced attachment are released instead of
 * reused.
 */
#include "db/connection.h"
#include "db/engine.h"
#include "db/fbapi.h"
#include "db/query.h"
#include "db/searchindex.h"

#include <QFileInfo>

#include <array>
#include <atomic>

namespace db {

namespace detail {

Firebird::IMaster* master()
{
    // A function-local static is initialised exactly once even with several threads, so every
    // caller shares one master interface.
    static Firebird::IMaster* m = Firebird::fb_get_master_interface();
    return m;
}

Firebird::IUtil* util()
{
    static Firebird::IUtil* u = master()->getUtilInterface();
    return u;
}

namespace {
// Counts lost-connection errors from every attachment; each AttachmentState compares it with its
// own lostSeen to decide whether a ping is due. Atomic, so concurrent increments are not lost.
std::atomic<unsigned> g_lostErrors{0};
}

void noteConnectionLost() { ++g_lostErrors; }

Status::Status() : m_status(master()->getStatus()), m_wrapper(m_status) {}

Status::~Status() { m_status->dispose(); }

bool Status::failed() const
{
    return (m_wrapper.getState() & Firebird::IStatus::STATE_ERRORS) != 0;
}

void Status::clear() { m_wrapper.init(); }

Error Status::error() const
{
    char buffer[2048];
    // formatStatus takes a non-const wrapper, hence the cast.
    auto* wrapper = const_cast<Firebird::CheckStatusWrapper*>(&m_wrapper);
    util()->formatStatus(buffer, sizeof buffer, wrapper);
    const QString text = QString::fromUtf8(buffer).trimmed();

    // The vector: isc_arg_gds <code>, followed by typed arguments.
    std::vector<long> codes;
    const intptr_t* v = m_wrapper.getErrors();
    // Each entry is a type tag followed by its value; a counted string carries a length and a
    // pointer and so takes three slots. Example: code A, a counted string, then code B yields
    // codes {A, B}.
    while (v && *v != isc_arg_end) {
        const intptr_t type = v[0];
        if (type == isc_arg_gds) {
            codes.push_back(long(v[1]));
            v += 2;
        } else if (type == isc_arg_cstring) {
            v += 3;
        } else {
            v += 2;
        }
    }
    // Lost connections, update conflicts and overflows are given this program's messages, keeping
    // the codes and the engine text with them; a lost connection is also counted for requireOpen.
    Error probe(text, codes);
    if (probe.isConnectionLost()) {
        noteConnectionLost();
        return Error(connectionLostMessage(), codes, text);
    }
    if (probe.isConflict())
        return Error(conflictMessage(), codes, text);
    if (probe.isOverflow())
        return Error(overflowMessage(), codes, text);
    return probe;
}

void Status::check()
{
    if (failed()) {
        Error e = error();
        // The status is cleared before throwing, so the same Status can be used for the next call.
        clear();
        throw e;
    }
}

void rollbackQuietly(Firebird::ITransaction*& tx)
{
    if (!tx)
        return;
    Status st;
    tx->rollback(&st); // releases the interface when it succeeds
    // When the rollback fails the interface is released by hand; the pointer is nulled either way,
    // so a second call does nothing.
    if (st.failed())
        tx->release();
    tx = nullptr;
}

void commitTransaction(Firebird::ITransaction*& tx)
{
    if (!tx)
        return;
    Status st;
    tx->commit(&st); // releases the interface when it succeeds
    if (st.failed()) {
        // The commit's error is kept and rethrown after the transaction is rolled back and
        // released, leaving tx null in both outcomes.
        Error e = st.error();
        rollbackQuietly(tx);
        throw e;
    }
    tx = nullptr;
}

namespace {

// Windows-1252 bytes 0x80..0x9F; the five bytes it leaves undefined map to
// the C1 control of the same number, so every byte round-trips.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

QByteArray encodeText(const QString& text, TextEncoding enc)
{
    if (enc == TextEncoding::Utf8)
        return text.toUtf8();
    QByteArray out;
    out.reserve(text.size());
    for (QChar qc : text) {
        const char16_t c = qc.unicode();
        // Code points below 0x80 and from 0xA0 to 0xFF are stored as the byte of the same value;
        // only the rest are looked up in the table.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out.append(char(c));
            continue;
        }
        int found = -1;
        // A character found at table index i is stored as byte 0x80 + i, and decodeText reads that
        // byte back through the same index. Example: the character at index 5 becomes byte 0x85. A
        // character not in the table throws instead of being stored.
        for (int i = 0; i < 32; ++i)
            if (kCp1252High[std::size_t(i)] == c)
                found = i;
        if (found < 0)
            throw Error(QStringLiteral("The character \"%1\" in \"%2\" cannot be stored in this store, whose texts "
                                       "use the Windows-1252 character set.")
                            .arg(QString(qc), text));
        out.append(char(0x80 + found));
    }
    return out;
}

QString decodeText(const char* data, int size, TextEncoding enc)
{
    if (enc == TextEncoding::Utf8)
        return QString::fromUtf8(data, size);
    QString out;
    out.reserve(size);
    for (int i = 0; i < size; ++i) {
        const unsigned char b = static_cast<unsigned char>(data[i]);
        // Bytes 0x80 to 0x9F go through the table; every other byte becomes the code point of the
        // same value.
        out.append(b >= 0x80 && b < 0xA0 ? QChar(kCp1252High[b - 0x80]) : QChar(b));
    }
    return out;
}

void AttachmentState::requireOpen()
{
    // A reattach that failed leaves no attachment and reattachPending set, so the next use tries
    // to attach again instead of reporting the connection closed.
    if (!attachment && reattachPending) {
        reattach(); // throws again while the server is away
        lostSeen = g_lostErrors.load();
        return;
    }
    if (!attachment)
        throw Error(QStringLiteral("The database connection is closed."));
    // Only after some attachment reported a lost connection, and never in
    // the middle of a transaction (its work is gone with the old
    // attachment: the posting fails whole and is tried again).
    const unsigned lost = g_lostErrors.load();
    // Nothing is checked when no new loss was counted since the last check, while a transaction is
    // open, or for an embedded store.
    if (lost == lostSeen || active || !isRemote(params))
        return;
    Status st;
    // A good ping means this attachment survived; recording the count stops further pings until
    // another loss is counted.
    attachment->ping(&st);
    if (!st.failed()) {
        lostSeen = lost;
        return;
    }
    reattach();
    lostSeen = g_lostErrors.load();
}

Firebird::ITransaction* AttachmentState::startWriteTransaction()
{
    requireOpen();
    Status st;
    // Errors from insertTag collect in st and surface at the check after the start, once the
    // builder has been disposed.
    Firebird::IXpbBuilder* tpb = util()->getXpbBuilder(&st, Firebird::IXpbBuilder::TPB, nullptr, 0);
    st.check();
    tpb->insertTag(&st, isc_tpb_write);
    tpb->insertTag(&st, isc_tpb_read_committed);
    tpb->insertTag(&st, isc_tpb_rec_version);
    // No wait: a conflict comes back at once, so a transaction holding rows
    // never sits waiting for another that may be waiting for it.
    tpb->insertTag(&st, isc_tpb_nowait);
    Firebird::ITransaction* tx =
        attachment->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
    tpb->dispose();
    st.check();
    return tx;
}

Firebird::ITransaction* AttachmentState::readTx()
{
    requireOpen();
    if (!readTransaction) {
        Status st;
        // A single read-only transaction is started per attachment and reused by every later call
        // until close commits it.
        const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version,
                                     isc_tpb_nowait};
        readTransaction = attachment->startTransaction(&st, sizeof tpb, tpb);
        st.check();
    }
    return readTransaction;
}

void PreparedStatement::release()
{
    if (inMeta)
        inMeta->release();
    if (outMeta)
        outMeta->release();
    if (statement)
        statement->release();
    inMeta = outMeta = nullptr;
    statement = nullptr;
}

std::optional<PreparedStatement> StatementCache::take(const QByteArray& sql)
{
    // The hash is compared before the SQL text so most other entries are skipped cheaply. A taken
    // statement leaves the idle list, so two users never hold the same one.
    const std::size_t h = qHash(sql);
    std::lock_guard lock(m_mutex);
    for (auto it = m_idle.begin(); it != m_idle.end(); ++it) {
        if (it->hash == h && it->sql == sql) {
            PreparedStatement s = it->statement;
            m_idle.erase(it);
            return s;
        }
    }
    return std::nullopt;
}

void StatementCache::give(const QByteArray& sql, PreparedStatement statement, quint64 generation)
{
    std::unique_lock lock(m_mutex);
    // A statement from before the last clear belongs to an attachment that may be gone, and a null
    // one holds nothing; both are released instead of kept.
    if (generation != m_generation || !statement.statement) {
        lock.unlock();
        statement.release();
        return;
    }
    // Newest at the front; past kLimit the entry at the back, the one returned longest ago, is
    // released outside the lock.
    m_idle.push_front(Entry{qHash(sql), sql, statement});
    if (m_idle.size() > kLimit) {
        PreparedStatement oldest = m_idle.back().statement;
        m_idle.pop_back();
        lock.unlock();
        oldest.release();
    }
}

void StatementCache::clear()
{
    std::list<Entry> idle;
    {
        std::lock_guard lock(m_mutex);
        // Bumping the generation makes give refuse statements that were in use during the clear;
        // the idle ones are swapped out so their release runs without holding the mutex.
        ++m_generation;
        idle.swap(m_idle);
    }
    for (Entry& e : idle)
        e.statement.release();
}

quint64 StatementCache::generation() const
{
    std::lock_guard lock(m_mutex);
    return m_generation;
}

std::size_t StatementCache::idleCount() const
{
    std::lock_guard lock(m_mutex);
    return m_idle.size();
}

void AttachmentState::reattach()
{
    if (active)
        throw Error(QStringLiteral("The connection cannot be made again while a transaction is open."));
    close();
    // Statements prepared on the old attachment died with it: anything
    // that keeps them (a cache of prepared statements) forgets them here.
    reattachPending = true;
    attachment = attachStore(params, charset);
    reattachPending = false;
    qInfo("Connected again to the store %s", qPrintable(connectionTarget(params)));
}

void AttachmentState::close()
{
    // The kept statements go before the attachment they were prepared on.
    statements.clear();
    reattachPending = false;
    if (!attachment)
        return;
    // An open write transaction is rolled back; the read-only one is committed, and a failure
    // there is ignored.
    rollbackQuietly(active);
    try {
        commitTransaction(readTransaction);
    } catch (const Error&) {
        // A read-only transaction has nothing to keep.
    }
    Status st;
    attachment->detach(&st);
    if (st.failed()) {
        // Detaching failed (a dead engine): drop the handle all the same.
        st.clear();
        attachment->release();
    }
    attachment = nullptr;
}

} // namespace detail

using detail::Status;

bool Database::isOpen() const { return d && d->isOpen(); }

TextEncoding Database::encoding() const { return d ? d->encoding : TextEncoding::Utf8; }

bool Database::inTransaction() const { return d && d->active != nullptr; }

QString connectionTarget(const ConnectionParams& p)
{
    if (!isRemote(p))
        return p.databasePath;
    // Example: host H with port 3051 and path P gives "H/3051:P"; with port 0 it gives "H:P". An
    // embedded store is just its path.
    return (p.port > 0 ? QStringLiteral("%1/%2").arg(p.host).arg(p.port) : p.host) + QLatin1Char(':') +
           p.databasePath;
}

Connection::Connection(const QString& name) : m_name(name) {}

Connection::~Connection() { close(); }

namespace {

constexpr const char* kEmbeddedProviders = "Providers = Engine12";

} // namespace

Firebird::IAttachment* detail::attachStore(const ConnectionParams& p, const QString& charset)
{
    Status st;
    Firebird::IXpbBuilder* dpb = detail::util()->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr, 0);
    st.check();
    // An embedded store with no user given opens as kEmbeddedOwner; a password is sent only to a
    // server.
    const QString user = !isRemote(p) && p.user.isEmpty() ? kEmbeddedOwner : p.user;
    if (!user.isEmpty())
        dpb->insertString(&st, isc_dpb_user_name, user.toUtf8().constData());
    if (isRemote(p) && !p.password.isEmpty())
        dpb->insertString(&st, isc_dpb_password, p.password.toUtf8().constData());
    dpb->insertString(&st, isc_dpb_lc_ctype, charset.toLatin1().constData());
    dpb->insertInt(&st, isc_dpb_utf8_filename, 1);
    // Off is checked first, so it wins if both flags are set; with neither, the store's setting is
    // left as it is.
    if (p.forcedWritesOff)
        dpb->insertInt(&st, isc_dpb_force_write, 0);
    else if (p.forcedWritesOn)
        dpb->insertInt(&st, isc_dpb_force_write, 1);
    if (p.untrusted)
        dpb->insertInt(&st, isc_dpb_no_db_triggers, 1);
    // An embedded store is served by the engine in this process alone: its
    // attachment reaches no server, whatever the engine's configuration
    // allows for stores kept on one.
    if (p.host.isEmpty())
        dpb->insertString(&st, isc_dpb_config, kEmbeddedProviders);
    const QString target = connectionTarget(p);
    Firebird::IProvider* provider = detail::master()->getDispatcher();
    Firebird::IAttachment* att = provider->attachDatabase(&st, target.toUtf8().constData(),
                                                          dpb->getBufferLength(&st), dpb->getBuffer(&st));
    // The builder and the provider are freed before the check, so they are not leaked when the
    // attach fails.
    dpb->dispose();
    provider->release();
    st.check();
    return att;
}

void Connection::open(const ConnectionParams& params)
{
    close();
    // A server store needs no lock folder here: only the engine's root.
    prepareEmbeddedEngine(QString(), isRemote(params) ? QString() : params.databasePath);
    m_params = params;

    auto state = std::make_shared<detail::AttachmentState>();
    state->lockTimeoutSeconds = params.lockTimeoutSeconds;
    QString charset = params.charset.isEmpty() ? QStringLiteral("UTF8") : params.charset.toUpper();
    state->params = params;
    state->attachment = detail::attachStore(params, charset);
    state->charset = charset;
    // After toUpper, only a character set named exactly WIN1252 uses the single-byte encoding;
    // every other name is treated as UTF-8.
    state->encoding = charset == QLatin1String("WIN1252") ? TextEncoding::Windows1252 : TextEncoding::Utf8;

    if (params.charset.isEmpty()) {
        // A store whose texts carry no character set holds Windows-1252
        // bytes: read and write them as such, never as UTF-8.
        Database probe(state);
        // The probe shares the new state, so the query runs on the attachment just made.
        Query q(probe, QStringLiteral("SELECT TRIM(RDB$CHARACTER_SET_NAME) AS CS FROM RDB$DATABASE"));
        q.exec();
        const QString cs = q.next() ? q.text(QStringLiteral("CS")).toUpper() : QString();
        if (cs.isEmpty() || cs == QLatin1String("NONE")) {
            // The query is closed before the attachment it runs on, then the store is attached
            // again with WIN1252.
            q.close();
            state->close();
            state->attachment = detail::attachStore(params, QStringLiteral("WIN1252"));
            state->charset = QStringLiteral("WIN1252");
            state->encoding = TextEncoding::Windows1252;
        }
    }
    // Handles are given out only once the character set is settled.
    m_db = Database(state);
}

void Connection::close()
{
    if (m_db.d)
        m_db.d->close();
    m_db = Database();
}

bool Connection::isOpen() const { return m_db.isOpen(); }

qint64 oldestActiveTransaction(const Database& db)
{
    const auto& state = db.state();
    if (!state)
        throw Error(QStringLiteral("The database connection is closed."));
    state->requireOpen();
    // The reply is a tag byte, a two-byte length and an integer of that length, both read with
    // isc_portable_integer. Example: the tag, then length bytes 4 and 0, gives a four-byte value
    // starting at buffer[3].
    const unsigned char items[] = {isc_info_oldest_active, isc_info_end};
    unsigned char buffer[64] = {};
    Status st;
    state->attachment->getInfo(&st, sizeof items, items, sizeof buffer, buffer);
    st.check();
    if (buffer[0] != isc_info_oldest_active)
        throw Error(QStringLiteral("The store did not tell its oldest active transaction."));
    const short length = short(isc_portable_integer(buffer + 1, 2));
    return qint64(isc_portable_integer(buffer + 3, length));
}

void Connection::reconnect()
{
    if (!m_db.d)
        throw Error(QStringLiteral("The database connection is closed."));
    // The same AttachmentState receives the new attachment, which is why existing Database handles
    // keep working.
    m_db.d->reattach();
}

} // namespace db
