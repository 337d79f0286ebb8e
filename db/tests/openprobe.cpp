// A second process that opens a store and reads it: prints the number of
// workers and exits 0, or prints the engine's message and exits 1.

#include "db/connection.h"
#include "db/engine.h"
#include "db/query.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    try {
        db::prepareEmbeddedEngine(QDir::tempPath() + QStringLiteral("/reelkeeper-test-runtime"));
        db::Connection c(QStringLiteral("probe"));
        db::ConnectionParams p;
        p.databasePath = QString::fromLocal8Bit(argv[1]);
        c.open(p);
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
