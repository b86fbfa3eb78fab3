// The file dialogs open in the folder last used for their kind (project files, report export,
// chart pictures, counts files), in this run and the next, never in the working folder.

#include "windowtest.h"

#include "windows/chartpage.h"
#include "windows/countsdialog.h"

#include <QDir>
#include <QPushButton>
#include <QTabBar>

namespace ped::test {
namespace {

class FileDialogFolders : public WindowTest {
protected:
    // The folder the last file dialog was asked to start in.
    QString lastDialogFolder() const
    {
        for (auto e = script->events.rbegin(); e != script->events.rend(); ++e)
            if (e->kind == RecordedEvent::OpenDialog || e->kind == RecordedEvent::SaveDialog)
                return e->folder;
        return "<no dialog>";
    }
    QString folder(const QString &name) const
    {
        QDir(work.path()).mkpath(name);
        return work.filePath(name);
    }
    void saveAs(const QString &answer)
    {
        script->saveAnswers.push_back(answer);
        form->commands().saveAs.item()->trigger();
    }
    void openWithKeys(const std::optional<QString> &answer)
    {
        script->openAnswers.push_back(answer);
        // Back in the main window after a dialog, as the user is.
        QApplication::setActiveWindow(form.get());
        QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
    }
    void exportReport(const QString &answer)
    {
        script->saveAnswers.push_back(answer);
        script->saveTypeAnswers.push_back(0);
        form->commands().exportFile.item()->trigger();
    }
    void saveChart(AnalysisWindow *w, const QString &answer)
    {
        QTabBar *tabs = w->page_los->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(w->page_los->indexOf(w->tab_chart)).center());
        script->saveAnswers.push_back(answer);
        script->saveTypeAnswers.push_back(0);
        QTest::mouseClick(w->tab_chart->btn_savechart, Qt::LeftButton);
    }
    void readCounts(AnalysisWindow *w, const std::optional<QString> &answer)
    {
        script->openAnswers.push_back(answer);
        answerNextDialog([](QWidget *modal) {
            if (auto *dialog = qobject_cast<CountsDialog *>(modal)) {
                QTest::mouseClick(dialog->btn_file, Qt::LeftButton);
                dialog->reject();
            }
        });
        QTest::mouseClick(child<QPushButton>(*w, "edt_flow_counts"), Qt::LeftButton);
    }
};

TEST_F(FileDialogFolders, EachKindOpensWhereItWasLastUsedAlsoInTheNextRun)
{
    // Before any use: the documents folder or home, whatever folder the program started in.
    const QString first = startFolder(FileKind::Project);
    EXPECT_NE(QDir(first), QDir(work.path()));
    EXPECT_TRUE(first == QDir::homePath() || first.startsWith(QDir::homePath() + '/')) << first.toStdString();

    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(showsReport(w));
    saveAs(folder("projects") + "/a.PFF");
    EXPECT_EQ(lastDialogFolder(), first);
    ASSERT_TRUE(QFileInfo(work.filePath("projects/a.PFF")).isFile()) << describe(*script);
    // Open and Save As share the project files' folder.
    openWithKeys(std::nullopt);
    EXPECT_EQ(lastDialogFolder(), folder("projects"));

    exportReport(folder("exports") + "/report.htm");
    EXPECT_EQ(lastDialogFolder(), first);
    ASSERT_TRUE(QFileInfo(work.filePath("exports/report.htm")).isFile()) << describe(*script);
    saveChart(w, folder("charts") + "/chart.png");
    EXPECT_EQ(lastDialogFolder(), first);
    ASSERT_TRUE(QFileInfo(work.filePath("charts/chart.png")).isFile()) << describe(*script);
    {
        QFile counts(folder("counts") + "/counts.csv");
        ASSERT_TRUE(counts.open(QIODevice::WriteOnly));
        counts.write("120\n130\n");
    }
    readCounts(w, work.filePath("counts/counts.csv"));
    EXPECT_EQ(lastDialogFolder(), first);

    // Each kind again: its own folder.
    exportReport(work.filePath("exports/again.htm"));
    EXPECT_EQ(lastDialogFolder(), folder("exports"));
    saveChart(w, work.filePath("charts/again.png"));
    EXPECT_EQ(lastDialogFolder(), folder("charts"));
    readCounts(w, std::nullopt);
    EXPECT_EQ(lastDialogFolder(), folder("counts"));
    openWithKeys(std::nullopt);
    EXPECT_EQ(lastDialogFolder(), folder("projects"));

    // The next run remembers them.
    script->messageAnswers.push_back(MsgAnswer::No);
    form.reset();
    script->clear();
    start();
    openWithKeys(std::nullopt);
    EXPECT_EQ(lastDialogFolder(), folder("projects"));
    w = newOperational();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(showsReport(w));
    saveAs(folder("elsewhere") + "/b.PFF");
    EXPECT_EQ(lastDialogFolder(), folder("projects"));
    exportReport(work.filePath("exports/third.htm"));
    EXPECT_EQ(lastDialogFolder(), folder("exports"));
    saveChart(w, work.filePath("charts/third.png"));
    EXPECT_EQ(lastDialogFolder(), folder("charts"));
    readCounts(w, std::nullopt);
    EXPECT_EQ(lastDialogFolder(), folder("counts"));
    openWithKeys(std::nullopt);
    EXPECT_EQ(lastDialogFolder(), folder("elsewhere"));

    // A folder that is gone: the first one again.
    ASSERT_TRUE(QDir(work.filePath("elsewhere")).removeRecursively());
    openWithKeys(std::nullopt);
    EXPECT_EQ(lastDialogFolder(), first);
}

} // namespace
} // namespace ped::test
