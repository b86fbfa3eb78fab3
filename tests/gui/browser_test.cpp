// The browser window and the navigation strip of the main window.
#include "windowtest.h"

#include "windows/browserwindow.h"
#include "shell/browserstrip.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolBar>

namespace ped::test {
namespace {

class Browser : public WindowTest {
protected:
    BrowserStrip *strip() const { return form->findChild<BrowserStrip *>(); }
    // A click on the tool button sbtn_vbw; the new window is the active one.
    BrowserWindow *openBrowser()
    {
        QWidget *button = form->ToolBar->widgetForAction(form->sbtn_vbw);
        QTest::mouseClick(button, Qt::LeftButton);
        return qobject_cast<BrowserWindow *>(form->activeChild());
    }
    QList<QAction *> stripFaces() const
    {
        return { form->sbtn_ff, form->sbtn_bb, form->sbtn_stop, form->sbtn_refresh, form->sbtn_uhome, form->sbtn_search,
            form->cbo_url_action };
    }
    bool stripAvailable() const
    {
        for (QAction *a : stripFaces())
            if (!a->isEnabled() || !a->isVisible())
                return false;
        return true;
    }
    bool stripHidden() const
    {
        for (QAction *a : stripFaces())
            if (a->isEnabled() || a->isVisible())
                return false;
        return true;
    }
    static bool available(const QAction *a) { return a->isEnabled() && a->isVisible(); }
    // Waits until the browser has finished a navigation to `location` (a local path).
    bool shows(BrowserWindow *browser, const QString &path)
    {
        // A folder's listing reads with a trailing slash.
        return waitFor([&] { return QDir::cleanPath(browser->location().toLocalFile()) == QDir::cleanPath(path); })
            && waitFor([&] { return form->cbo_url->currentText() == browser->locationText(); });
    }
    void pressEnterInAddressBox(const QString &typed)
    {
        // The keys go where the keyboard focus is: the box, which hands them to its line edit.
        QComboBox *box = form->cbo_url;
        box->setFocus();
        box->lineEdit()->selectAll();
        if (typed.isEmpty())
            QTest::keyClick(box, Qt::Key_Delete);
        else
            QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key_Return);
    }
};

TEST_F(Browser, OpensAtTheRootMaximisedWithTheStripAndTheDocumentStatePreviewAsItWas)
{
    EXPECT_TRUE(stripHidden());
    EXPECT_FALSE(available(form->FilePreview));
    script->clipboard = "x";
    form->ViewBrowser->trigger(); // "檔案瀏覽視窗(&B)"
    auto *browser = qobject_cast<BrowserWindow *>(form->activeChild());
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(form->browserCount(), 1);
    EXPECT_EQ(form->ViewBrowser->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_B));
    EXPECT_TRUE(stripAvailable());
    EXPECT_EQ(browser->windowTitle(), "/");
    EXPECT_EQ(browser->windowKind(), WindowKind::Browser);
    auto *sub = qobject_cast<QMdiSubWindow *>(browser->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->isMaximized());
    ASSERT_NE(browser->CWebbrow(), nullptr);
    EXPECT_TRUE(browser->findChild<QWidget *>("CWebbrow")->inherits("QWebEngineView"));

    for (QAction *a : { form->FileSaveItem, form->FileSaveAsItem, form->FileClose, form->FilePrintItem,
             form->EditMenu->menuAction(), form->WindowMenu->menuAction(), form->EditPasteItem })
        EXPECT_TRUE(available(a)) << a->objectName().toStdString();
    for (QAction *a :
        { form->sbtn_save, form->sbtn_print, form->sbtn_title, form->sbtn_caste, form->sbtn_arrange, form->sbtn_paste })
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    for (QAction *a :
        { form->EditUndoItem, form->EditCutItem, form->EditCopyItem, form->sbtn_undo, form->sbtn_cut, form->sbtn_copy })
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_FALSE(available(form->FilePreview)); // Print Preview keeps its state

    // The finished navigation shows the root in the address box and the first status panel.
    ASSERT_TRUE(shows(browser, "/"));
    EXPECT_EQ(form->statusPanel(0)->text(), "/");
}

TEST_F(Browser, TwoOpenAndOneClosedKeepTheStripClosingTheSecondHidesIt)
{
    BrowserWindow *first = openBrowser();
    BrowserWindow *second = openBrowser();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);
    EXPECT_EQ(form->browserCount(), 2);
    script->clear();
    form->FileCloseClick(); // closes the second, without a question
    EXPECT_TRUE(script->messages().empty()) << describe(*script);
    EXPECT_EQ(form->browserCount(), 1);
    EXPECT_TRUE(stripAvailable());
    form->FileCloseClick();
    EXPECT_EQ(form->browserCount(), 0);
    EXPECT_TRUE(stripHidden());
    EXPECT_EQ(form->childWindowCount(), 0);
    EXPECT_TRUE(script->messages().empty()) << describe(*script);

    // Closing a browser window that is not the active one leaves the active one its strip.
    BrowserWindow *kept = openBrowser();
    BrowserWindow *other = openBrowser();
    form->findChild<QMdiArea *>()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(kept->parentWidget()));
    other->parentWidget()->close(); // its close box
    EXPECT_EQ(form->browserCount(), 1);
    EXPECT_EQ(form->activeChild(), kept);
    EXPECT_TRUE(stripAvailable());
}

TEST_F(Browser, ClosingTheLastChildLeavesTheEmptyStateWithPreviewUnchanged)
{
    AnalysisWindow *analysis = newOperational();
    ASSERT_NE(analysis, nullptr);
    EXPECT_TRUE(available(form->FilePreview));
    BrowserWindow *browser = openBrowser();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(available(form->FilePreview));
    analysis->parentWidget()->close(); // its close box
    QTest::qWait(0);
    ASSERT_EQ(form->childWindowCount(), 1);
    form->FileCloseClick(); // the browser, now the last child window
    EXPECT_EQ(form->childWindowCount(), 0);
    for (QAction *a : { form->FileSaveItem, form->FileSaveAsItem, form->FileClose, form->FilePrintItem,
             form->EditMenu->menuAction(), form->WindowMenu->menuAction() })
        EXPECT_FALSE(a->isVisible() || a->isEnabled()) << a->objectName().toStdString();
    for (QAction *a : { form->sbtn_save, form->sbtn_print, form->sbtn_undo, form->sbtn_cut, form->sbtn_copy,
             form->sbtn_paste, form->sbtn_title, form->sbtn_caste, form->sbtn_arrange })
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_TRUE(available(form->FilePreview)); // as it was before the browser closed
    EXPECT_TRUE(stripHidden());

    // Without an analysis window before, Preview stays hidden through the browser's life.
    BrowserWindow *again = openBrowser();
    ASSERT_NE(again, nullptr);
    form->FileCloseClick();
    EXPECT_TRUE(available(form->FilePreview));
}

TEST_F(Browser, AddressBoxIgnoresAnEmptyEnterAndKeepsTheTypedTextAndTheLocation)
{
    BrowserWindow *browser = openBrowser();
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(shows(browser, "/"));
    pressEnterInAddressBox(QString());
    EXPECT_EQ(form->cbo_url->count(), 0);
    EXPECT_EQ(browser->location().toLocalFile(), "/");

    const QString folder = work.path();
    pressEnterInAddressBox(folder);
    ASSERT_EQ(form->cbo_url->count(), 2);
    EXPECT_EQ(form->cbo_url->itemText(0), folder);
    EXPECT_EQ(form->cbo_url->itemText(1), browser->locationText());
    ASSERT_TRUE(shows(browser, folder));
    EXPECT_EQ(form->statusPanel(0)->text(), browser->locationText());
    // The same address again is appended again.
    pressEnterInAddressBox(folder);
    EXPECT_EQ(form->cbo_url->count(), 4);
}

TEST_F(Browser, StripButtonsDriveTheActiveBrowser)
{
    BrowserWindow *browser = openBrowser();
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(shows(browser, "/"));
    const auto click = [this](QAction *a) { QTest::mouseClick(form->ToolBar->widgetForAction(a), Qt::LeftButton); };
    click(form->sbtn_uhome);
    ASSERT_TRUE(shows(browser, QDir::homePath()));
    click(form->sbtn_ff); // back
    ASSERT_TRUE(shows(browser, "/"));
    click(form->sbtn_bb); // forward
    ASSERT_TRUE(shows(browser, QDir::homePath()));
    click(form->sbtn_refresh);
    ASSERT_TRUE(shows(browser, QDir::homePath()));
    script->clear();
    click(form->sbtn_search);
    ASSERT_EQ(script->events.size(), 1u) << describe(*script);
    EXPECT_EQ(script->events[0].kind, RecordedEvent::ShellFind);
    EXPECT_EQ(script->events[0].text, QDir::homePath());
}

TEST_F(Browser, AnAnalysisWindowHidesTheStripAndTheBrowserBringsItBack)
{
    BrowserWindow *browser = openBrowser();
    ASSERT_NE(browser, nullptr);
    AnalysisWindow *analysis = newPlanning();
    ASSERT_NE(analysis, nullptr);
    EXPECT_TRUE(stripHidden());
    EXPECT_EQ(form->browserCount(), 1);
    QMdiArea *area = form->findChild<QMdiArea *>();
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(browser->parentWidget()));
    EXPECT_TRUE(stripAvailable());
    // Document commands and edit commands do nothing while the browser is active.
    script->clear();
    form->FileSave();
    form->FileSaveAs();
    EXPECT_TRUE(script->events.empty()) << describe(*script);
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(analysis->parentWidget()));
    EXPECT_TRUE(stripHidden());
}

} // namespace
} // namespace ped::test
