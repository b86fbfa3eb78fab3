#pragma once
// Shared steps of the analysis-window tests: a shown main window, new windows of either kind,
// typing into fields and reading the report file.

#include "guitest.h"

#include "platform/tx.h"
#include "platform/webview.h"
#include "windows/planningwindow.h"
#include "windows/operationalwindow.h"
#include "windows/fieldedit.h"
#include "windows/obstacleeditor.h"
#include "windows/referencetable.h"
#include "windows/reportpane.h"

#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QListWidget>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

namespace ped::test {

// Wheel notches (forward when `notches` is positive) over the widget's centre.
inline void wheel(QWidget *target, int notches)
{
    const QPointF pos = QRectF(target->rect()).center();
    QWheelEvent event(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

class WindowTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        if (!startDeferred)
            start();
    }
    void TearDown() override
    {
        form.reset();
        GuiTest::TearDown();
    }
    void start()
    {
        form = startMainWindow();
        // The screen the program is made for: the offscreen screen is smaller.
        form->resize(1024, 768);
        form->show();
        QApplication::setActiveWindow(form.get());
    }

    OperationalWindow *newOperational() { return qobject_cast<OperationalWindow *>(newDocument(*form, 0)); }
    PlanningWindow *newPlanning() { return qobject_cast<PlanningWindow *>(newDocument(*form, 1)); }

    // Replaces the field's text by typing, as a user does, without pressing Enter.
    static void type(FieldEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            keyText(edit, text);
    }
    // Key presses carrying the text, one character at a time (QTest's key clicks know only ASCII).
    static void keyText(QWidget *target, const QString &text)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            const QString ch = text.mid(i, n);
            i += n - 1;
            const int key = ch.size() == 1 && ch[0].unicode() < 128 ? QChar(ch[0]).toUpper().unicode() : 0;
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, ch);
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, ch);
            QApplication::sendEvent(target, &release);
        }
    }
    // Types the text and presses Enter.
    static void enter(FieldEdit *edit, const QString &text)
    {
        type(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    static QByteArray fileBytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QByteArray bytes(const std::string &s) { return QByteArray(s.data(), qsizetype(s.size())); }

    // Ticks or unticks an entry of a category as a click on its box does.
    static void setTicked(ObstacleEditor *editor, int category, int row, bool ticked)
    {
        editor->page_obs->setCurrentIndex(category);
        editor->nameLists[category]->item(row)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
    // Ticks or unticks an entry as the user does: a click on its row, then Space.
    static void tickByKey(ObstacleEditor *editor, int category, int row)
    {
        clickRow(editor, category, row, false);
        QTest::keyClick(editor->nameLists[category], Qt::Key_Space);
    }
    // Clicks an entry of the name list (`widths` false) or the width list.
    static void clickRow(ObstacleEditor *editor, int category, int row, bool widths)
    {
        editor->page_obs->setCurrentIndex(category);
        QListWidget *list = widths ? editor->widthLists[category] : editor->nameLists[category];
        const QRect rect = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center() + QPoint(rect.width() / 4, 0));
    }

    // Lets the event loop run until `done` holds or the time is up.
    template <typename F> static bool waitFor(F done, int ms = 5000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < ms)
            QTest::qWait(20);
        return done();
    }
    // The pane shows the window's report file.
    static bool showsReport(AnalysisWindow *w)
    {
        const ReportPane *pane = w->reportPane();
        return pane->view() && waitFor([pane] { return pane->view()->url() == QUrl::fromLocalFile(pane->path()); });
    }

    int countMessages() const { return int(script->messages().size()); }

    bool startDeferred = false;
    std::unique_ptr<MainWindow> form;
};

// The same, with the English build's texts.
class EnglishWindowTest : public WindowTest {
protected:
    void SetUp() override
    {
        startDeferred = true;
        WindowTest::SetUp();
        setLanguage(Language::English);
        start();
    }
};

inline QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace ped::test
