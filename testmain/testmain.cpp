/*
 * Runs every registered test inside the application object, under test-only organization and
 * application names.
 */
#include "widgets/application.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // A platform already set in the environment wins, so the tests can also run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    rk::Application app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("ReelKeeperTests"));
    QApplication::setApplicationName(QStringLiteral("reelkeeper-tests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
