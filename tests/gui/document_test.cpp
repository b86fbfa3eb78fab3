// The Save rules as the user meets them, by keys: Ctrl+S on a new and on a just-opened document,
// an edit undone back to the saved state, an edit saved and then undone; the window title's
// modified mark. In both languages.

#include "windowtest.h"

#include "document/pff.h"
#include "document/today.h"

#include <QFileInfo>
#include <QLabel>

namespace {

using namespace ped;
using namespace ped::test;

// The steps and checks both language builds share.
class DocumentSteps {
public:
    DocumentSteps(MainWindow &form, ScriptedPlatform &script, const QTemporaryDir &work)
        : form_(form)
        , script_(script)
        , work_(work)
    {
    }

    static void ctrl(QWidget *target, Qt::Key key) { QTest::keyClick(target, key, Qt::ControlModifier); }
    // Types the text over the field's and presses Enter.
    static void enter(FieldEdit *edit, const char *text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    static QByteArray fileBytes(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QByteArray bytes(const std::string &s) { return QByteArray::fromStdString(s); }
    static bool enabled(const Command &command)
    {
        EXPECT_EQ(command.item()->isEnabled(), command.button()->isEnabled())
            << command.item()->objectName().toStdString();
        return command.item()->isEnabled();
    }
    bool saveOffered() const { return enabled(form_.commands().save); }
    // Save as the command offers it and the modified mark of the window's title.
    void expectSave(const AnalysisWindow *w, bool offered, bool modified) const
    {
        EXPECT_EQ(saveOffered(), offered);
        EXPECT_EQ(w->isWindowModified(), modified);
    }
    QString path(const QString &name) const { return work_.filePath(name); }
    int saveDialogs() const
    {
        int n = 0;
        for (const RecordedEvent &e : script_.events)
            n += e.kind == RecordedEvent::SaveDialog;
        return n;
    }

    // A project whose stored results are not those its inputs give (an older threshold table):
    // 90 people a minute over 2 m stored as 9 m effective width and grade A.
    QString staleProject(const QString &name) const
    {
        OperationalCase stale = newOperationalCase(today(platform().clock->now()));
        stale.flow = "90";
        stale.width = "2";
        stale.effWidth = "9";
        stale.flowPerWidth = "1";
        stale.losLetter = "A";
        const QString file = path(name);
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(encodeProject(stale).bytes));
        return file;
    }

    OperationalWindow *open(const QString &file)
    {
        script_.openAnswers.push_back(file);
        ctrl(form_.centralWidget(), Qt::Key_O);
        return qobject_cast<OperationalWindow *>(form_.activeAnalysisWindow());
    }

    MainWindow &form_;
    ScriptedPlatform &script_;
    const QTemporaryDir &work_;
};

class DocumentKeys : public WindowTest {
protected:
    DocumentSteps steps() { return DocumentSteps(*form, *script, work); }
};

class EnglishDocumentKeys : public EnglishWindowTest {
protected:
    DocumentSteps steps() { return DocumentSteps(*form, *script, work); }
};

void newThenCtrlS(DocumentSteps s, AnalysisWindow *w, FieldEdit *field, const char *proposed)
{
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(s.saveOffered()); // a new, untouched document can be saved
    EXPECT_FALSE(w->isWindowModified());
    EXPECT_EQ(w->windowTitle(), w->document().title() + "[*]");
    field->setFocus();
    // Cancelled first: nothing written, the window stays as it was.
    s.script_.clear();
    s.script_.saveAnswers.push_back(std::nullopt);
    DocumentSteps::ctrl(field, Qt::Key_S);
    ASSERT_EQ(s.saveDialogs(), 1);
    for (const RecordedEvent &e : s.script_.events)
        if (e.kind == RecordedEvent::SaveDialog) {
            EXPECT_EQ(e.text, QString(proposed));
        }
    EXPECT_TRUE(s.saveOffered());
    // Then a name: the file holds the case, Save is withdrawn, the title is the path.
    const QString file = s.path("new.PFF");
    s.script_.saveAnswers.push_back(file);
    DocumentSteps::ctrl(field, Qt::Key_S);
    EXPECT_EQ(DocumentSteps::fileBytes(file), DocumentSteps::bytes(encodeProject(w->project()).bytes));
    EXPECT_FALSE(s.saveOffered());
    EXPECT_EQ(w->windowTitle(), file + "[*]");
    EXPECT_FALSE(w->isWindowModified());
}

} // namespace

TEST_F(DocumentKeys, CtrlSOnANewDocumentShowsTheSaveDialog)
{
    OperationalWindow *w = newOperational();
    newThenCtrlS(steps(), w, w->edt_flow, "Vareruziduz1.PFF");
}

TEST_F(EnglishDocumentKeys, CtrlSOnANewDocumentShowsTheSaveDialog)
{
    PlanningWindow *w = newPlanning();
    newThenCtrlS(steps(), w, w->edt_flow, "Vareruziduz1.PFF");
}

TEST_F(DocumentKeys, CtrlSOnAJustOpenedDocumentWritesTheRecomputedResults)
{
    DocumentSteps s = steps();
    const QString file = s.staleProject("stale.PFF");
    const QByteArray stored = fileBytes(file);
    OperationalWindow *w = s.open(file);
    ASSERT_NE(w, nullptr) << describe(*script);
    // 90 people a minute over 2 m: 45 a metre, grade C.
    EXPECT_EQ(w->lab_widthe2->text(), "2");
    EXPECT_EQ(w->lab_flow->text(), "45");
    EXPECT_EQ(w->lab_levs->text(), "C");
    EXPECT_TRUE(s.saveOffered());
    EXPECT_FALSE(w->isWindowModified()); // nothing edited
    EXPECT_EQ(w->windowTitle(), "stale.PFF[*]");
    script->clear();
    w->edt_flow->setFocus();
    DocumentSteps::ctrl(w->edt_flow, Qt::Key_S);
    EXPECT_EQ(s.saveDialogs(), 0);
    const QByteArray resaved = fileBytes(file);
    EXPECT_NE(resaved, stored);
    EXPECT_EQ(resaved, bytes(encodeProject(w->project()).bytes));
    const ReadResult reread = parseProject(resaved.toStdString(), {});
    ASSERT_TRUE(reread.ok());
    EXPECT_EQ(std::get<OperationalCase>(*reread.project).effWidth, "2");
    EXPECT_EQ(std::get<OperationalCase>(*reread.project).losLetter, "C");
    EXPECT_FALSE(s.saveOffered());
    EXPECT_EQ(w->windowTitle(), file + "[*]");
}

void editUndoneToTheSave(DocumentSteps s, MainWindow &form, ScriptedPlatform &script, const QString &file)
{
    OperationalWindow *w = s.open(file);
    ASSERT_NE(w, nullptr);
    w->edt_flow->setFocus();
    DocumentSteps::ctrl(w->edt_flow, Qt::Key_S);
    ASSERT_FALSE(s.saveOffered());
    DocumentSteps::enter(w->edt_flow, "120");
    s.expectSave(w, true, true);
    DocumentSteps::ctrl(w->edt_flow, Qt::Key_Z);
    EXPECT_EQ(w->edt_flow->text(), "90");
    s.expectSave(w, false, false);
    script.clear();
    form.FileCloseClick();
    QApplication::processEvents();
    EXPECT_TRUE(script.messages().empty()) << describe(script);
    EXPECT_EQ(form.childWindowCount(), 0);
}

TEST_F(DocumentKeys, AnEditUndoneToTheSavedStateWithdrawsSaveAndClosesQuietly)
{
    editUndoneToTheSave(steps(), *form, *script, steps().staleProject("undone.PFF"));
}

TEST_F(EnglishDocumentKeys, AnEditUndoneToTheSavedStateWithdrawsSaveAndClosesQuietly)
{
    editUndoneToTheSave(steps(), *form, *script, steps().staleProject("undone.PFF"));
}

TEST_F(DocumentKeys, AnEditSavedThenUndoneOffersSaveAgain)
{
    DocumentSteps s = steps();
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    enter(w->edt_flow, "90");
    EXPECT_TRUE(w->isWindowModified());
    const QString file = s.path("saved.PFF");
    script->saveAnswers.push_back(file);
    DocumentSteps::ctrl(w->edt_flow, Qt::Key_S);
    ASSERT_TRUE(QFileInfo::exists(file));
    s.expectSave(w, false, false);
    DocumentSteps::ctrl(w->edt_flow, Qt::Key_Z);
    EXPECT_EQ(w->edt_flow->text(), "70");
    s.expectSave(w, true, true);
    // Away from the saved state, closing asks.
    script->clear();
    script->messageAnswers.push_back(MsgAnswer::Cancel);
    form->FileCloseClick();
    EXPECT_EQ(countMessages(), 1);
    EXPECT_EQ(form->childWindowCount(), 1);
    // Redo back to it: Save withdrawn again.
    DocumentSteps::ctrl(w->edt_flow, Qt::Key_Y);
    EXPECT_EQ(w->edt_flow->text(), "90");
    s.expectSave(w, false, false);
}

// With the windows maximised, the main window's title carries the active window's title. When
// the active window closes, the one shown next must bring its own modified mark along.
void markOfTheWindowShownAfterAClose(DocumentSteps s, MainWindow &form, ScriptedPlatform &script)
{
    AnalysisWindow *changed = s.open(s.staleProject("changed.PFF"));
    ASSERT_NE(changed, nullptr);
    DocumentSteps::enter(qobject_cast<OperationalWindow *>(changed)->edt_flow, "120");
    ASSERT_TRUE(changed->isWindowModified());
    AnalysisWindow *untouched = s.open(s.staleProject("untouched.PFF"));
    ASSERT_NE(untouched, nullptr);
    ASSERT_NE(untouched, changed);
    QApplication::processEvents();
    const auto shownTitle = [&form] { return form.windowHandle()->title(); };
    EXPECT_TRUE(shownTitle().endsWith("[untouched.PFF]")) << shownTitle().toStdString();
    script.clear();
    form.FileCloseClick(); // nothing changed: closes without a question
    QApplication::processEvents();
    EXPECT_TRUE(script.messages().empty()) << describe(script);
    ASSERT_EQ(form.activeAnalysisWindow(), changed);
    EXPECT_TRUE(shownTitle().endsWith("[changed.PFF*]")) << shownTitle().toStdString();
    // Undone back to the file: the mark goes.
    DocumentSteps::ctrl(qobject_cast<OperationalWindow *>(changed)->edt_flow, Qt::Key_Z);
    QApplication::processEvents();
    EXPECT_TRUE(shownTitle().endsWith("[changed.PFF]")) << shownTitle().toStdString();
}

TEST_F(DocumentKeys, TheWindowShownAfterACloseKeepsItsModifiedMarkInTheTitle)
{
    markOfTheWindowShownAfterAClose(steps(), *form, *script);
}

TEST_F(EnglishDocumentKeys, TheWindowShownAfterACloseKeepsItsModifiedMarkInTheTitle)
{
    markOfTheWindowShownAfterAClose(steps(), *form, *script);
}
