// A second process on a store.
//   db_openprobe PATH            prints the number of workers, exits 0
//   db_openprobe write PATH N TAG  inserts N accounts rows noted TAG, a few
//                                per transaction, exits 0
// On a database error it prints the engine's message and exits 1.

#include "db/connection.h"
#include "db/engine.h"
#include "db/query.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bool write = argc >= 5 && std::strcmp(argv[1], "write") == 0;
    if (argc < 2)
        return 2;
    try {
        // The writer takes the engine's folder from its user's cache, as the
        // program does; the reader shares the test programs' one.
        db::prepareEmbeddedEngine(write ? QString() : QDir::tempPath() + QStringLiteral("/reelkeeper-test-runtime"));
        db::Connection c(QStringLiteral("probe"));
        db::ConnectionParams p;
        p.databasePath = QString::fromLocal8Bit(write ? argv[2] : argv[1]);
        p.lockTimeoutSeconds = 30;
        c.open(p);
        if (write) {
            const int n = QByteArray(argv[3]).toInt();
            const QString tag = QString::fromLocal8Bit(argv[4]);
            for (int i = 0; i < n;) {
                // As a posting does: given way to the other writer, it runs again.
                i = db::retryOnConflict(c.database(), [&] {
                    int next = i;
                    db::Transaction tx(c.database());
                    db::Query ins(c.database(), QStringLiteral("INSERT INTO ACCOUNTS (SUBSID, ITEM, AMOUNT, NOTES) "
                                                               "VALUES (:s, :item, :amount, :notes)"));
                    for (int k = 0; k < 10 && next < n; ++k, ++next)
                        ins.bind(QStringLiteral("s"), next)
                            .bind(QStringLiteral("item"), QStringLiteral("row %1").arg(next))
                            .bind(QStringLiteral("amount"), money::Currency::fromUnits(next))
                            .bind(QStringLiteral("notes"), tag)
                            .exec();
                    // The shared counter row is changed by both writers.
                    db::Query(c.database(), QStringLiteral("UPDATE POINTS SET PTS = PTS + 1 WHERE SUBSID = 1")).exec();
                    tx.commit();
                    return next;
                });
            }
            std::printf("%d\n", n);
            return 0;
        }
        db::Query q(c.database(), QStringLiteral("SELECT COUNT(*) AS N FROM WORKERS"));
        q.exec();
        q.next();
        std::printf("%d\n", q.toInt(QStringLiteral("N")));
        return 0;
    } catch (const db::Error& e) {
        std::printf("%s\n", e.what());
        return 1;
    }
}
