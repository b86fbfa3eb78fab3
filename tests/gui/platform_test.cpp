// The Qt single-instance lock: a second start finds the first, a stale lock does not block.
#include "platform/platform.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QFile>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>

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

// A message asked while its window is not yet on screen (the resolution question, asked while
// the main window is being created) is centred on the screen, not put at its top left.
TEST(Messages, AMessageOfAWindowNotYetShownIsCentredOnTheScreen)
{
    Platform p = makeQtPlatform();
    QWidget hidden;
    hidden.setGeometry(0, 0, 200, 100);
    QRect shownAt;
    QTimer::singleShot(200, [&shownAt] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shownAt = box->frameGeometry();
            box->done(QMessageBox::No);
        }
    });
    p.messages->show(
        &hidden, QStringLiteral("question"), QStringLiteral("Warning"), MsgIcon::Question, MsgButtons::YesNo);
    ASSERT_TRUE(shownAt.isValid());
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_LE((shownAt.center() - screenCentre).manhattanLength(), 40) << shownAt.x() << "," << shownAt.y();
}

// Under a window manager the caption stands in the title bar beside the window's buttons: a box
// with a short text is made wide enough for its caption, which would be cut short otherwise.
TEST(Messages, ABoxIsWideEnoughForItsCaption)
{
    Platform p = makeQtPlatform();
    const struct {
        const char *caption;
        const char *text;
    } cases[] = {
        { "Orq-Pedestrian Facilities Analysis", "Done!" },
        { "Vantor—行人設施分析", "本檔案已改為手動模式!" },
        { "警告訊息視窗", "輸入設施長度!" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        int width = 0;
        QTimer::singleShot(200, [&width] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                width = box->width();
                box->done(QMessageBox::Ok);
            }
        });
        p.messages->show(nullptr, QString::fromUtf8(c.text), QString::fromUtf8(c.caption), MsgIcon::Information,
            MsgButtons::Ok);
        ASSERT_GT(width, 0);
        QFont bold = QApplication::font();
        bold.setBold(true);
        EXPECT_GE(width, QFontMetrics(bold).horizontalAdvance(QString::fromUtf8(c.caption)) + 4 * 24);
        EXPECT_GE(width, captionWidth(QString::fromUtf8(c.caption)));
    }
}

// The check box of a question is ticked by a click and read back with the answer.
TEST(Messages, AQuestionWithACheckBoxReturnsItsStateWithTheAnswer)
{
    Platform p = makeQtPlatform();
    for (bool tick : { true, false }) {
        QString shownCheck;
        QTimer::singleShot(200, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            if (box->checkBox())
                shownCheck = box->checkBox()->text();
            if (tick && box->checkBox())
                QTest::mouseClick(box->checkBox(), Qt::LeftButton, {}, QPoint(8, box->checkBox()->height() / 2));
            QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
        });
        bool checked = !tick;
        const MsgAnswer answer = p.messages->showWithCheck(nullptr, QStringLiteral("question"),
            QStringLiteral("Warning"), MsgIcon::Question, MsgButtons::YesNo, QString::fromUtf8("不再詢問"), checked);
        EXPECT_EQ(shownCheck, QString::fromUtf8("不再詢問"));
        EXPECT_EQ(answer, MsgAnswer::Yes);
        EXPECT_EQ(checked, tick);
    }
}

} // namespace
} // namespace ped::test
