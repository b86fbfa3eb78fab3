// The Qt single-instance lock: a second start finds the first, a stale lock does not block.
#include "platform/platform.h"

#include <QApplication>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace ped::test {
namespace {

TEST(SingleInstance, SecondStartAsksTheFirstToComeForward)
{
    const QString title = QStringLiteral("Vantor—行人設施分析 test");
    Platform first = makeQtPlatform();
    int activations = 0;
    first.singleInstance->onActivateRequest = [&] { ++activations; };
    ASSERT_TRUE(first.singleInstance->acquire(title));

    Platform second = makeQtPlatform();
    EXPECT_FALSE(second.singleInstance->acquire(title));
    QTRY_COMPARE(activations, 1);

    // Another title is another program.
    Platform other = makeQtPlatform();
    EXPECT_TRUE(other.singleInstance->acquire(title + "x"));
}

TEST(SingleInstance, StaleLockLeftByACrashDoesNotBlockTheNextStart)
{
    const QString title = QStringLiteral("stale lock test");
    QFile stale(singleInstanceLockPath(title));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    Platform p = makeQtPlatform();
    EXPECT_TRUE(p.singleInstance->acquire(title));
    Platform again = makeQtPlatform();
    EXPECT_FALSE(again.singleInstance->acquire(title));
}

} // namespace
} // namespace ped::test
