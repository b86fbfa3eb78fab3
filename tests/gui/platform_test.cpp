// The Qt single-instance lock: a second start finds the first, a stale lock does not block.
#include "platform/platform.h"
#include "texts/texts.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QFile>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>

#include <gtest/gtest.h>

namespace ped::test {
namespace {

// Each makeQtPlatform call plays one program start, so several starts fit in a single process. The
// lock is keyed by the title: while the first object holds it, acquire with the same title returns
// false, and that refused attempt is what raises onActivateRequest in the holder.
TEST(SingleInstance, SecondStartAsksTheFirstToComeForward)
{
    const QString title = QStringLiteral("Vantor—行人設施分析 test");
    Platform first = makeQtPlatform();
    int activations = 0;
    // Set before acquire, so no request can reach the holder while nobody is listening.
    first.singleInstance->onActivateRequest = [&] { ++activations; };
    ASSERT_TRUE(first.singleInstance->acquire(title));

    Platform second = makeQtPlatform();
    EXPECT_FALSE(second.singleInstance->acquire(title));
    // The request may arrive after the second acquire has returned. QTRY_COMPARE runs the event
    // loop while it waits, which gives the first instance its turn to receive it.
    QTRY_COMPARE(activations, 1);

    // Another title is another program.
    Platform other = makeQtPlatform();
    EXPECT_TRUE(other.singleInstance->acquire(title + "x"));
}

TEST(SingleInstance, StaleLockLeftByACrashDoesNotBlockTheNextStart)
{
    const QString title = QStringLiteral("stale lock test");
    // The leftover is an empty file made by hand at the path the platform itself uses, with no
    // running program behind it. QFile leaves it on disk after close.
    QFile stale(singleInstanceLockPath(title));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    Platform p = makeQtPlatform();
    EXPECT_TRUE(p.singleInstance->acquire(title));
    // While p is alive a further start must be refused, which shows that p took a working lock and
    // did not merely pass over the old file.
    Platform again = makeQtPlatform();
    EXPECT_FALSE(again.singleInstance->acquire(title));
}

// A message asked while its window is not yet on screen (the resolution question, asked while
// the main window is being created) is centred on the screen, not put at its top left.
TEST(Messages, AMessageOfAWindowNotYetShownIsCentredOnTheScreen)
{
    Platform p = makeQtPlatform();
    QWidget hidden;
    // The hidden parent's centre is about (99, 49), so a box centred on the parent would miss the
    // middle of a screen of ordinary size by far more than the 40 pixels allowed below.
    hidden.setGeometry(0, 0, 200, 100);
    QRect shownAt;
    // show blocks until the box is closed, so the code that measures and closes it has to be
    // queued first; it then runs inside the box's own event loop.
    QTimer::singleShot(200, [&shownAt] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shownAt = box->frameGeometry();
            box->done(QMessageBox::No);
        }
    });
    p.messages->show(
        &hidden, QStringLiteral("question"), QStringLiteral("Warning"), MsgIcon::Question, MsgButtons::YesNo);
    // A default QRect is invalid, so this stops the test when the timer found no message box.
    ASSERT_TRUE(shownAt.isValid());
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // manhattanLength adds both offsets: 25 pixels across and 15 down give 40 and still pass.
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
        // The caption is measured in bold and 96 pixels are added: a caption 200 pixels long needs
        // a box at least 296 wide.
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
            // Ticking has to come before the click on Yes, which ends the dialog.
            if (tick && box->checkBox())
                QTest::mouseClick(box->checkBox(), Qt::LeftButton, {}, QPoint(8, box->checkBox()->height() / 2));
            QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
        });
        // Starts as the opposite of the expected result, so the call must write it. With tick true
        // it goes from false to true; with tick false it goes from true to false without a click,
        // so the box must open unticked whatever value was passed in.
        bool checked = !tick;
        const MsgAnswer answer = p.messages->showWithCheck(nullptr, QStringLiteral("question"),
            QStringLiteral("Warning"), MsgIcon::Question, MsgButtons::YesNo, QString::fromUtf8("不再詢問"), checked);
        EXPECT_EQ(shownCheck, QString::fromUtf8("不再詢問"));
        EXPECT_EQ(answer, MsgAnswer::Yes);
        EXPECT_EQ(checked, tick);
    }
}

// The recovery question: its caption, the documents with their original files and times, and
// Recover as the default button, so Enter recovers; Discard by its button; Escape leaves the
// copies for later.
TEST(RecoveryQuestion, ListsTheDocumentsAndRecoversOnEnter)
{
    struct Case {
        Language language;
        const char *caption, *recover, *discard, *newDocument;
    };
    const Case languages[] = {
        { Language::Chinese, "恢復文件", "恢復", "捨棄", "（新文件，尚未存檔）" },
        { Language::English, "Recover Documents", "Recover", "Discard", "(new, never saved)" },
    };
    const QDateTime changed(QDate(2027, 1, 4), QTime(0, 12, 52));
    // An empty path marks a document never saved, listed with the newDocument text. The second
    // time is 60 seconds later, so 00:12:52 becomes 00:13:52 in its row.
    const QList<RecoveryListItem> documents = {
        { QStringLiteral("Vareruziduz1"), {}, changed },
        { QString::fromUtf8("案例.PFF"), QString::fromUtf8("/home/u/案例.PFF"), changed.addSecs(60) },
    };
    struct Answer {
        const char *what;
        std::function<void(QWidget *)> act;
        RecoveryAnswer expected;
    };
    // QTest sends a key straight to the widget it is given, so Enter goes to the one with the
    // focus, as when typed, or to the dialog if none has it.
    const Answer answers[] = {
        { "Enter", [](QWidget *d) { QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Return); },
            RecoveryAnswer::Recover },
        { "Discard clicked",
            [](QWidget *d) { QTest::mouseClick(d->findChild<QPushButton *>("btn_discard"), Qt::LeftButton); },
            RecoveryAnswer::Discard },
        { "Escape", [](QWidget *d) { QTest::keyClick(d, Qt::Key_Escape); }, RecoveryAnswer::Later },
    };
    // The language is shared by the whole process. The loop uses only EXPECT checks, which do not
    // leave the test, so a failed one still reaches the restoring call at the end.
    const Language saved = language();
    for (const Case &c : languages) {
        setLanguage(c.language);
        Platform p = makeQtPlatform();
        for (const Answer &a : answers) {
            // Fresh for each answer, so what an earlier dialog showed cannot satisfy the checks
            // when the timer finds no dialog.
            QString caption, recoverText, discardText;
            bool recoverIsDefault = false;
            QStringList rows;
            QTimer::singleShot(200, [&] {
                QWidget *dialog = QApplication::activeModalWidget();
                if (!dialog || dialog->objectName() != "RecoveryForm")
                    return;
                caption = dialog->windowTitle();
                if (auto *recover = dialog->findChild<QPushButton *>("btn_recover")) {
                    recoverText = recover->text();
                    recoverIsDefault = recover->isDefault();
                }
                if (auto *discard = dialog->findChild<QPushButton *>("btn_discard"))
                    discardText = discard->text();
                if (auto *list = dialog->findChild<QTreeWidget *>("lit_recover"))
                    for (int i = 0; i < list->topLevelItemCount(); ++i) {
                        const QTreeWidgetItem *item = list->topLevelItem(i);
                        rows << item->text(0) + '|' + item->text(1) + '|' + item->text(2);
                    }
                // Last, because the action closes the dialog and everything must have been read
                // from it by then.
                a.act(dialog);
            });
            const RecoveryAnswer answer = p.recovery->ask(nullptr, documents);
            EXPECT_EQ(answer, a.expected) << a.what;
            EXPECT_EQ(caption, QString::fromUtf8(c.caption));
            EXPECT_EQ(recoverText, QString::fromUtf8(c.recover));
            EXPECT_EQ(discardText, QString::fromUtf8(c.discard));
            EXPECT_TRUE(recoverIsDefault);
            // Comparing whole lists also checks the number of rows and their order.
            EXPECT_EQ(rows,
                QStringList({ "Vareruziduz1|" + QString::fromUtf8(c.newDocument) + "|2027/01/04 00:12:52",
                    QString::fromUtf8("案例.PFF|/home/u/案例.PFF|2027/01/04 00:13:52") }));
        }
    }
    setLanguage(saved);
}

} // namespace
} // namespace ped::test
