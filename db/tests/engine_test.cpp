// The embedded engine lets a second process open a store this process has
// open (another counter, a backup), and sees what was committed here.

#include "db/query.h"
#include "testsupport/teststore.h"

#include <QProcess>
#include <gtest/gtest.h>

TEST(Engine, SecondProcessOpensTheOpenStore)
{
    rk::test::TestStore store;
    store.exec(QStringLiteral("INSERT INTO WORKERS (WID, ID, FIRSTNAME) VALUES (2, 'sam', 'Sam')"));
    // This process keeps the store open while the other one reads it.
    ASSERT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM WORKERS")).toInt(), 2);

    QProcess probe;
    probe.start(QStringLiteral(OPENPROBE_PATH), {store.path()});
    ASSERT_TRUE(probe.waitForFinished(30000));
    const QString out = QString::fromLocal8Bit(probe.readAllStandardOutput()).trimmed();
    EXPECT_EQ(probe.exitCode(), 0) << out.toStdString();
    EXPECT_EQ(out, QStringLiteral("2"));

    // And this process still works after the other one left.
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM WORKERS")).toInt(), 2);
}
