/*
 * Gives window tests the scripted platform, a temporary working folder and helpers that open
 * windows in it. SetUp() remembers the language and TearDown() puts it back, so a test may switch
 * it. newDocument() hands its answer to answerNextDialog() before asking for the document, since
 * the choice dialog would otherwise hold the call. The document counts only if exactly one child
 * window was added; otherwise the caller gets null.
 */
#include "guitest.h"

#include "shell/analysistypedialog.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace ped::test {

void GuiTest::SetUp()
{
    savedLanguage = language();
    script = &ScriptedPlatform::install();
    ASSERT_TRUE(work.isValid());
    // The program's data files as an installation delivers them.
    for (const char *name : { "PFFflowlevel.ini", "PFFDenLOS.ini", "Orq.gif", "orq_logo_s.gif" })
        QFile::copy(QString(PED_DATA_DIR) + '/' + name, work.filePath(name));
    // Each test starts with the settings of a new user.
    QFile::remove(settingsPath());
}

void GuiTest::TearDown()
{
    setLanguage(savedLanguage);
}

std::unique_ptr<MainWindow> GuiTest::startMainWindow()
{
    MainWindow::Options options;
    options.folders.working = work.path();
    return std::make_unique<MainWindow>(options);
}

void GuiTest::answerNextDialog(std::function<void(QWidget *)> answer)
{
    // The zero timer fires once an event loop runs, normally the modal dialog's own; if no modal
    // widget is up by then, the answer is dropped.
    QTimer::singleShot(0, [answer] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal)
            answer(modal);
    });
}

AnalysisWindow *GuiTest::newDocument(MainWindow &form, int type)
{
    answerNextDialog([type](QWidget *dialog) {
        auto *choice = qobject_cast<AnalysisTypeDialog *>(dialog);
        if (!choice)
            return;
        (type == 0 ? choice->item0 : choice->item1)->click();
        choice->btn_ok->click();
    });
    const int before = form.childWindowCount();
    form.documents().FileNew();
    if (form.childWindowCount() != before + 1)
        return nullptr;
    // The window opens maximised once the event loop runs, as it does for a user.
    QApplication::processEvents();
    return form.activeAnalysisWindow();
}

std::string describe(const ScriptedPlatform &script)
{
    std::string out;
    for (const RecordedEvent &e : script.events) {
        out += "[" + std::to_string(int(e.kind)) + "] " + e.text.toStdString() + " / " + e.caption.toStdString() + "\n";
    }
    return out;
}

} // namespace ped::test
