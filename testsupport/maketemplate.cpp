// Builds the test stores' template once per test run: rk_make_test_template PATH.
// Written under a temporary name and renamed, so a test never copies half a store.

#include "testsupport/teststore.h"

#include <QCoreApplication>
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
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString building = path + QStringLiteral(".new");
    QFile::remove(building);
    try {
        rk::test::createStoreFile(building);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    QFile::remove(path);
    if (!QFile::rename(building, path))
        return 1;
    std::printf("template store at %s\n", qPrintable(path));
    return 0;
}
