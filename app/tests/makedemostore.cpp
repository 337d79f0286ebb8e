// Builds the demonstration store once per test run: rk_make_demo_store PATH.
// The keyboard runs copy it into their own data folders instead of each
// building months of history at first start (the demonstration store's own
// run still does that). Built under a temporary name and renamed by the
// program's own store maker, so a run never copies half a store.

#include "app/startup/startup.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const QString path = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    QFile::remove(path);
    QFile::remove(QFileInfo(path).absolutePath() + QStringLiteral("/stores-created.txt"));
    try {
        rk::app::ensureStoreFile(path, rk::app::StoreChoice::Demo, QDate::currentDate());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::printf("demonstration store at %s\n", qPrintable(path));
    return 0;
}
