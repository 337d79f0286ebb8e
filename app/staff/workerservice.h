#pragma once
#include "db/rowchange.h"
// The workers list and its entry form: checks, inserts, updates and
// deletes of WORKERS rows.
//
// Passwords are stored as hashes only. The entry form never shows a stored
// password: on an edit its password boxes start empty, and left empty they
// keep the current one.

#include "common/prompter.h"
#include "session/session.h"

#include <QList>
#include "db/connection.h"
#include <QString>
#include <array>
#include <optional>

namespace rk::staff {

// The administrator: it cannot be deleted and keeps its "Manager Users" right.
inline constexpr int kAdministratorWid = 1;

// One row of the workers grid.
struct WorkerRow {
    int wid = 0;
    QString id;
    QString firstName;
    QString lastName;
};

// The entry form's nine privilege boxes, in their order on the form.
enum class Privilege { Reports, ProgOptions, ModUsers, Rent, Accounts, Rentals, Members, Products, VoidTrans };
inline constexpr int kPrivilegeCount = 9;
rk::Right privilegeRight(Privilege p);
QString privilegeCaption(Privilege p);

// What the entry form holds.
struct WorkerEntry {
    QString id;
    QString firstName;
    QString lastName;
    QString password;       // first password box; empty keeps the current one on an edit
    QString passwordRepeat; // second password box
    bool noPassword = false; // "No password": the worker logs in with an empty password
    std::array<bool, kPrivilegeCount> privileges{};

    bool has(Privilege p) const { return privileges[static_cast<int>(p)]; }
    void set(Privilege p, bool on) { privileges[static_cast<int>(p)] = on; }
};

// A new worker's form: empty texts, every box checked.
WorkerEntry newWorkerEntry();

class WorkerService {
public:
    WorkerService(const db::Database& db, rk::Prompter& prompter);

    // Every worker, in key order. Throws db::Error.
    QList<WorkerRow> list() const;

    // The form filled from a stored worker (password boxes empty); nullopt
    // when the row is gone. Throws db::Error.
    std::optional<WorkerEntry> load(int wid) const;

    // The form's "&Ok" checks, in order; shows the first failure (caption
    // "QuorVane", information icon) and returns false. `openedWithId` is the
    // ID the form was opened with ("" for a new worker). Throws db::Error.
    bool validate(const WorkerEntry& entry, const QString& openedWithId);

    // Inserts a worker; ITEMS follows the "Rent Items" box. Returns the new
    // WID. One transaction; throws db::Error.
    int insert(const WorkerEntry& entry);

    // Writes the form back to worker `wid`. ITEMS is left alone, as is the
    // administrator's MODUSERS; an empty password keeps the stored one. One
    // transaction; throws db::Error.
    void update(int wid, const WorkerEntry& entry);
    // The same for a form opened on `loaded`: only what the form changed is
    // written, never over a change made meanwhile at another counter
    // (ChangedElsewhere or Gone, nothing written).
    db::RowChange update(int wid, const WorkerEntry& loaded, const WorkerEntry& edited);

    // "&Delete" of the workers window: refuses the administrator, asks,
    // deletes. True when the row was deleted. Throws db::Error.
    bool remove(int wid);

private:
    db::Database m_db;
    rk::Prompter& m_prompter;
};

// Message texts of the workers window and its form.
inline const QString kCantDeleteAdmin = QStringLiteral("Can't delete the administrator!");
inline const QString kDeletingRecord = QStringLiteral("Deleting Selected record!");
inline const QString kWorkerIdBlank = QStringLiteral("The ID field cannot be blank!");
inline const QString kFirstNameBlank = QStringLiteral("The firstname field cannot be blank!");
inline const QString kIdExists = QStringLiteral("The ID you have chosen already exists!");
inline const QString kPasswordsDiffer = QStringLiteral("The passwords you have typed do not match");

} // namespace rk::staff
