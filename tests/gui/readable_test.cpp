// The platform's own texts and the main window's bars, as a user of either build meets them:
// Qt's dialogs in the build's language, no stray English tool-bar switch, tool buttons a screen
// reader can name, the Window menu, and the file panel's listing.
#include "windowtest.h"

#include "chart/casecharts.h"
#include "shell/startup.h"
#include "windows/basicdata.h"
#include "windows/chartpage.h"
#include "windows/standardspage.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace ped::test {
namespace {

using Readable = WindowTest;
using ReadableEnglish = EnglishWindowTest;

QString yesText()
{
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    return box.button(QMessageBox::Yes)->text();
}

TEST_F(Readable, QtsOwnButtonsSpeakTraditionalChineseInTheChineseBuild)
{
    QTranslator *translator = installPlatformTranslations(*qApp);
    ASSERT_NE(translator, nullptr) << "qtbase_zh_TW.qm is not installed";
    EXPECT_EQ(yesText(), u("是(&Y)"));
    QCoreApplication::removeTranslator(translator);
    delete translator;
    EXPECT_EQ(yesText(), "&Yes");
}

TEST_F(ReadableEnglish, QtsOwnButtonsStayEnglishInTheEnglishBuild)
{
    EXPECT_EQ(installPlatformTranslations(*qApp), nullptr);
    EXPECT_EQ(yesText(), "&Yes");
}

// The captions of the file dialogs that Open, Save As and Export show, in that order.
QStringList fileDialogCaptions(MainWindow &form, ScriptedPlatform &script, AnalysisWindow *window)
{
    EXPECT_NE(window, nullptr);
    script.clear();
    script.openAnswers.push_back(std::nullopt);
    script.saveAnswers = { std::nullopt, std::nullopt };
    form.commands().open.item()->trigger();
    form.commands().saveAs.item()->trigger();
    form.commands().exportFile.item()->trigger();
    QStringList captions;
    for (const RecordedEvent &e : script.events)
        if (e.kind == RecordedEvent::OpenDialog || e.kind == RecordedEvent::SaveDialog)
            captions << e.title;
    return captions;
}

TEST_F(Readable, FileDialogsCarryCaptionsOfTheirOwn)
{
    EXPECT_EQ(fileDialogCaptions(*form, *script, newOperational()), QStringList({ u("開啟舊檔"), u("另存新檔"), u("輸出到檔案") }));
}

TEST_F(ReadableEnglish, FileDialogsCarryCaptionsOfTheirOwn)
{
    EXPECT_EQ(fileDialogCaptions(*form, *script, newOperational()), QStringList({ "Open", "Save As", "Export To" }));
}

// The real file dialog shows the caption it was given, not Qt's own title.
TEST_F(Readable, TheFileDialogShowsTheCaptionItWasGiven)
{
    QTranslator *translator = installPlatformTranslations(*qApp);
    const Platform qt = makeQtPlatform();
    FileDialogRequest request;
    request.caption = u("開啟舊檔");
    request.filter = tx("ProjectFilter");
    QString shown;
    QTimer::singleShot(300, [&shown] {
        if (QWidget *dialog = QApplication::activeModalWidget()) {
            shown = dialog->windowTitle();
            QTest::keyClick(dialog, Qt::Key_Escape);
        }
    });
    EXPECT_EQ(qt.fileDialogs->openFile(form.get(), request), std::nullopt);
    EXPECT_EQ(shown, u("開啟舊檔"));
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

// Right-clicks `target` and reports whether a popup menu opened (and closes it).
bool rightClickShowsPopup(QWidget *target)
{
    bool shown = false;
    QTimer::singleShot(200, [&shown] {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            shown = true;
            popup->close();
        }
    });
    const QPoint pos(5, 5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, target->mapToGlobal(pos));
    QApplication::sendEvent(target, &event);
    QTest::qWait(300);
    return shown;
}

TEST_F(Readable, RightClickingTheBarsOffersNoToggleOfItsOwn)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_FALSE(rightClickShowsPopup(child<QToolBar>(*form, "ToolBar")));
    EXPECT_FALSE(rightClickShowsPopup(form->menuBar()));
    EXPECT_TRUE(child<QToolBar>(*form, "ToolBar")->isVisible());
}

TEST_F(Readable, ToolButtonsCarryTheirHintsShortPartAsAccessibleName)
{
    const struct {
        QAction *action;
        const char *name;
    } buttons[] = {
        { form->commands().newDocument.button(), "開新檔案" },
        { form->commands().open.button(), "開啟舊檔" },
        { form->commands().save.button(), "存檔" },
        { form->commands().print.button(), "列印" },
        { form->commands().browser.button(), "開啟我的電腦" },
        { form->commands().undo.button(), "復原" },
    };
    for (const auto &b : buttons) {
        QWidget *face = child<QToolBar>(*form, "ToolBar")->widgetForAction(b.action);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->accessibleName(), u(b.name));
    }
    EXPECT_EQ(child<QToolBar>(*form, "ToolBar")
                  ->widgetForAction(form->commands().newDocument.button())
                  ->accessibleDescription(),
        u("開啟一個新的分析專案"));
    // The address box of the browser strip too, and the text field in it that takes the keys.
    EXPECT_EQ(form->addressBox()->accessibleName(), u("網址列"));
    EXPECT_EQ(form->addressBox()->lineEdit()->accessibleName(), u("網址列"));
}

TEST_F(ReadableEnglish, ToolButtonsCarryTheirEnglishHintsAsAccessibleName)
{
    EXPECT_EQ(
        child<QToolBar>(*form, "ToolBar")->widgetForAction(form->commands().newDocument.button())->accessibleName(),
        "Creative New File");
    EXPECT_EQ(child<QToolBar>(*form, "ToolBar")->widgetForAction(form->commands().browser.button())->accessibleName(),
        "File Browser");
    EXPECT_EQ(form->addressBox()->accessibleName(), "Web address");
}

TEST_F(Readable, OpeningTheWindowMenuAgainAndAgainKeepsOneSubmenu)
{
    ASSERT_NE(newOperational(), nullptr);
    ASSERT_NE(newPlanning(), nullptr);
    for (int i = 0; i < 5; ++i) {
        child<QMenu>(*form, "WindowMenu")->popup(form->mapToGlobal(QPoint(10, 10)));
        QApplication::processEvents();
        child<QMenu>(*form, "WindowMenu")->close();
    }
    EXPECT_EQ(child<QMenu>(*form, "WindowMenu")->findChildren<QMenu *>().size(), 1);
    // The submenu still holds both tile items, and both windows are listed.
    EXPECT_EQ(child<QMenu>(*form, "WindowTileItem")->actions().size(), 2);
    int listed = 0;
    for (QAction *a : child<QMenu>(*form, "WindowMenu")->actions())
        listed += a->isCheckable() ? 1 : 0;
    EXPECT_EQ(listed, 2);
}

TEST_F(Readable, TheFilePanelListsEveryFileAndFilesOtherWindowsSave)
{
    OperationalWindow *a = newOperational();
    ASSERT_NE(a, nullptr);
    FilePanel *panel = a->panel_file;
    QDir(work.path()).mkdir("shown");
    const QString folder = QDir(work.path()).absoluteFilePath("shown");
    QFile readme(folder + "/README");
    ASSERT_TRUE(readme.open(QIODevice::WriteOnly));
    readme.close();
    panel->setFolder(folder);
    const auto listed = [panel] {
        QStringList out;
        for (int i = 0; i < panel->FileListBox1->count(); ++i)
            out << panel->FileListBox1->item(i)->text();
        return out;
    };
    EXPECT_TRUE(listed().isEmpty());
    // "All files (*.*)" is the second filter.
    panel->FilterComboBox1->setFocus();
    QTest::keyClick(panel->FilterComboBox1, Qt::Key_Down);
    ASSERT_EQ(panel->FilterComboBox1->currentIndex(), 1);
    EXPECT_EQ(listed(), QStringList { "README" });
    QTest::keyClick(panel->FilterComboBox1, Qt::Key_Up);

    // Another window saves into the shown folder: the list shows the file.
    PlanningWindow *b = newPlanning();
    ASSERT_NE(b, nullptr);
    script->saveAnswers.push_back(folder + "/plan.PFF");
    form->documents().FileSaveAs();
    ASSERT_TRUE(QFileInfo::exists(folder + "/plan.PFF")) << describe(*script);
    EXPECT_TRUE(waitFor([&] { return listed().contains("plan.PFF"); })) << listed().join(",").toStdString();
}

} // namespace
} // namespace ped::test

namespace ped::test {
namespace {

QMdiArea *documentArea(MainWindow &form)
{
    return form.findChild<QMdiArea *>("mdiArea");
}

// The rectangle of `w` in the document area's viewport.
QRect inArea(MainWindow &form, QWidget *w)
{
    return QRect(w->mapTo(documentArea(form)->viewport(), QPoint(0, 0)), w->size());
}

// What a user must be able to read in an analysis window, whatever its size.
void expectReadable(MainWindow &form, AnalysisWindow *w, const std::string &where)
{
    SCOPED_TRACE(where + " " + w->windowTitle().toStdString());
    const QRect area = documentArea(form)->viewport()->rect();
    auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(area.contains(sub->geometry())) << "window outside the area";
    // The status bar and its mode text are inside the window, the text whole.
    EXPECT_TRUE(w->child_SBar->isVisible());
    EXPECT_TRUE(area.contains(inArea(form, w->child_SBar)));
    EXPECT_TRUE(QRect(QPoint(0, 0), sub->size())
                    .contains(QRect(w->child_SBar->mapTo(sub, QPoint(0, 0)), w->child_SBar->size())));
    QLabel *mode = w->statusPanel1;
    EXPECT_GE(mode->height(), mode->heightForWidth(mode->width())) << "mode text cut";
    const QFontMetrics metrics(mode->font());
    const QRect needed = metrics.boundingRect(QRect(0, 0, mode->width(), 10000), Qt::TextWordWrap, mode->text());
    EXPECT_LE(needed.height(), mode->height()) << "mode text cut";
    EXPECT_LE(needed.width(), mode->width()) << "mode text cut";
    // The title at the head of the data area is whole.
    QLabel *title = w->panel_title;
    const QRect titleNeeds = QFontMetrics(title->font())
                                 .boundingRect(QRect(0, 0, title->contentsRect().width(), 10000), Qt::TextWordWrap,
                                     title->text());
    EXPECT_LE(titleNeeds.width(), title->contentsRect().width()) << "title cut";
    EXPECT_LE(titleNeeds.height(), title->contentsRect().height()) << "title cut";
    // The report pane keeps a readable share.
    EXPECT_GE(w->reportPane()->height(), 80);
}

void arrangeAndCheck(MainWindow &form, const QList<AnalysisWindow *> &windows)
{
    QApplication::processEvents();
    for (AnalysisWindow *w : windows)
        if (w->parentWidget()->isMaximized()) {
            expectReadable(form, w, "maximised");
            // Maximised at 1024 x 768 the data area needs no horizontal scrolling.
            EXPECT_EQ(w->sbox_data->horizontalScrollBar()->maximum(), 0);
        }
    form.commands().tileVertical.item()->trigger();
    QApplication::processEvents();
    for (AnalysisWindow *w : windows) {
        expectReadable(form, w, "tiled vertically");
        // Side by side the data area still needs no scrolling sideways; the quick menu stays
        // in view above it, the file panel and the reference table move into it.
        EXPECT_EQ(w->sbox_data->horizontalScrollBar()->maximum(), 0) << "side by side";
        EXPECT_TRUE(w->QuickMenu->isVisible());
        EXPECT_TRUE(documentArea(form)->viewport()->rect().contains(inArea(form, w->QuickMenu)));
        EXPECT_TRUE(w->sbox_data->widget()->isAncestorOf(w->page_los));
        EXPECT_TRUE(w->page_los->isVisibleTo(w) && w->panel_file->isVisibleTo(w));
        EXPECT_LE(w->page_los->geometry().right(), w->sbox_data->viewport()->width());
        // The quick menu still brings its groups to the top of the data area.
        w->QuickMenu->setFocus();
        QTest::keyClick(w->QuickMenu, Qt::Key_Home);
        EXPECT_EQ(w->sbox_data->verticalScrollBar()->value(), w->panel_basdata->y());
        QTest::keyClick(w->QuickMenu, Qt::Key_Down);
        EXPECT_GT(w->sbox_data->verticalScrollBar()->value(), w->panel_basdata->y() + w->panel_basdata->height() / 2);
        QTest::keyClick(w->QuickMenu, Qt::Key_End);
        EXPECT_EQ(w->sbox_data->verticalScrollBar()->value(), 0);
        // Inside the data area the file panel's filter list changes by wheel only with the
        // focus; without it the wheel scrolls the data area.
        QComboBox *filter = w->panel_file->FilterComboBox1;
        const int index = filter->currentIndex();
        wheel(filter, -1);
        EXPECT_EQ(filter->currentIndex(), index);
        EXPECT_GT(w->sbox_data->verticalScrollBar()->value(), 0);
        w->sbox_data->verticalScrollBar()->setValue(0);
    }
    form.commands().tileHorizontal.item()->trigger();
    QApplication::processEvents();
    for (AnalysisWindow *w : windows) {
        expectReadable(form, w, "tiled horizontally");
        // One above the other, each as wide as the area: the left column stays beside the data
        // area, which needs no scrolling sideways.
        EXPECT_EQ(w->sbox_data->horizontalScrollBar()->maximum(), 0) << "one above the other";
        EXPECT_FALSE(w->sbox_data->isAncestorOf(w->page_los));
    }
    form.commands().cascade.item()->trigger();
    QApplication::processEvents();
    for (AnalysisWindow *w : windows) {
        expectReadable(form, w, "cascaded");
        EXPECT_EQ(w->sbox_data->horizontalScrollBar()->maximum(), 0) << "cascaded";
    }
    // Maximised again, the left column stands beside the data area once more.
    windows.first()->parentWidget()->showMaximized();
    QApplication::processEvents();
    AnalysisWindow *w = windows.first();
    EXPECT_FALSE(w->sbox_data->isAncestorOf(w->page_los));
    EXPECT_FALSE(w->sbox_data->isAncestorOf(w->QuickMenu));
    EXPECT_TRUE(w->page_los->isVisible());
    EXPECT_LT(inArea(form, w->page_los).right(), inArea(form, w->sbox_data).left());
    EXPECT_EQ(w->sbox_data->horizontalScrollBar()->maximum(), 0);
}

void checkBothWindowsAt1024(MainWindow &form, AnalysisWindow *op, AnalysisWindow *plan)
{
    // The offscreen screen is smaller than 1024 x 768: the main window is given that size.
    form.showNormal();
    form.resize(1024, 768);
    QApplication::processEvents();
    plan->parentWidget()->showMaximized();
    QApplication::processEvents();
    expectReadable(form, plan, "maximised");
    EXPECT_EQ(plan->sbox_data->horizontalScrollBar()->maximum(), 0);
    op->parentWidget()->showMaximized();
    QApplication::processEvents();
    expectReadable(form, op, "maximised");
    EXPECT_EQ(op->sbox_data->horizontalScrollBar()->maximum(), 0);
    arrangeAndCheck(form, { op, plan });
}

TEST_F(Readable, BothWindowsAreReadableAt1024By768SingleTiledAndCascaded)
{
    AnalysisWindow *op = newOperational();
    AnalysisWindow *plan = newPlanning();
    ASSERT_TRUE(op && plan);
    checkBothWindowsAt1024(*form, op, plan);
    // The manual mode's text too.
    script->messageAnswers.clear();
    op->M_Manual->trigger();
    QApplication::processEvents();
    expectReadable(*form, op, "manual mode");
}

TEST_F(ReadableEnglish, BothWindowsAreReadableAt1024By768SingleTiledAndCascaded)
{
    AnalysisWindow *op = newOperational();
    AnalysisWindow *plan = newPlanning();
    ASSERT_TRUE(op && plan);
    checkBothWindowsAt1024(*form, op, plan);
}

// Every tab of the obstacle pages is shown whole, and a click on one shows its page.
void expectAllTabsVisible(ObstacleEditor *e)
{
    QApplication::processEvents();
    for (int c = 0; c < kCategoryCount; ++c) {
        QToolButton *tab = e->tabButtons[c];
        EXPECT_TRUE(tab->isVisible()) << c;
        EXPECT_TRUE(e->rect().contains(QRect(tab->mapTo(e, QPoint(0, 0)), tab->size()))) << c;
        EXPECT_GE(tab->width(), tab->sizeHint().width()) << c << " cut";
        EXPECT_GE(tab->height(), tab->sizeHint().height()) << c << " cut";
    }
    for (int c : { 1, 3, 0 }) {
        QTest::mouseClick(e->tabButtons[c], Qt::LeftButton);
        EXPECT_EQ(e->page_obs->currentIndex(), c);
        EXPECT_TRUE(e->tabButtons[c]->isChecked());
    }
}

// No obstacle name is cut: each fits its row's width, on as many lines as its row has.
void expectNamesWhole(ObstacleEditor *e)
{
    for (int c = 0; c < kCategoryCount; ++c) {
        e->page_obs->setCurrentIndex(c);
        QApplication::processEvents();
        QListWidget *names = e->nameLists[c];
        const QFontMetrics metrics(names->font());
        for (int r = 0; r < names->count(); ++r) {
            const QRect row = names->visualItemRect(names->item(r));
            EXPECT_LE(row.right(), names->viewport()->width()) << c << "/" << r;
            // The room the style gives the text beside the tick box.
            QStyleOptionViewItem option;
            option.initFrom(names);
            option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
            option.rect = row;
            option.text = names->item(r)->text();
            const int margin = names->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, names) + 1;
            const int room
                = names->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, names).width() - 2 * margin;
            const QRect text = metrics.boundingRect(QRect(0, 0, room, 10000), Qt::TextWordWrap, option.text);
            EXPECT_LE(text.height(), row.height()) << names->item(r)->text().toStdString();
        }
    }
}

TEST_F(Readable, ObstacleTabsAndNamesAreWholeAt1024)
{
    form->resize(1024, 768);
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(w->gbox_obs->page_obs->currentIndex(), 2);
    EXPECT_TRUE(w->gbox_obs->tabButtons[2]->isChecked());
    expectAllTabsVisible(w->gbox_obs);
    expectNamesWhole(w->gbox_obs);
}

TEST_F(ReadableEnglish, ObstacleTabsAndNamesAreWholeAt1024)
{
    form->resize(1024, 768);
    PlanningWindow *w = newPlanning();
    ASSERT_NE(w, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(w->gbox_obs->page_obs->currentIndex(), 0);
    expectAllTabsVisible(w->gbox_obs);
    expectNamesWhole(w->gbox_obs);
}

TEST_F(Readable, TheReportPaneHasItsShareAndKeepsWhereTheUserPutIt)
{
    form->resize(1024, 768);
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    QApplication::processEvents();
    auto *splitter = w->findChild<QSplitter *>("Splitter1");
    ASSERT_NE(splitter, nullptr);
    const int total = splitter->height();
    EXPECT_GE(w->reportPane()->height(), total * 3 / 10);
    // The user drags the handle up by a sixth of the height.
    QSplitterHandle *handle = splitter->handle(1);
    const QPoint grip = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QMouseEvent move(QEvent::MouseMove, QPointF(grip - QPoint(0, total / 6)),
        handle->mapToGlobal(QPointF(grip - QPoint(0, total / 6))), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip - QPoint(0, total / 6));
    const int report = w->reportPane()->height();
    ASSERT_GT(report, total * 3 / 10 + total / 12) << "the drag did not move the handle";
    // The next window opens with the same share.
    PlanningWindow *next = newPlanning();
    ASSERT_NE(next, nullptr);
    // Once it is maximised like the first.
    EXPECT_TRUE(waitFor([&] { return std::abs(next->reportPane()->height() - report) <= 4; }))
        << next->reportPane()->height() << " vs " << report;
}

} // namespace
} // namespace ped::test

namespace ped::test {
namespace {

// An error escaping a command is shown in the standard error box and the program goes on.
TEST_F(Readable, AnErrorEscapingACommandIsShownAndTheProgramGoesOn)
{
    QPushButton button("command");
    int runs = 0;
    QObject::connect(&button, &QPushButton::clicked, [&runs] {
        ++runs;
        throw std::runtime_error("disk on fire");
    });
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    script->clear();
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_EQ(script->messages().size(), 1u) << describe(*script);
    EXPECT_EQ(script->messages()[0].text, "disk on fire");
    EXPECT_EQ(script->messages()[0].icon, MsgIcon::Error);
    EXPECT_EQ(script->messages()[0].caption, QCoreApplication::applicationName());
    // The program goes on: the next click runs the command again.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(script->messages().size(), 2u);
}

// An error escaping start-up is shown in the standard error box and ends the program with 1,
// rather than ending the process silently. The program runs in a child process, which reports
// the error boxes it showed on its error output.
TEST_F(Readable, AnErrorEscapingStartUpIsShownAndEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
            const int code = runDesktopProgram(*app, [](MainWindow &) { throw std::runtime_error("disk gone at start"); });
            for (const RecordedEvent &e : script->messages())
                if (e.icon == MsgIcon::Error && e.caption == QCoreApplication::applicationName())
                    std::fprintf(stderr, "error box: %s\n", e.text.toUtf8().constData());
            std::fflush(stderr);
            std::_Exit(code);
        },
        ::testing::ExitedWithCode(1), "error box: disk gone at start");
}

} // namespace
} // namespace ped::test

namespace ped::test {
namespace {

// Whether `w` is the viewport of a scroll area: what lies outside it is reached by scrolling.
bool isScrolledViewport(const QWidget *w)
{
    const auto *area = w ? qobject_cast<const QAbstractScrollArea *>(w->parentWidget()) : nullptr;
    return area && area->viewport() == w;
}

// Every shown control of the window is whole: as tall as its contents need and inside its
// parent, unless the parent is a scrolled view (then the user scrolls to it).
void expectNothingCut(QWidget *window, const std::string &where)
{
    SCOPED_TRACE(where);
    QTest::qWait(200); // the posted layout requests and what they start
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || w->isWindow() || w->inherits("QScrollBar") || w->inherits("QWebEngineView")
            || w->parentWidget()->inherits("QWebEngineView"))
            continue;
        const std::string name = (w->objectName().isEmpty() ? std::string(w->metaObject()->className())
                                                             : w->objectName().toStdString())
            + " in " + w->parentWidget()->objectName().toStdString();
        // A widget with a layout gets at least the height its layout needs at its width.
        if (w->layout() && !qobject_cast<QAbstractScrollArea *>(w) && !isScrolledViewport(w->parentWidget())) {
            const int needed = w->hasHeightForWidth() ? w->heightForWidth(w->width()) : w->minimumSizeHint().height();
            EXPECT_GE(w->height(), qMax(needed, w->minimumSizeHint().height())) << name << " squeezed";
        }
        QWidget *parent = w->parentWidget();
        if (isScrolledViewport(parent) || parent->inherits("QStackedWidget") || parent->inherits("QMdiArea")
            || parent->inherits("QScrollArea") || qobject_cast<QAbstractScrollArea *>(parent))
            continue;
        EXPECT_TRUE(parent->rect().contains(w->geometry())) << name << " cut: " << w->geometry().x() << ","
                                                            << w->geometry().y() << " " << w->width() << "x"
                                                            << w->height() << " in " << parent->width() << "x"
                                                            << parent->height();
    }
}

// Maximised at 1920 x 1080 and at 1024 x 768, tiled beside a second window, with the longest
// grade descriptions shown: no control of either window is cut.
void checkNothingCut(MainWindow &form, AnalysisWindow *op, AnalysisWindow *plan)
{
    for (const QSize size : { QSize(1920, 1080), QSize(1024, 768) }) {
        const std::string at = std::to_string(size.width()) + "x" + std::to_string(size.height());
        form.showNormal();
        form.resize(size);
        for (AnalysisWindow *w : { op, plan }) {
            w->parentWidget()->showMaximized();
            expectNothingCut(w, at + " maximised " + w->objectName().toStdString());
        }
        form.commands().tileVertical.item()->trigger();
        for (AnalysisWindow *w : { op, plan })
            expectNothingCut(w, at + " side by side " + w->objectName().toStdString());
    }
}

// The same once the desktop's font has grown while the windows are open.
void checkNothingCutWithALargerFont(MainWindow &form, AnalysisWindow *op, AnalysisWindow *plan)
{
    checkNothingCut(form, op, plan);
    const QFont before = QApplication::font();
    QFont larger = before;
    larger.setPointSizeF(before.pointSizeF() * 1.5);
    QApplication::setFont(larger);
    checkNothingCut(form, op, plan);
    QApplication::setFont(before);
}

TEST_F(Readable, NoControlIsCutAtEitherScreenSize)
{
    OperationalWindow *op = newOperational();
    PlanningWindow *plan = newPlanning();
    ASSERT_TRUE(op && plan);
    // A flow of grade F: the longest description of the window.
    enter(op->edt_flow, "250");
    checkNothingCutWithALargerFont(*form, op, plan);
}

TEST_F(ReadableEnglish, NoControlIsCutAtEitherScreenSize)
{
    OperationalWindow *op = newOperational();
    PlanningWindow *plan = newPlanning();
    ASSERT_TRUE(op && plan);
    enter(op->edt_flow, "250");
    checkNothingCutWithALargerFont(*form, op, plan);
}

} // namespace
} // namespace ped::test

namespace ped::test {
namespace {

// Every page tab of the left column whole: inside its bar, the bar within the window's width, and
// no scroll arrows in front of any.
void expectPageTabsWhole(AnalysisWindow *w, const std::string &where)
{
    SCOPED_TRACE(where + " " + w->objectName().toStdString());
    QTabBar *bar = w->page_los->tabBar();
    ASSERT_TRUE(bar->isVisibleTo(w));
    for (int i = 0; i < bar->count(); ++i) {
        EXPECT_TRUE(bar->rect().contains(bar->tabRect(i))) << bar->tabText(i).toStdString() << " cut";
        EXPECT_GT(bar->tabRect(i).width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i)) + 4)
            << bar->tabText(i).toStdString() << " squeezed";
    }
    for (QToolButton *arrow : bar->findChildren<QToolButton *>())
        EXPECT_FALSE(arrow->isVisibleTo(w)) << "scroll arrows in front of the tabs";
    const int left = bar->mapTo(w, QPoint(0, 0)).x();
    EXPECT_GE(left, 0);
    EXPECT_LE(left + bar->width(), w->width());
}

// Shows the page by a click on its tab.
void clickPage(AnalysisWindow *w, QWidget *page)
{
    QTabBar *bar = w->page_los->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(w->page_los->indexOf(page)).center());
    ASSERT_EQ(w->page_los->currentWidget(), page);
    QApplication::processEvents();
}

void checkPageTabs(MainWindow &form, AnalysisWindow *op, AnalysisWindow *plan, bool english)
{
    ASSERT_TRUE(op && plan);
    for (const QSize size : { QSize(1920, 1080), QSize(1024, 768) }) {
        const std::string at = (english ? "English " : "Chinese ") + std::to_string(size.width());
        form.showNormal();
        form.resize(size);
        for (AnalysisWindow *w : { op, plan }) {
            w->parentWidget()->showMaximized();
            QApplication::processEvents();
            expectPageTabsWhole(w, at + " maximised");
            if (size.width() < 1920)
                continue;
            // With room to spare the table of standards and the charts need no scrolling sideways.
            clickPage(w, w->tab_standards);
            EXPECT_EQ(w->tab_standards->grid->horizontalScrollBar()->maximum(), 0) << at << " standards scroll";
            clickPage(w, w->tab_chart);
            EXPECT_GE(w->tab_chart->view->width(), kChartWideWidth) << at << " chart narrow";
            clickPage(w, w->tab_los);
        }
        form.commands().tileVertical.item()->trigger();
        QApplication::processEvents();
        for (AnalysisWindow *w : { op, plan })
            expectPageTabsWhole(w, at + " side by side");
    }
}

TEST_F(Readable, EveryPageTabIsWholeAndTheStandardsAndChartFitAt1920)
{
    checkPageTabs(*form, newOperational(), newPlanning(), false);
}

TEST_F(ReadableEnglish, EveryPageTabIsWholeAndTheStandardsAndChartFitAt1920)
{
    checkPageTabs(*form, newOperational(), newPlanning(), true);
}

// Drags the handle between the left column and the data area by `dx` pixels.
void dragColumnHandle(AnalysisWindow *w, int dx)
{
    auto *columns = w->findChild<QSplitter *>("Splitter2");
    ASSERT_NE(columns, nullptr);
    QSplitterHandle *handle = columns->handle(1);
    const QPoint grip = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    const QPointF to(grip + QPoint(dx, 0));
    QMouseEvent move(QEvent::MouseMove, to, handle->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, to.toPoint());
    QApplication::processEvents();
}

TEST_F(ReadableEnglish, TheLeftColumnWidensByItsHandleAndKeepsItPerWindowKind)
{
    form->resize(1920, 1080);
    AnalysisWindow *plan = newPlanning();
    ASSERT_NE(plan, nullptr);
    plan->parentWidget()->showMaximized();
    QApplication::processEvents();
    const int planWidth = plan->page_los->width();
    AnalysisWindow *op = newOperational();
    ASSERT_NE(op, nullptr);
    op->parentWidget()->showMaximized();
    QApplication::processEvents();
    auto *columns = op->findChild<QSplitter *>("Splitter2");
    ASSERT_NE(columns, nullptr);
    // A handle wide enough to find with the mouse.
    EXPECT_GE(columns->handle(1)->width(), 8);
    const int before = op->page_los->width();
    dragColumnHandle(op, 150);
    const int widened = op->page_los->width();
    EXPECT_NEAR(widened, before + 150, 2) << "the drag did not widen the column";
    // Dragged far beyond, the data area keeps its two columns beside it, unscrolled.
    dragColumnHandle(op, 3000);
    EXPECT_FALSE(op->sbox_data->isAncestorOf(op->page_los));
    EXPECT_GT(op->gbox_obs->x(), 100) << "the obstacle group no longer beside the left groups";
    EXPECT_EQ(op->sbox_data->horizontalScrollBar()->maximum(), 0);
    dragColumnHandle(op, widened - op->page_los->width());
    ASSERT_NEAR(op->page_los->width(), widened, 2);
    // The next operational window has the column where the user put it; a planning window keeps
    // its own.
    AnalysisWindow *op2 = newOperational();
    ASSERT_NE(op2, nullptr);
    op2->parentWidget()->showMaximized();
    QApplication::processEvents();
    EXPECT_NEAR(op2->page_los->width(), widened, 2);
    AnalysisWindow *plan2 = newPlanning();
    ASSERT_NE(plan2, nullptr);
    plan2->parentWidget()->showMaximized();
    QApplication::processEvents();
    EXPECT_EQ(plan2->page_los->width(), planWidth);
    // And in the next run.
    script->messageAnswers.assign(8, MsgAnswer::No);
    form.reset();
    start();
    form->resize(1920, 1080);
    AnalysisWindow *again = newOperational();
    ASSERT_NE(again, nullptr);
    again->parentWidget()->showMaximized();
    QApplication::processEvents();
    EXPECT_NEAR(again->page_los->width(), widened, 2);
}

} // namespace
} // namespace ped::test
