// The browser window and the navigation strip of the main window.
#include "windowtest.h"

#include "windows/browserwindow.h"
#include "shell/browserstrip.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QToolBar>
#include <QUrl>

namespace ped::test {
namespace {

class Browser : public WindowTest {
protected:
    BrowserStrip *strip() const { return form->findChild<BrowserStrip *>(); }
    // A click on the tool button sbtn_vbw; the new window is the active one.
    BrowserWindow *openBrowser()
    {
        QWidget *button = child<QToolBar>(*form, "ToolBar")->widgetForAction(form->commands().browser.button());
        QTest::mouseClick(button, Qt::LeftButton);
        return qobject_cast<BrowserWindow *>(form->activeChild());
    }
    QList<QAction *> stripFaces() const
    {
        return { form->commands().back.button(), form->commands().forward.button(), form->commands().stop.button(),
            form->commands().refresh.button(), form->commands().home.button(), form->commands().search.button(),
            form->commands().address.button() };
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
            && waitFor([&] { return form->addressBox()->currentText() == browser->locationText(); });
    }
    void pressEnterInAddressBox(const QString &typed)
    {
        // The keys go where the keyboard focus is: the box, which hands them to its line edit.
        QComboBox *box = form->addressBox();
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
    EXPECT_FALSE(available(form->commands().preview.item()));
    script->clipboard = "x";
    form->commands().browser.item()->trigger(); // "檔案瀏覽視窗(&B)"
    auto *browser = qobject_cast<BrowserWindow *>(form->activeChild());
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(form->browserCount(), 1);
    EXPECT_EQ(form->commands().browser.item()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_B));
    EXPECT_TRUE(stripAvailable());
    EXPECT_EQ(browser->windowTitle(), "/");
    EXPECT_EQ(browser->windowKind(), WindowKind::Browser);
    auto *sub = qobject_cast<QMdiSubWindow *>(browser->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->isMaximized());
    ASSERT_NE(browser->CWebbrow(), nullptr);
    EXPECT_EQ(browser->findChild<QWidget *>("CWebbrow"), browser->CWebbrow()->widget());
    EXPECT_TRUE(browser->CWebbrow()->engineView()->inherits("QWebEngineView"));

    for (QAction *a : { form->commands().save.item(), form->commands().saveAs.item(), form->commands().close.item(),
             child<QMenu>(*form, "EditMenu")->menuAction(), child<QMenu>(*form, "WindowMenu")->menuAction(),
             form->commands().paste.item() })
        EXPECT_TRUE(available(a)) << a->objectName().toStdString();
    for (QAction *a : { form->commands().save.button(), form->commands().tileVertical.button(),
             form->commands().cascade.button(), form->commands().arrange.button(), form->commands().paste.button() })
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    // A browser window has no report: Print goes as Preview does, hidden while no analysis
    // window is open.
    EXPECT_FALSE(available(form->commands().print.item()));
    EXPECT_FALSE(form->commands().print.button()->isEnabled());
    for (QAction *a : { form->commands().undo.item(), form->commands().cut.item(), form->commands().copy.item(),
             form->commands().undo.button(), form->commands().cut.button(), form->commands().copy.button() })
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_FALSE(available(form->commands().preview.item())); // Print Preview keeps its state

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

TEST_F(Browser, ClosingTheLastChildLeavesTheEmptyStateWithPreviewAsPrint)
{
    AnalysisWindow *analysis = newOperational();
    ASSERT_NE(analysis, nullptr);
    EXPECT_TRUE(available(form->commands().preview.item()));
    BrowserWindow *browser = openBrowser();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(available(form->commands().preview.item()));
    analysis->parentWidget()->close(); // its close box
    QTest::qWait(0);
    ASSERT_EQ(form->childWindowCount(), 1);
    // With only the browser left there is no report: Preview goes as Print goes.
    EXPECT_FALSE(available(form->commands().print.item()));
    EXPECT_FALSE(available(form->commands().preview.item()));
    form->FileCloseClick(); // the browser, now the last child window
    EXPECT_EQ(form->childWindowCount(), 0);
    for (QAction *a : { form->commands().save.item(), form->commands().saveAs.item(), form->commands().close.item(),
             form->commands().print.item(), child<QMenu>(*form, "EditMenu")->menuAction(),
             child<QMenu>(*form, "WindowMenu")->menuAction() })
        EXPECT_FALSE(a->isVisible() || a->isEnabled()) << a->objectName().toStdString();
    for (QAction *a : { form->commands().save.button(), form->commands().print.button(), form->commands().undo.button(),
             form->commands().cut.button(), form->commands().copy.button(), form->commands().paste.button(),
             form->commands().tileVertical.button(), form->commands().cascade.button(),
             form->commands().arrange.button() })
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_FALSE(available(form->commands().preview.item())); // as it was before the browser closed
    EXPECT_TRUE(stripHidden());

    // Without an analysis window before, Preview stays hidden through the browser's life.
    BrowserWindow *again = openBrowser();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(available(form->commands().preview.item()));
    form->FileCloseClick();
    EXPECT_FALSE(available(form->commands().preview.item()));
}

TEST_F(Browser, AddressBoxIgnoresAnEmptyEnterAndKeepsTheTypedTextAndTheLocation)
{
    BrowserWindow *browser = openBrowser();
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(shows(browser, "/"));
    pressEnterInAddressBox(QString());
    EXPECT_EQ(form->addressBox()->count(), 0);
    EXPECT_EQ(browser->location().toLocalFile(), "/");

    const QString folder = work.path();
    pressEnterInAddressBox(folder);
    ASSERT_EQ(form->addressBox()->count(), 2);
    EXPECT_EQ(form->addressBox()->itemText(0), folder);
    EXPECT_EQ(form->addressBox()->itemText(1), browser->locationText());
    ASSERT_TRUE(shows(browser, folder));
    EXPECT_EQ(form->statusPanel(0)->text(), browser->locationText());
    // The same address again is appended again.
    pressEnterInAddressBox(folder);
    EXPECT_EQ(form->addressBox()->count(), 4);
}

TEST_F(Browser, StripButtonsDriveTheActiveBrowser)
{
    BrowserWindow *browser = openBrowser();
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(shows(browser, "/"));
    const auto click = [this](QAction *a) {
        QTest::mouseClick(child<QToolBar>(*form, "ToolBar")->widgetForAction(a), Qt::LeftButton);
    };
    click(form->commands().home.button());
    ASSERT_TRUE(shows(browser, QDir::homePath()));
    click(form->commands().back.button()); // back
    ASSERT_TRUE(shows(browser, "/"));
    click(form->commands().forward.button()); // forward
    ASSERT_TRUE(shows(browser, QDir::homePath()));
    click(form->commands().refresh.button());
    ASSERT_TRUE(shows(browser, QDir::homePath()));
    script->clear();
    click(form->commands().search.button());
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
    form->documents().FileSave();
    form->documents().FileSaveAs();
    EXPECT_TRUE(script->events.empty()) << describe(*script);
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(analysis->parentWidget()));
    EXPECT_TRUE(stripHidden());
}

// A project file the browser is sent to opens as a project, as File > Open opens it; the
// browser stays where it was, and its caption follows the location it shows.
TEST_F(Browser, AProjectFileOpensAsAProjectAndTheCaptionFollowsTheLocation)
{
    const QString folder = work.path();
    const QString project = QDir(folder).filePath("walkway.PFF");
    ASSERT_TRUE(QFile::copy(QStringLiteral(PED_FIXTURES_DIR "/pff/operational_edited.PFF"), project));
    BrowserWindow *browser = openBrowser();
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(shows(browser, "/"));
    pressEnterInAddressBox(folder);
    ASSERT_TRUE(shows(browser, folder));
    EXPECT_EQ(browser->windowTitle(), browser->locationText());
    EXPECT_EQ(QDir::cleanPath(browser->windowTitle()), QDir::cleanPath(folder));

    script->clear();
    QSignalSpy recent(form.get(), &MainWindow::recentFileUsed);
    pressEnterInAddressBox(project);
    ASSERT_TRUE(waitFor([&] { return qobject_cast<AnalysisWindow *>(form->activeChild()) != nullptr; }))
        << describe(*script);
    auto *opened = qobject_cast<AnalysisWindow *>(form->activeChild());
    EXPECT_EQ(opened->document().title(), "walkway.PFF");
    EXPECT_EQ(opened->document().savePath(), project);
    EXPECT_TRUE(script->messages().empty()) << describe(*script);
    // Open's path: the file joins the recent list.
    ASSERT_EQ(recent.count(), 1);
    EXPECT_EQ(recent.at(0).at(0).toString(), project);
    EXPECT_EQ(form->browserCount(), 1);
    QTest::qWait(300);
    EXPECT_EQ(QDir::cleanPath(browser->location().toLocalFile()), QDir::cleanPath(folder));
    EXPECT_EQ(QDir::cleanPath(browser->windowTitle()), QDir::cleanPath(folder));
}

// Pixels of a picture of the view within a few steps of `colour`.
int pixelsNear(const QImage &image, QColor colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += qAbs(c.red() - colour.red()) + qAbs(c.green() - colour.green()) + qAbs(c.blue() - colour.blue()) < 30;
        }
    return n;
}

// A report exported as a web archive shows its pictures when the browser window opens it, from
// the archive alone.
TEST_F(Browser, AnExportedWebArchiveShowsItsPictures)
{
    OperationalWindow *report = newOperational();
    ASSERT_TRUE(report && showsReport(report));
    const QString archive = QDir(work.path()).filePath("report.mht");
    script->saveAnswers = { archive };
    script->saveTypeAnswers = { 2 };
    form->commands().exportFile.item()->trigger();
    ASSERT_TRUE(QFileInfo(archive).isFile()) << describe(*script);
    // The pictures' own folder out of the way, as on another computer.
    const QRegularExpressionMatch picture = QRegularExpression(R"(src="file://([^"]+)/Orq\.gif")")
                                                .match(QString::fromUtf8(fileBytes(report->reportPane()->path())));
    ASSERT_TRUE(picture.hasMatch());
    const QString pictures = QUrl::fromPercentEncoding(picture.captured(1).toUtf8());
    ASSERT_TRUE(QDir().rename(pictures, pictures + ".away")) << pictures.toStdString();
    const auto putBack = qScopeGuard([&] { QDir().rename(pictures + ".away", pictures); });

    BrowserWindow *browser = openBrowser();
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(shows(browser, "/"));
    pressEnterInAddressBox(archive);
    ASSERT_TRUE(shows(browser, archive));
    // The light blue of the large logo behind the report and the dark blue of the small one
    // beside its title.
    const QColor large(176, 200, 232), small(32, 80, 160);
    QWidget *view = browser->CWebbrow()->engineView();
    QImage shot;
    const bool shown = waitFor(
        [&] {
            shot = view->grab().toImage();
            return pixelsNear(shot, large) > 2000 && pixelsNear(shot, small) > 30;
        },
        10000);
    EXPECT_TRUE(shown) << "large logo: " << pixelsNear(shot, large) << ", small logo: " << pixelsNear(shot, small)
                       << " pixels in a " << shot.width() << "x" << shot.height() << " view";
}

} // namespace
} // namespace ped::test
