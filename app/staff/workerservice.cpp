/*
 * Reads and writes WORKERS rows for the workers window and its entry form. kPrivileges fixes the
 * order of the nine privileges, and column() turns each one into the rights column that load,
 * insert and update all use. list and load only read. validate shows the first failed check
 * through the prompter. insert, the three-argument update and remove each run in one
 * db::Transaction and commit only after their writes return. The two-argument update loads the
 * stored row as its baseline and turns any outcome other than Saved into a db::Error.
 */
#include "app/staff/workerservice.h"

#include "common/password.h"
#include "db/rowchange.h"
#include "db/query.h"

namespace rk::staff {

namespace {

// Each of the nine Privilege values appears once, so the loops over this array reach every rights
// column exactly once.
constexpr Privilege kPrivileges[] = {
    Privilege::Reports, Privilege::ProgOptions, Privilege::ModUsers, Privilege::Rent,     Privilege::Accounts,
    Privilege::Rentals, Privilege::Members,     Privilege::Products, Privilege::VoidTrans,
};

QString column(Privilege p)
{
    // insert lowercases this name to get its bind placeholder, so each rights column name must be
    // the upper-case form of one of the statement's placeholders, such as REPORTS for :reports.
    return QString::fromLatin1(rk::rightColumn(privilegeRight(p)));
}

} // namespace

rk::Right privilegeRight(Privilege p)
{
    switch (p) {
    case Privilege::Reports: return rk::Right::Reports;
    case Privilege::ProgOptions: return rk::Right::ProgOptions;
    case Privilege::ModUsers: return rk::Right::ModUsers;
    case Privilege::Rent: return rk::Right::Rent;
    case Privilege::Accounts: return rk::Right::Accounts;
    case Privilege::Rentals: return rk::Right::Rentals;
    case Privilege::Members: return rk::Right::Members;
    case Privilege::Products: return rk::Right::Products;
    case Privilege::VoidTrans: return rk::Right::VoidTrans;
    }
    // Reached only for a value outside the enum, which is then treated as Reports.
    return rk::Right::Reports;
}

QString privilegeCaption(Privilege p)
{
    switch (p) {
    case Privilege::Reports: return QStringLiteral("View Reports");
    case Privilege::ProgOptions: return QStringLiteral("Change Program Options");
    case Privilege::ModUsers: return QStringLiteral("Manager Users");
    case Privilege::Rent: return QStringLiteral("Rent Items");
    case Privilege::Accounts: return QStringLiteral("Edit Accounts");
    case Privilege::Rentals: return QStringLiteral("Add/Edit Rental Items");
    case Privilege::Members: return QStringLiteral("Add/Edit Members");
    case Privilege::Products: return QStringLiteral("Add/Edit Products");
    case Privilege::VoidTrans: return QStringLiteral("Void Transactions");
    }
    return QString();
}

WorkerEntry newWorkerEntry()
{
    WorkerEntry e;
    // Every privilege box starts checked; the texts stay empty and noPassword stays false.
    e.privileges.fill(true);
    return e;
}

WorkerService::WorkerService(const db::Database& db, rk::Prompter& prompter) : m_db(db), m_prompter(prompter) {}

QList<WorkerRow> WorkerService::list() const
{
    QList<WorkerRow> rows;
    db::Query q(m_db, QStringLiteral("SELECT WID, ID, FIRSTNAME, LASTNAME FROM WORKERS ORDER BY WID"));
    q.exec();
    while (q.next())
        rows.append({q.toInt(QStringLiteral("WID")), q.text(QStringLiteral("ID")), q.text(QStringLiteral("FIRSTNAME")),
                     q.text(QStringLiteral("LASTNAME"))});
    return rows;
}

std::optional<WorkerEntry> WorkerService::load(int wid) const
{
    // Every column is selected so that the loop below can read each rights column by its name.
    db::Query q(m_db, QStringLiteral("SELECT * FROM WORKERS WHERE WID = :wid"));
    q.bind(QStringLiteral("wid"), wid).exec();
    if (!q.next())
        return std::nullopt;
    WorkerEntry e;
    e.id = q.text(QStringLiteral("ID"));
    e.firstName = q.text(QStringLiteral("FIRSTNAME"));
    e.lastName = q.text(QStringLiteral("LASTNAME"));
    // Any nonzero value in a rights column counts as granted.
    for (Privilege p : kPrivileges)
        e.set(p, q.toInt(column(p)) != 0);
    return e;
}

bool WorkerService::validate(const WorkerEntry& entry, const QString& openedWithId)
{
    // Shows the text with the information icon and yields false, so each check can end validate
    // with a single return.
    auto refuse = [this](const QString& text) {
        m_prompter.message(rk::kCaptionCapitalV, text, rk::Icon::Information);
        return false;
    };
    if (entry.id.isEmpty())
        return refuse(kWorkerIdBlank);
    if (entry.firstName.isEmpty())
        return refuse(kFirstNameBlank);
    // A row with this ID is a clash unless it is the ID the form was opened with. Editing worker
    // "ann" without changing the ID therefore passes. For a new worker openedWithId is empty, and
    // since an empty ID was already refused, any match refuses.
    db::Query q(m_db, QStringLiteral("Select * from workers where ID = :id"));
    q.bind(QStringLiteral("id"), entry.id).exec();
    if (q.next() && entry.id != openedWithId)
        return refuse(kIdExists);
    // The two boxes are compared only when "No password" is off and the first box holds text; an
    // empty first box is not compared.
    if (!entry.noPassword && !entry.password.isEmpty() && entry.passwordRepeat != entry.password)
        return refuse(kPasswordsDiffer);
    return true;
}

int WorkerService::insert(const WorkerEntry& entry)
{
    // Hashing takes a moment: done before the transaction starts.
    const QString password = entry.noPassword ? QString() : rk::hashPassword(entry.password);
    // The key, the insert and the commit all happen inside this transaction; commit is reached
    // only when exec returns without throwing.
    db::Transaction tx(m_db);
    // The new WID is taken from the GEN_WORKERS_ID generator. The window uses the returned value
    // to select the new row.
    const int wid = int(db::nextKey(m_db, QStringLiteral("GEN_WORKERS_ID")));
    db::Query q(m_db, QStringLiteral(
                          "INSERT INTO WORKERS (WID, ID, FIRSTNAME, LASTNAME, PASSWORD, REPORTS, PROGOPTIONS, MODUSERS, "
                          "RENT, ITEMS, ACCOUNTS, RENTALS, MEMBERS, PRODUCTS, VOIDTRANS) VALUES (:wid, :id, :firstname, "
                          ":lastname, :password, :reports, :progoptions, :modusers, :rent, :items, :accounts, :rentals, "
                          ":members, :products, :voidtrans)"));
    // ITEMS has no box of its own and takes the value of the "Rent Items" box.
    q.bind(QStringLiteral("wid"), wid)
        .bind(QStringLiteral("id"), entry.id)
        .bind(QStringLiteral("firstname"), entry.firstName)
        .bind(QStringLiteral("lastname"), entry.lastName)
        .bind(QStringLiteral("password"), password)
        .bind(QStringLiteral("items"), entry.has(Privilege::Rent));
    // Binds the nine rights placeholders by their lowercase column names.
    for (Privilege p : kPrivileges)
        q.bind(column(p).toLower(), entry.has(p));
    q.exec();
    tx.commit();
    return wid;
}

void WorkerService::update(int wid, const WorkerEntry& entry)
{
    const std::optional<WorkerEntry> stored = load(wid);
    // The row read now is the baseline, so only fields that differ from what is stored are
    // written. A row that is gone, or that changes between this load and the post, is reported
    // with the same db::Error text.
    if (!stored || update(wid, *stored, entry) != db::RowChange::Saved)
        throw db::Error(QStringLiteral("The worker no longer exists."));
}

db::RowChange WorkerService::update(int wid, const WorkerEntry& loaded, const WorkerEntry& edited)
{
    // An empty box keeps the stored password; "No password" empties it.
    const bool newPassword = edited.noPassword || !edited.password.isEmpty();
    // "No password" writes an empty string, typed text writes its hash, and an empty box leaves
    // password unused because newPassword is false.
    const QString password = edited.noPassword ? QString() : newPassword ? rk::hashPassword(edited.password) : QString();

    // The names and the rights the form changed, never over another
    // administrator's change of them; ITEMS and the administrator's
    // MODUSERS are not the form's to write.
    auto row = [wid](const WorkerEntry& e) {
        db::Row r = {{QStringLiteral("ID"), e.id, true},
                     {QStringLiteral("FIRSTNAME"), e.firstName, true},
                     {QStringLiteral("LASTNAME"), e.lastName, true}};
        // The administrator's ModUsers column is left out of both rows, so the diff can never
        // write it.
        for (Privilege p : kPrivileges)
            if (!(p == Privilege::ModUsers && wid == kAdministratorWid))
                r.push_back({column(p), qint64(e.has(p) ? 1 : 0)});
        return r;
    };

    db::Transaction tx(m_db);
    const db::RowChange change =
        db::postChangedColumns(m_db, QStringLiteral("WORKERS"), QStringLiteral("WID"), wid, row(loaded), row(edited));
    if (change != db::RowChange::Saved)
        return change;
    // The password is written in its own statement, inside the same transaction, only after the
    // other columns were saved.
    if (newPassword)
        db::Query(m_db, QStringLiteral("UPDATE WORKERS SET PASSWORD = :password WHERE WID = :wid"))
            .bind(QStringLiteral("password"), password)
            .bind(QStringLiteral("wid"), wid)
            .exec();
    tx.commit();
    return db::RowChange::Saved;
}

bool WorkerService::remove(int wid)
{
    // The administrator is refused before any question is asked.
    if (wid == kAdministratorWid) {
        m_prompter.message(rk::kCaptionCapitalV, kCantDeleteAdmin, rk::Icon::Warning);
        return false;
    }
    // When the user cancels, false is returned and the window keeps its grid as it is.
    if (!m_prompter.confirmOkCancel(rk::kCaptionCapitalV, kDeletingRecord, rk::Icon::Question))
        return false;
    db::Transaction tx(m_db);
    db::Query(m_db, QStringLiteral("DELETE FROM WORKERS WHERE WID = :wid")).bind(QStringLiteral("wid"), wid).exec();
    tx.commit();
    return true;
}

} // namespace rk::staff
