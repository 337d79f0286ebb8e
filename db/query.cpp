/*
 * Wraps the Firebird OO API in a Query object. Query turns `:name` placeholders into positional
 * ones, prepares the statement or takes a prepared one from the connection's cache, builds an
 * input message typed after the bound values, and decodes each fetched row into cells that keep
 * exact scaled integers beside their QVariant. exec and next retry conflicts while the
 * connection's transaction holds no row locks, pausing each time through pauseBeforeRetry. Outside
 * a Transaction, a plain SELECT runs in the connection's read transaction, and every other
 * statement starts its own write transaction, which is ended when the statement finishes or its
 * cursor closes. Transaction sets the connection's active transaction, and every later Query on
 * that connection runs in it.
 */
#include "db/query.h"
#include "common/clock.h"
#include "db/fbapi.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>

#include <atomic>

#include <cmath>
#include <cstring>
#include <limits>

namespace db {

using detail::Status;

namespace {

// In Firebird type codes the low bit only marks a nullable value, so clearing it leaves the bare
// type; setFixed sets it back with `| 1`.
constexpr int kTypeMask = ~1;

// Days from the engine's date origin (17 November 1858) to QDate's Julian day.
constexpr qint64 kJulianOfOrigin = 2400001;

// For example, an ISC_DATE of 1 gives Julian day 2400002, which is 18 November 1858.
QDate decodeDate(ISC_DATE d) { return QDate::fromJulianDay(kJulianOfOrigin + d); }
ISC_DATE encodeDate(const QDate& d) { return ISC_DATE(d.toJulianDay() - kJulianOfOrigin); }
// ISC_TIME counts tenths of a millisecond, so dividing by 10 gives milliseconds and drops the last
// digit. One hour, 36000000, becomes 3600000 ms.
QTime decodeTime(ISC_TIME t) { return QTime::fromMSecsSinceStartOfDay(int(t / 10)); }
ISC_TIME encodeTime(const QTime& t) { return ISC_TIME(t.msecsSinceStartOfDay()) * 10; }

// n of 0 or below gives 1.
qint64 pow10(int n)
{
    qint64 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

// "-12.3400" from -123400 and scale -4.
QString scaledText(qint64 v, int scale)
{
    // A positive scale multiplies instead: v = 7 with scale 2 gives "700".
    if (scale >= 0)
        return QString::number(v * pow10(scale));
    const qint64 div = pow10(-scale);
    const bool neg = v < 0;
    // The magnitude is taken as -(v+1)+1 in unsigned form, so the lowest qint64 does not overflow.
    // For example, v = -5 with scale -2 gives "-0.05", because the fraction is padded to two
    // digits.
    const quint64 a = neg ? quint64(-(v + 1)) + 1 : quint64(v);
    const QString frac = QString::number(a % quint64(div)).rightJustified(-scale, QLatin1Char('0'));
    return (neg ? QStringLiteral("-") : QString()) + QString::number(a / quint64(div)) + QLatin1Char('.') + frac;
}

// `:name` placeholders outside quotes and comments become `?`; the names
// are returned in order.
QString positional(const QString& sql, std::vector<QString>& names)
{
    QString out;
    out.reserve(sql.size());
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        // Quoted text is copied unchanged, so a colon inside it is never a placeholder. An
        // unclosed quote copies the rest of the text.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype start = i;
            ++i;
            while (i < n && sql.at(i) != c)
                ++i;
            out += sql.mid(start, i - start + 1);
            continue;
        }
        // A line comment is copied up to its newline, and the newline is handled by the next pass
        // of the loop.
        if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            const qsizetype stop = end < 0 ? n : end;
            out += sql.mid(i, stop - i);
            i = stop - 1;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            out += sql.mid(i, stop - i);
            i = stop - 1;
            continue;
        }
        // Only a letter or an underscore after the colon starts a name, so ":1" stays as written.
        // Names are upper-cased, so ":id" and ":Id" are one parameter, and each occurrence adds an
        // entry of its own. For example, "WHERE A = :id OR B = :id" becomes "WHERE A = ? OR B = ?"
        // with the names ID and ID.
        if (c == QLatin1Char(':') && i + 1 < n && (sql.at(i + 1).isLetter() || sql.at(i + 1) == QLatin1Char('_'))) {
            qsizetype j = i + 1;
            while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('_')))
                ++j;
            names.push_back(sql.mid(i + 1, j - i - 1).toUpper());
            out += QLatin1Char('?');
            i = j - 1;
            continue;
        }
        out += c;
    }
    return out;
}

QString normalName(const QString& name)
{
    return (name.startsWith(QLatin1Char(':')) ? name.mid(1) : name).toUpper();
}

// Closes and releases a Firebird object whose close may fail (a
// transaction already ended, a dead engine).
template <typename T> void closeQuietly(T*& obj)
{
    if (!obj)
        return;
    Status st;
    // A successful close also frees these objects, so release is called only when close failed.
    // The pointer is cleared either way.
    obj->close(&st);
    if (st.failed())
        obj->release();
    obj = nullptr;
}

} // namespace

// Owns the engine objects behind one Query; the destructor releases any statement and metadata
// that were not handed back to the cache.
struct Query::Impl {
    Firebird::IStatement* statement = nullptr;
    Firebird::IMessageMetadata* inMeta = nullptr;  // as the engine describes the parameters
    Firebird::IMessageMetadata* outMeta = nullptr;
    unsigned type = 0;
    Firebird::IResultSet* cursor = nullptr;
    Firebird::ITransaction* cursorTx = nullptr; // the transaction rows are read in
    Firebird::ITransaction* ownTx = nullptr;    // started and ended by this statement
    // The output message buffer; every column decoded by readRow is read from it.
    std::vector<unsigned char> out;
    // Set when a non-SELECT statement returned its row at execute time; the next call to next()
    // hands out that row without fetching.
    bool pendingRow = false;
    int fetched = 0;         // rows given by the open cursor
    QElapsedTimer started;   // when the statement was first run
    QByteArray text;         // the statement as prepared: the cache's key
    quint64 generation = 0;  // of the attachment's statement cache when taken
    bool reusable = false;   // given back to the cache when the Query ends

    detail::PreparedStatement prepared() const { return {statement, inMeta, outMeta, type}; }

    ~Impl()
    {
        detail::PreparedStatement p = prepared();
        p.release();
    }
};

namespace {

// Statements that change the schema are run once and never kept. Nor are
// those on POINTS: another counter adds and drops a column there with each
// rental category, and a kept statement would go on giving the columns it
// was prepared with ("SELECT *" without the new category's points).
bool reusable(unsigned type, const QByteArray& text)
{
    // The match is a plain text search, so POINTS inside a string or a comment also stops the
    // statement from being kept.
    static const QRegularExpression points(QStringLiteral("\\bPOINTS\\b"), QRegularExpression::CaseInsensitiveOption);
    return type != isc_info_sql_stmt_ddl && type != isc_info_sql_stmt_set_generator &&
           !points.match(QString::fromUtf8(text)).hasMatch();
}

} // namespace

// The statement is prepared in the active transaction if there is one, otherwise in the read
// transaction, with dialect 3. Only the input metadata comes from the engine here; the input
// message itself is built anew on each run.
Query::Query(const Database& db, const QString& sql) : m_state(db.state()), m_sql(sql), m_impl(new Impl)
{
    if (!m_state)
        throw Error(QStringLiteral("The database connection is closed."));
    m_state->requireOpen();
    const QByteArray text = positional(sql, m_paramNames).toUtf8();
    m_values.resize(m_paramNames.size());
    m_bound.resize(m_paramNames.size(), false);

    Status st;
    m_impl->text = text;
    // The generation is noted before the statement is taken, so give() can tell whether the cache
    // was cleared while this Query was alive.
    m_impl->generation = m_state->statements.generation();
    if (auto kept = m_state->statements.take(text)) {
        m_impl->statement = kept->statement;
        m_impl->inMeta = kept->inMeta;
        m_impl->outMeta = kept->outMeta;
        m_impl->type = kept->type;
        m_impl->reusable = true;
    } else {
        Firebird::ITransaction* tx = m_state->active ? m_state->active : m_state->readTx();
        m_impl->statement = m_state->attachment->prepare(&st, tx, unsigned(text.size()), text.constData(), 3,
                                                          Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        st.check();
        ++m_state->statements.prepared;
        m_impl->type = m_impl->statement->getType(&st);
        m_impl->inMeta = m_impl->statement->getInputMetadata(&st);
        m_impl->outMeta = m_impl->statement->getOutputMetadata(&st);
        st.check();
    }
    // Only a reusable statement is ever kept, so one taken from the cache is.
    m_impl->reusable = m_impl->reusable || reusable(m_impl->type, text);

    const unsigned count = m_impl->outMeta->getCount(&st);
    for (unsigned i = 0; i < count; ++i) {
        Column c;
        c.name = QString::fromUtf8(m_impl->outMeta->getAlias(&st, i));
        // Column types are stored without the nullable bit so that readRow can switch on them
        // directly.
        c.type = m_impl->outMeta->getType(&st, i) & kTypeMask;
        c.subType = m_impl->outMeta->getSubType(&st, i);
        c.scale = m_impl->outMeta->getScale(&st, i);
        c.length = m_impl->outMeta->getLength(&st, i);
        c.charset = m_impl->outMeta->getCharSet(&st, i);
        c.offset = m_impl->outMeta->getOffset(&st, i);
        c.nullOffset = m_impl->outMeta->getNullOffset(&st, i);
        m_columns.push_back(c);
    }
    st.check();
    // Statements with no result columns get no output buffer; the m_columns.empty() test in
    // execOnce matches this.
    if (count > 0)
        m_impl->out.resize(m_impl->outMeta->getMessageLength(&st));
    st.check();
}

// A moved-from Query has no m_impl, which is why the destructor checks for it first.
Query::Query(Query&& other) noexcept = default;

Query::~Query()
{
    if (!m_impl)
        return;
    try {
        // Errors from close are swallowed so that the destructor never throws.
        close();
    } catch (...) {
    }
    // The statement goes back to the connection's cache for the next Query
    // of the same text (or is freed when the connection has been closed or
    // its cache cleared meanwhile).
    if (m_state && m_state->isOpen() && m_impl->reusable) {
        m_state->statements.give(m_impl->text, m_impl->prepared(), m_impl->generation);
        // The pointers are cleared after the hand-over so that Impl's destructor does not release
        // what the cache now holds.
        m_impl->statement = nullptr;
        m_impl->inMeta = m_impl->outMeta = nullptr;
    }
}

Query& Query::setValue(const QString& name, BoundValue value)
{
    // The leading colon is optional, and the name is upper-cased to match positional(), so ":key",
    // "key" and "KEY" all bind the same slot.
    const QString key = normalName(name);
    bool found = false;
    // Every occurrence of the name receives the value, since the same placeholder may appear more
    // than once.
    for (std::size_t i = 0; i < m_paramNames.size(); ++i) {
        if (m_paramNames[i] == key) {
            m_values[i] = value;
            m_bound[i] = true;
            found = true;
        }
    }
    if (!found)
        throw Error(QStringLiteral("The statement has no parameter :%1").arg(name));
    return *this;
}

Query& Query::bind(const QString& name, const QVariant& value)
{
    // A null variant becomes SQL NULL whatever its type, and bool is sent as 0 or 1.
    if (value.isNull())
        return setValue(name, std::monostate{});
    switch (value.typeId()) {
    case QMetaType::Bool:
        return setValue(name, qint64(value.toBool() ? 1 : 0));
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        return setValue(name, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return setValue(name, value.toDouble());
    case QMetaType::QByteArray:
        return setValue(name, value.toByteArray());
    case QMetaType::QDate:
        // Dates and times go through the typed overloads, so an invalid value is bound as NULL.
        return bind(name, value.toDate());
    case QMetaType::QTime:
        return bind(name, value.toTime());
    case QMetaType::QDateTime:
        return bind(name, value.toDateTime());
    default:
        return setValue(name, value.toString());
    }
}

Query& Query::bind(const QString& name, const QDate& value)
{
    return value.isValid() ? setValue(name, value) : setValue(name, std::monostate{});
}

Query& Query::bind(const QString& name, const QTime& value)
{
    return value.isValid() ? setValue(name, value) : setValue(name, std::monostate{});
}

Query& Query::bind(const QString& name, const QDateTime& value)
{
    if (!value.isValid())
        return setValue(name, std::monostate{});
    // Only the date and the time are passed on to rk::wallTime to build the value that is bound.
    return setValue(name, rk::wallTime(value.date(), value.time()));
}

// The type is ignored because execOnce keeps the engine's own type, with the nullable bit set, for
// a NULL.
Query& Query::bindNull(const QString& name, QMetaType::Type) { return setValue(name, std::monostate{}); }

// Only ownTx is ended; the active or read transaction belongs to someone else and is left open.
void Query::finishTransaction(bool commit)
{
    if (commit)
        detail::commitTransaction(m_impl->ownTx);
    else
        detail::rollbackQuietly(m_impl->ownTx);
}

void Query::close()
{
    m_impl->pendingRow = false;
    // A cursor left open when its connection was closed: the client of a
    // server store aborts the process on any call into it, so it is let go.
    if (m_impl->cursor && m_state && !m_state->isOpen())
        m_impl->cursor = nullptr;
    closeQuietly(m_impl->cursor);
    m_impl->cursorTx = nullptr;
    // Closing commits the statement's own transaction. For a SELECT ... WITH LOCK run outside a
    // Transaction, this is the point where its locks end.
    finishTransaction(true);
}

namespace {

void putBlob(detail::AttachmentState& state, Firebird::ITransaction* tx, ISC_QUAD* id, const QByteArray& data)
{
    Status st;
    Firebird::IBlob* blob = state.attachment->createBlob(&st, tx, id, 0, nullptr);
    st.check();
    // Data is written in segments of 32768 bytes at most; empty data creates an empty blob. The
    // new blob's id is written through id into the message field.
    for (qsizetype pos = 0; pos < data.size(); pos += 32768) {
        const qsizetype len = std::min<qsizetype>(32768, data.size() - pos);
        blob->putSegment(&st, unsigned(len), data.constData() + pos);
        if (st.failed())
            break;
    }
    if (!st.failed())
        blob->close(&st);
    if (st.failed()) {
        // After a failure the blob is released and st.check() throws.
        blob->release();
        st.check();
    }
}

QByteArray getBlob(detail::AttachmentState& state, Firebird::ITransaction* tx, ISC_QUAD* id)
{
    Status st;
    Firebird::IBlob* blob = state.attachment->openBlob(&st, tx, id, 0, nullptr);
    st.check();
    QByteArray data;
    char buffer[32768];
    for (;;) {
        unsigned got = 0;
        const int r = blob->getSegment(&st, sizeof buffer, buffer, &got);
        // RESULT_SEGMENT means the buffer held only part of a segment; both results are appended
        // and reading goes on until any other result.
        if (r == Firebird::IStatus::RESULT_OK || r == Firebird::IStatus::RESULT_SEGMENT) {
            data.append(buffer, int(got));
            continue;
        }
        break;
    }
    if (st.failed()) {
        blob->release();
        st.check();
    }
    blob->close(&st);
    if (st.failed())
        blob->release();
    return data;
}

} // namespace

namespace {

// Write transactions never wait (see startWriteTransaction): a row another
// counter holds, or changed and committed after this statement began, comes
// back as a conflict at once. While this transaction holds no row yet the
// statement, which left nothing behind, is tried again until the lock
// timeout is over: that is the wait. Once it holds rows it gives way at
// once, so two counters never wait for each other; the posting rolls back
// and may start again (db::retryOnConflict).
bool retryable(const Error& e, const QElapsedTimer& since, int timeoutSeconds, bool holdsLocks)
{
    // The timeout is at least one second: a setting of 0 still allows 1000 ms of retries.
    return e.isConflict() && !holdsLocks && since.elapsed() < qint64(std::max(timeoutSeconds, 1)) * 1000;
}

} // namespace

Query& Query::exec()
{
    QElapsedTimer since;
    since.start();
    for (;;) {
        try {
            execOnce();
            // fetched and started are set only after a run succeeds. next() then measures its own
            // retries from the first call to exec, not from the fetch.
            m_impl->fetched = 0;
            m_impl->started = since;
            // A write inside a Transaction marks it as holding locks, so later conflicts in the
            // same transaction fail at once instead of waiting.
            if (m_state->active && m_impl->type != isc_info_sql_stmt_select &&
                m_impl->type != isc_info_sql_stmt_select_for_upd)
                m_state->holdsLocks = true;
            return *this;
        } catch (const Error& e) {
            if (!retryable(e, since, m_state->lockTimeoutSeconds, m_state->active && m_state->holdsLocks))
                throw;
            pauseBeforeRetry();
        }
    }
}

void Query::execOnce()
{
    // Closing first ends any earlier cursor and commits the earlier own transaction before a new
    // run starts.
    close();
    m_affected = 0;
    m_row.clear();
    // Every placeholder must be bound; the check fails before anything reaches the engine.
    for (std::size_t i = 0; i < m_bound.size(); ++i)
        if (!m_bound[i])
            throw Error(QStringLiteral("No value was given for the parameter :%1").arg(m_paramNames[i]));
    m_state->requireOpen();
    if (m_impl->type == isc_info_sql_stmt_ddl || m_impl->type == isc_info_sql_stmt_set_generator)
        m_state->statements.clear(); // no kept statement may hold what the change alters

    const bool isSelect = m_impl->type == isc_info_sql_stmt_select || m_impl->type == isc_info_sql_stmt_select_for_upd;
    Firebird::ITransaction* tx = m_state->active;
    // Outside a Transaction, only a plain SELECT may use the shared read transaction. SELECT ...
    // WITH LOCK and every write start their own transaction, which close or the end of execOnce
    // ends.
    if (!tx) {
        if (m_impl->type == isc_info_sql_stmt_select)
            tx = m_state->readTx();
        else
            tx = m_impl->ownTx = m_state->startWriteTransaction();
    }

    try {
        Status st;
        // The input message: the engine's description, with each type
        // replaced by the type of the value bound to it.
        Firebird::IMessageMetadata* inMeta = nullptr;
        std::vector<unsigned char> in;
        const unsigned paramCount = unsigned(m_values.size());
        if (paramCount > 0) {
            // The engine's parameter description is copied into a builder and retyped after each
            // bound value, so the engine converts from the type actually sent.
            Firebird::IMetadataBuilder* b = m_impl->inMeta->getBuilder(&st);
            st.check();
            std::vector<QByteArray> payload(paramCount);
            for (unsigned i = 0; i < paramCount; ++i) {
                const unsigned described = m_impl->inMeta->getType(&st, i) & kTypeMask;
                const BoundValue& v = m_values[i];
                auto setFixed = [&](unsigned type, unsigned len, int scale = 0) {
                    b->setType(&st, i, type | 1);
                    b->setSubType(&st, i, 0);
                    b->setLength(&st, i, len);
                    b->setScale(&st, i, scale);
                };
                if (std::holds_alternative<std::monostate>(v)) {
                    // NULL keeps the described type with the nullable bit, and its value is never
                    // written.
                    b->setType(&st, i, described | 1);
                } else if (const auto* s = std::get_if<QString>(&v)) {
                    payload[i] = detail::encodeText(*s, m_state->encoding);
                    // Text bound to a BLOB parameter is sent as a blob; otherwise it is sent as
                    // VARYING in the connection's character set.
                    if (described == SQL_BLOB) {
                        b->setType(&st, i, SQL_BLOB | 1);
                    } else {
                        // The declared length is at least 1, so an empty string still declares a
                        // field while its stored length stays 0.
                        setFixed(SQL_VARYING, unsigned(std::max<qsizetype>(payload[i].size(), 1)));
                        b->setCharSet(&st, i, m_state->encoding == TextEncoding::Utf8 ? detail::kCharsetUtf8
                                                                                        : detail::kCharsetWin1252);
                    }
                } else if (const auto* bytes = std::get_if<QByteArray>(&v)) {
                    payload[i] = *bytes;
                    if (described == SQL_BLOB) {
                        b->setType(&st, i, SQL_BLOB | 1);
                    } else {
                        setFixed(SQL_VARYING, unsigned(std::max<qsizetype>(payload[i].size(), 1)));
                        b->setCharSet(&st, i, detail::kCharsetOctets);
                    }
                } else if (std::holds_alternative<qint64>(v)) {
                    setFixed(SQL_INT64, 8);
                } else if (std::holds_alternative<double>(v)) {
                    setFixed(SQL_DOUBLE, 8);
                } else if (std::holds_alternative<money::Currency>(v)) {
                    // A Currency is sent as an INT64 scaled by -4: 12.50 goes as 125000 units.
                    setFixed(SQL_INT64, 8, -4);
                } else if (std::holds_alternative<QDate>(v)) {
                    setFixed(SQL_TYPE_DATE, 4);
                } else if (std::holds_alternative<QTime>(v)) {
                    setFixed(SQL_TYPE_TIME, 4);
                } else if (std::holds_alternative<QDateTime>(v)) {
                    setFixed(SQL_TIMESTAMP, 8);
                }
            }
            inMeta = b->getMetadata(&st);
            b->release();
            st.check();
            in.assign(inMeta->getMessageLength(&st), 0);
            for (unsigned i = 0; i < paramCount; ++i) {
                unsigned char* field = in.data() + inMeta->getOffset(&st, i);
                // The null flag is -1 for NULL and 0 for a value; the field of a NULL parameter is
                // left zeroed.
                auto* nullFlag = reinterpret_cast<short*>(in.data() + inMeta->getNullOffset(&st, i));
                const BoundValue& v = m_values[i];
                *nullFlag = std::holds_alternative<std::monostate>(v) ? -1 : 0;
                if (*nullFlag)
                    continue;
                const unsigned type = inMeta->getType(&st, i) & kTypeMask;
                if (type == SQL_BLOB) {
                    // The blob is created in the statement's transaction before execution, and the
                    // field receives its id.
                    putBlob(*m_state, tx, reinterpret_cast<ISC_QUAD*>(field), payload[i]);
                } else if (type == SQL_VARYING) {
                    // A VARYING field is a 2-byte length followed by the bytes.
                    const auto len = static_cast<unsigned short>(payload[i].size());
                    std::memcpy(field, &len, sizeof len);
                    std::memcpy(field + sizeof len, payload[i].constData(), len);
                } else if (const auto* n = std::get_if<qint64>(&v)) {
                    std::memcpy(field, n, 8);
                } else if (const auto* d = std::get_if<double>(&v)) {
                    std::memcpy(field, d, 8);
                } else if (const auto* m = std::get_if<money::Currency>(&v)) {
                    const qint64 units = m->units();
                    std::memcpy(field, &units, 8);
                } else if (const auto* date = std::get_if<QDate>(&v)) {
                    const ISC_DATE e = encodeDate(*date);
                    std::memcpy(field, &e, 4);
                } else if (const auto* t = std::get_if<QTime>(&v)) {
                    const ISC_TIME e = encodeTime(*t);
                    std::memcpy(field, &e, 4);
                } else if (const auto* dt = std::get_if<QDateTime>(&v)) {
                    ISC_TIMESTAMP ts{encodeDate(dt->date()), encodeTime(dt->time())};
                    std::memcpy(field, &ts, sizeof ts);
                }
            }
            st.check();
        }

        if (isSelect) {
            m_impl->cursor = m_impl->statement->openCursor(&st, tx, inMeta, in.empty() ? nullptr : in.data(),
                                                           m_impl->outMeta, 0);
            m_impl->cursorTx = tx;
        } else {
            // A non-SELECT that has result columns returns a single row at execute time.
            const bool returns = !m_columns.empty();
            m_impl->statement->execute(&st, tx, inMeta, in.empty() ? nullptr : in.data(),
                                       returns ? m_impl->outMeta : nullptr, returns ? m_impl->out.data() : nullptr);
            if (!st.failed()) {
                m_affected = int(m_impl->statement->getAffectedRecords(&st));
                if (returns) {
                    m_impl->cursorTx = tx;
                    // The row is decoded before the own transaction is committed below, because
                    // readRow reads blobs through cursorTx.
                    readRow();
                    m_impl->pendingRow = true;
                }
            }
        }
        if (inMeta)
            inMeta->release();
        st.check();
        if (!isSelect)
            finishTransaction(true);
    } catch (...) {
        // On any failure the cursor is closed and the statement's own transaction is rolled back.
        closeQuietly(m_impl->cursor);
        finishTransaction(false);
        throw;
    }
}

bool Query::next()
{
    if (m_impl->pendingRow) {
        m_impl->pendingRow = false;
        return true;
    }
    if (!m_impl->cursor)
        return false;
    for (;;) {
        Status st;
        const int r = m_impl->cursor->fetchNext(&st, m_impl->out.data());
        if (st.failed()) {
            Error e = st.error();
            closeQuietly(m_impl->cursor);
            finishTransaction(false);
            // A lock taken while reading (WITH LOCK) meets a row another
            // counter changed: the cursor starts again if it gave no row yet.
            if (m_impl->fetched > 0 ||
                !retryable(e, m_impl->started, m_state->lockTimeoutSeconds, m_state->active && m_state->holdsLocks))
                throw e;
            pauseBeforeRetry();
            // execOnce rebuilds the cursor from the same bound values, and the loop fetches again.
            execOnce();
            continue;
        }
        if (r == Firebird::IStatus::RESULT_OK) {
            ++m_impl->fetched;
            if (m_state->active && m_impl->type == isc_info_sql_stmt_select_for_upd)
                m_state->holdsLocks = true; // WITH LOCK: the row is now held
            readRow();
            return true;
        }
        // Any result other than OK, such as the end of the data, closes the cursor and commits an
        // own transaction.
        break;
    }
    close();
    return false;
}

void Query::readRow()
{
    // Every cell is reset first, so a NULL column keeps an empty QVariant and no raw bytes.
    m_row.assign(m_columns.size(), Cell{});
    const unsigned char* buf = m_impl->out.data();
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        const Column& c = m_columns[i];
        Cell& cell = m_row[i];
        if (*reinterpret_cast<const short*>(buf + c.nullOffset) != 0)
            continue;
        const unsigned char* f = buf + c.offset;
        // Integers keep their exact scaled value and scale. A scale of 0 gives a number, SHORT and
        // LONG as int; any other scale gives text such as "12.34", so no precision is lost to
        // double.
        auto integer = [&](qint64 v) {
            cell.isInteger = true;
            cell.scaled = v;
            cell.scale = c.scale;
            if (c.scale == 0)
                cell.value = c.type == SQL_INT64 ? QVariant(v) : QVariant(int(v));
            else
                cell.value = scaledText(v, c.scale);
        };
        switch (c.type) {
        case SQL_VARYING: {
            unsigned short len = 0;
            std::memcpy(&len, f, sizeof len);
            cell.raw = QByteArray(reinterpret_cast<const char*>(f + 2), len);
            cell.value = c.charset == detail::kCharsetOctets
                             ? QVariant(cell.raw)
                             : QVariant(detail::decodeText(cell.raw.constData(), int(cell.raw.size()), m_state->encoding));
            break;
        }
        // CHAR values arrive padded to their full length; the trailing spaces are cut except for
        // OCTETS, where they are data.
        case SQL_TEXT: {
            QByteArray bytes(reinterpret_cast<const char*>(f), int(c.length));
            if (c.charset != detail::kCharsetOctets) {
                while (bytes.endsWith(' '))
                    bytes.chop(1);
            }
            cell.raw = bytes;
            cell.value = c.charset == detail::kCharsetOctets
                             ? QVariant(bytes)
                             : QVariant(detail::decodeText(bytes.constData(), int(bytes.size()), m_state->encoding));
            break;
        }
        case SQL_SHORT: {
            qint16 v;
            std::memcpy(&v, f, 2);
            integer(v);
            break;
        }
        case SQL_LONG: {
            qint32 v;
            std::memcpy(&v, f, 4);
            integer(v);
            break;
        }
        case SQL_INT64: {
            qint64 v;
            std::memcpy(&v, f, 8);
            integer(v);
            break;
        }
        case SQL_FLOAT: {
            float v;
            std::memcpy(&v, f, 4);
            cell.value = double(v);
            break;
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            double v;
            std::memcpy(&v, f, 8);
            cell.value = v;
            break;
        }
        case SQL_TYPE_DATE: {
            ISC_DATE v;
            std::memcpy(&v, f, 4);
            cell.value = decodeDate(v);
            break;
        }
        case SQL_TYPE_TIME: {
            ISC_TIME v;
            std::memcpy(&v, f, 4);
            cell.value = decodeTime(v);
            break;
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP v;
            std::memcpy(&v, f, sizeof v);
            cell.value = rk::wallTime(decodeDate(v.timestamp_date), decodeTime(v.timestamp_time));
            break;
        }
        case SQL_BOOLEAN:
            cell.value = *f != 0;
            break;
        // A BLOB of subtype 1 holds text and is decoded; any other subtype is returned as bytes.
        // The blob is read in the transaction the row came from.
        case SQL_BLOB: {
            ISC_QUAD id;
            std::memcpy(&id, f, sizeof id);
            cell.raw = getBlob(*m_state, m_impl->cursorTx, &id);
            cell.value = c.subType == 1 ? QVariant(detail::decodeText(cell.raw.constData(), int(cell.raw.size()),
                                                                      m_state->encoding))
                                        : QVariant(cell.raw);
            break;
        }
        // Types not handled here are left as NULL cells.
        default:
            break;
        }
    }
}

QString Query::columnName(int index) const
{
    // An index out of range gives an empty name rather than an error.
    return index >= 0 && index < columnCount() ? m_columns[std::size_t(index)].name : QString();
}

int Query::indexOf(const QString& column) const
{
    // The match ignores case and the first matching column wins; -1 means none.
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(column, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int Query::requireColumn(const QString& column) const
{
    const int i = indexOf(column);
    if (i < 0)
        throw Error(QStringLiteral("Column %1 not found in the result").arg(column));
    // Reading a value before next() has given a row is an error, not an empty result.
    if (m_row.empty())
        throw Error(QStringLiteral("No row has been read (column %1)").arg(column));
    return i;
}

QVariant Query::value(const QString& column) const { return m_row[std::size_t(requireColumn(column))].value; }

QVariant Query::value(int index) const
{
    // Before any row has been read m_row is empty, so every index fails here.
    if (index < 0 || std::size_t(index) >= m_row.size())
        throw Error(QStringLiteral("Column %1 not found in the result").arg(index));
    return m_row[std::size_t(index)].value;
}

bool Query::isNull(const QString& column) const { return value(column).isNull(); }

int Query::toInt(const QString& column, int ifNull) const
{
    const Cell& c = m_row[std::size_t(requireColumn(column))];
    if (c.value.isNull())
        return ifNull;
    // A scaled integer is truncated toward zero: 12345 at scale -3 (12.345) gives 12.
    if (c.isInteger && c.scale < 0)
        return int(c.scaled / pow10(-c.scale));
    return c.value.toInt();
}

qint64 Query::toInt64(const QString& column, qint64 ifNull) const
{
    const Cell& c = m_row[std::size_t(requireColumn(column))];
    if (c.value.isNull())
        return ifNull;
    if (c.isInteger)
        return c.scale < 0 ? c.scaled / pow10(-c.scale) : c.scaled * pow10(c.scale);
    return c.value.toLongLong();
}

double Query::toDouble(const QString& column, double ifNull) const
{
    const Cell& c = m_row[std::size_t(requireColumn(column))];
    if (c.value.isNull())
        return ifNull;
    // The value is built from the exact scaled integer: 1234 at scale -2 gives 12.34.
    if (c.isInteger)
        return double(c.scaled) * std::pow(10.0, c.scale);
    return c.value.toDouble();
}

QString Query::text(const QString& column) const { return text(requireColumn(column)); }

QString Query::text(int index) const
{
    const QVariant v = value(index);
    if (v.isNull())
        return QString();
    // Byte values are read as UTF-8.
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

QByteArray Query::bytes(const QString& column) const
{
    const Cell& c = m_row[std::size_t(requireColumn(column))];
    // Only text and blob cells carry raw bytes; other cells give an empty array.
    return c.raw;
}

money::Currency Query::money(const QString& column) const
{
    const Cell& c = m_row[std::size_t(requireColumn(column))];
    if (c.value.isNull())
        return money::Currency();
    if (!c.isInteger)
        return moneyFromVariant(c.value);
    // For example, NUMERIC scale -2 holding 1250 (12.50) has shift 2 and becomes 125000 units,
    // after a check that the product fits in qint64.
    const int shift = 4 + c.scale; // Currency holds scale -4
    if (shift >= 0) {
        const qint64 f = pow10(shift);
        if (c.scaled > std::numeric_limits<qint64>::max() / f || c.scaled < std::numeric_limits<qint64>::min() / f)
            throw Error(overflowMessage());
        return money::Currency::fromUnits(c.scaled * f);
    }
    // More decimals than a Currency keeps: half to even.
    const qint64 div = pow10(-shift);
    // Division truncates toward zero. At scale -6, 1234550 gives q = 12345 and r = 50; twice r
    // equals div and q is odd, so q becomes 12346, a Currency of 1.2346.
    qint64 q = c.scaled / div;
    const qint64 r = c.scaled % div;
    const qint64 twice = 2 * (r < 0 ? -r : r);
    if (twice > div || (twice == div && (q % 2) != 0))
        q += c.scaled < 0 ? -1 : 1;
    return money::Currency::fromUnits(q);
}

QDate Query::date(const QString& column) const
{
    const QVariant v = value(column);
    if (v.isNull())
        return QDate();
    // A timestamp column gives its date part here; time() below takes its time part the same way.
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.toDate();
}

QTime Query::time(const QString& column) const
{
    const QVariant v = value(column);
    if (v.isNull())
        return QTime();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().time();
    return v.toTime();
}

QDateTime Query::dateTime(const QString& column) const { return wallFromVariant(value(column)); }

QString Query::plan() const
{
    Status st;
    // false asks for the brief plan, not the detailed one.
    const char* p = m_impl->statement->getPlan(&st, false);
    st.check();
    return p ? QString::fromUtf8(p).trimmed() : QString();
}

// Only fresh prepares are counted; statements taken from the cache are not. A closed connection
// reports 0.
quint64 statementsPrepared(const Database& db) { return db.state() ? db.state()->statements.prepared : 0; }

money::Currency moneyFromVariant(const QVariant& v)
{
    if (v.isNull())
        return money::Currency();
    switch (v.typeId()) {
    case QMetaType::QString:
        // Text is parsed as a decimal and whole numbers are converted exactly; any other type goes
        // through double.
        return money::Currency::fromDecimalText(v.toString());
    case QMetaType::Int:
    case QMetaType::LongLong:
        return money::Currency::fromInt(v.toLongLong());
    default:
        return money::Currency::fromDouble(v.toDouble());
    }
}

QDateTime wallFromVariant(const QVariant& v)
{
    if (v.isNull())
        return QDateTime();
    // A bare date is passed to rk::wallTime without a time.
    if (v.typeId() == QMetaType::QDate)
        return rk::wallTime(v.toDate());
    const QDateTime dt = v.toDateTime();
    return rk::wallTime(dt.date(), dt.time());
}

void execDirect(const Database& db, const QString& sql)
{
    const auto& state = db.state();
    if (!state)
        throw Error(QStringLiteral("The database connection is closed."));
    state->requireOpen();
    // The cache is cleared before the statement runs, whatever the statement is.
    state->statements.clear(); // a schema change: no kept statement may describe or hold the old one
    const QByteArray text = sql.toUtf8();
    // The statement runs unprepared and without parameters, in the active Transaction or in one of
    // its own that is committed on success and rolled back on failure.
    Firebird::ITransaction* own = state->active ? nullptr : state->startWriteTransaction();
    Firebird::ITransaction* tx = own ? own : state->active;
    Status st;
    state->attachment->execute(&st, tx, unsigned(text.size()), text.constData(), 3, nullptr, nullptr, nullptr,
                               nullptr);
    if (st.failed()) {
        Error e = st.error();
        detail::rollbackQuietly(own);
        throw e;
    }
    detail::commitTransaction(own);
}

bool lockRow(const Database& db, const QString& table, const QString& keyColumn, qint64 key)
{
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    // Both names are put straight into the SQL text, so each must be a letter followed by letters,
    // digits or underscores.
    if (!ident.match(table).hasMatch() || !ident.match(keyColumn).hasMatch())
        throw Error(QStringLiteral("Invalid table or column name: %1.%2").arg(table, keyColumn));
    if (!db.inTransaction())
        throw Error(QStringLiteral("A row can be locked only inside a transaction."));
    // Setting the key column to itself changes nothing but takes the row's write lock; exec's
    // conflict rules decide whether it waits or fails.
    Query q(db, QStringLiteral("UPDATE %1 SET %2 = %2 WHERE %2 = :key").arg(table, keyColumn));
    q.bind(QStringLiteral("key"), key).exec();
    // False means no row has that key.
    return q.rowsAffected() > 0;
}

namespace {

qint64 generator(const Database& db, const QString& name, int step)
{
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (!ident.match(name).hasMatch())
        throw Error(QStringLiteral("Invalid generator name: %1").arg(name));
    // A step of 1 advances the generator and a step of 0 reads it. The alias is unquoted, so the
    // engine names the column ID.
    Query q(db, QStringLiteral("SELECT Gen_ID(%1,%2) as id FROM RDB$DATABASE").arg(name).arg(step));
    q.exec();
    if (!q.next())
        throw Error(QStringLiteral("The generator %1 gave no value").arg(name));
    return q.toInt64(QStringLiteral("ID"));
}

} // namespace

qint64 nextKey(const Database& db, const QString& gen) { return generator(db, gen, 1); }

// A closed connection reports 1 second.
int lockTimeoutSeconds(const Database& db) { return db.state() ? db.state()->lockTimeoutSeconds : 1; }

qint64 monotonicMs()
{
    // The timer starts on the first call, so the result counts milliseconds since then.
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

namespace {
// Counts every retry pause in the process; it is atomic because connections may retry on other
// threads.
std::atomic<quint64> g_conflictsMet{0};
} // namespace

void pauseBeforeRetry()
{
    ++g_conflictsMet;
    QThread::msleep(20);
}

quint64 conflictsMet() { return g_conflictsMet.load(); }
qint64 currentKey(const Database& db, const QString& gen) { return generator(db, gen, 0); }

QString nestedTransactionMessage()
{
    return QStringLiteral("A database transaction is already open on this connection: an operation that opens its "
                          "own transaction was called inside another one.");
}

Transaction::Transaction(const Database& db) : m_state(db.state())
{
    if (!m_state)
        throw Error(QStringLiteral("The database connection is closed."));
    // Transactions do not nest on one connection; a second one is refused.
    if (m_state->active)
        throw Error(nestedTransactionMessage());
    m_state->active = m_state->startWriteTransaction();
    // A new transaction starts holding no locks, so its first conflicts are retried.
    m_state->holdsLocks = false;
    m_open = true;
}

Transaction::~Transaction() { rollback(); }

void Transaction::commit()
{
    if (!m_open)
        throw Error(QStringLiteral("No open transaction to commit"));
    // The flag is cleared before committing, so if the commit throws, the destructor does not try
    // to roll back as well.
    m_open = false;
    detail::commitTransaction(m_state->active);
}

void Transaction::rollback()
{
    // Rolling back an ended transaction does nothing, which lets the destructor call this after
    // commit.
    if (!m_open)
        return;
    m_open = false;
    detail::rollbackQuietly(m_state->active);
}

} // namespace db
