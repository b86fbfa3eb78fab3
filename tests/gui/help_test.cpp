// The help books as built, the help window, and F1 from the analysis windows to the page of the field.
#include "windowtest.h"

#include "platform/helpviewer.h"
#include "windows/basicdata.h"

#include <QComboBox>
#include <QDateEdit>

#include <QHelpContentModel>
#include <QHelpEngine>
#include <QHelpIndexModel>
#include <QHelpLink>
#include <QLineEdit>
#include <QListView>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>

#include <optional>
#include <ostream>
#include <set>

// Readable texts in failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace ped::test {
namespace {

// Joins the build folder PED_BINARY_DIR with the file name that helpCollectionName gives for the
// language, so the tests read the books as built.
QString builtCollection(bool english)
{
    return QString(PED_BINARY_DIR) + '/' + helpCollectionName(english);
}

// Opens a book as the help window does and waits until its contents and index are built.
std::unique_ptr<QHelpEngine> openBook(bool english)
{
    auto engine = std::make_unique<QHelpEngine>(builtCollection(english));
    // Both settings come before setupData, which opens the collection with them. Read-only keeps
    // the engine from writing to the built file that the other tests open too.
    engine->setReadOnly(true);
    engine->setUsesFilterEngine(true);
    if (!engine->setupData())
        return nullptr;
    // Polls up to 250 times with 20 ms between, about 5 seconds. qWait keeps the event loop
    // running, which the engine needs to hand over the contents and index it builds in the
    // background. Running out of time is not reported here: the caller then sees models with too
    // few rows.
    const auto waitFor = [](auto done) {
        for (int i = 0; i < 250 && !done(); ++i)
            QTest::qWait(20);
    };
    // "Not creating" alone also holds before the building has begun, so a filled model is asked
    // for as well.
    waitFor([&] { return !engine->contentModel()->isCreatingContents() && engine->contentModel()->rowCount() > 0; });
    waitFor([&] { return !engine->indexModel()->isCreatingIndex() && engine->indexModel()->rowCount() > 0; });
    return engine;
}

// Gives an empty string when the page has no title element, and also when the title holds nothing
// but white space, so callers need only one isEmpty check.
QString titleOf(const QByteArray &page)
{
    static const QRegularExpression title("<title>([^<]*)</title>");
    return title.match(QString::fromUtf8(page)).captured(1).trimmed();
}

// A plain text search for the start of the tag. The closing quote is part of the pattern, so
// "flow" is not found in an anchor named "flowperwidth"; the tag itself is left open, so other
// attributes may follow the name.
bool hasAnchor(const QByteArray &page, const QString &name)
{
    return QString::fromUtf8(page).contains("<a name=\"" + name + "\"");
}

// Where the section named `anchor` starts in the page view, in its viewport's coordinates (as
// QTextBrowser finds an anchor); nullopt when the shown page has no such anchor.
std::optional<int> anchorTop(QTextBrowser *page, const QString &anchor)
{
    QTextDocument *document = page->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // An anchor leaves no element of its own in the document; its name is kept in the
            // character format of the text it covers, so the fragments have to be searched one by
            // one.
            if (fragment.charFormat().anchorNames().contains(anchor)) {
                QTextCursor cursor(document);
                cursor.setPosition(fragment.position());
                // cursorRect counts from the visible area, so the result depends on the current
                // scroll position: 0 is the top edge of the view, and a section scrolled past
                // gives a negative number.
                return page->cursorRect(cursor).top();
            }
        }
    return std::nullopt;
}

// Counts the rows below `parent` at every depth by calling itself for each row. The default,
// invalid index stands for the top of the model: one book entry with three leaf pages gives 1 + 3
// = 4.
int contentEntries(QHelpContentModel *model, const QModelIndex &parent = {})
{
    int n = model->rowCount(parent);
    for (int row = 0; row < model->rowCount(parent); ++row)
        n += contentEntries(model, model->index(row, 0, parent));
    return n;
}

} // namespace

// Collects the numbers from the requests recorded by the scripted platform, not from the help
// window, so the set shows what the windows ask for, whatever a book contains.
class HelpBooks : public WindowTest {
protected:
    // The context numbers the build's windows request: F1 pressed in every control of both
    // analysis windows.
    std::set<int> requestedTopics()
    {
        // A set, because several controls may ask for the same number and only the distinct
        // numbers are compared.
        std::set<int> topics;
        for (int type : { 0, 1 }) {
            AnalysisWindow *w = newDocument(*form, type);
            // An empty set makes the caller's comparison with the expected topics fail, instead of
            // a null window being used.
            if (!w)
                return {};
            // Empties the record after the window is open, so the loop below reads what the key
            // presses caused.
            script->clear();
            // Hidden and disabled controls are left out, as a user could not press F1 in them.
            // isVisibleTo asks about visibility relative to the window `w`, not about the state of
            // the windows around it.
            for (QWidget *control : w->findChildren<QWidget *>())
                if (control->isVisibleTo(w) && control->isEnabled())
                    QTest::keyClick(control, Qt::Key_F1);
            for (const RecordedEvent &e : script->events)
                if (e.kind == RecordedEvent::HelpRequest)
                    topics.insert(e.number);
            // The answer is queued before the close, so that a question asked during
            // FileCloseClick finds it waiting.
            script->messageAnswers.push_back(MsgAnswer::No);
            form->FileCloseClick();
        }
        return topics;
    }
};

// Every number either build asks for lands on an existing page with a title, at an anchor the
// page has; the contents and the index of both books are filled; no page links to a page,
// anchor or picture that the book does not hold.
TEST_F(HelpBooks, EachBuildsTopicsContentsIndexAndLinksResolveInItsBook)
{
    // The sets are compared for equality, so a number added to a window or dropped from one must
    // be changed here too, and a new number also needs its page in the book.
    struct Book {
        bool english;
        std::set<int> expectedTopics;
    };
    const Book books[] = {
        { false, { 10015, 10053 } },
        { true, { 80007, 80008, 80009, 80010, 80011, 80012, 80013, 80014, 80017, 30015 } },
    };
    for (const Book &book : books) {
        SCOPED_TRACE(book.english ? "English book" : "Chinese book");
        // The old main window goes before the language changes, and start() then makes the one
        // that requestedTopics uses. Each round thus works on a window created in its own
        // language.
        form.reset();
        setLanguage(book.english ? Language::English : Language::Chinese);
        start();
        const std::set<int> topics = requestedTopics();
        EXPECT_EQ(topics, book.expectedTopics);

        std::unique_ptr<QHelpEngine> engine = openBook(book.english);
        ASSERT_TRUE(engine) << builtCollection(book.english).toStdString();
        const QStringList namespaces = engine->registeredDocumentations();
        // Exactly one registered book is required, because the file list below is taken from
        // namespaces.first() alone.
        ASSERT_EQ(namespaces.size(), 1);

        for (int topic : topics) {
            SCOPED_TRACE(topic);
            const QList<QHelpLink> links = engine->documentsForIdentifier(helpTopicId(topic));
            // Two links for one number would leave open which page F1 shows, and none would make
            // links.first() invalid, so the test stops here in both cases.
            ASSERT_EQ(links.size(), 1);
            const QUrl url = links.first().url;
            // The fragment names a place within a page, not a file, so it is cut off for the
            // lookup: "fields.html#flow" is read as "fields.html", and the anchor is then searched
            // for in the bytes.
            const QByteArray page = engine->fileData(url.adjusted(QUrl::RemoveFragment));
            ASSERT_FALSE(page.isEmpty()) << url.toString().toStdString();
            EXPECT_FALSE(titleOf(page).isEmpty());
            if (url.hasFragment()) {
                EXPECT_TRUE(hasAnchor(page, url.fragment())) << url.toString().toStdString();
            }
        }

        // These are lower bounds, so a book can grow without a change here. A model that was not
        // built within the wait of openBook has no rows and fails here too.
        EXPECT_GE(contentEntries(engine->contentModel()), 13);
        EXPECT_GE(engine->indexModel()->rowCount(), 40);

        const QList<QUrl> files = engine->files(namespaces.first(), QString());
        int pages = 0;
        for (const QUrl &file : files) {
            // The list holds the book's other files as well, such as pictures; those are reached
            // through the src references of the pages.
            if (!file.path().endsWith(".html"))
                continue;
            ++pages;
            const QByteArray page = engine->fileData(file);
            EXPECT_FALSE(titleOf(page).isEmpty()) << file.toString().toStdString();
            // Takes the value of double-quoted href and src attributes alike, so links and
            // pictures pass through the same check.
            static const QRegularExpression reference("(?:href|src)=\"([^\"]+)\"");
            for (const auto &m : reference.globalMatch(QString::fromUtf8(page))) {
                // Resolving against the page's own address turns "los.html" into a file beside it
                // and "#flow" into the same page with a fragment. A full web address keeps its own
                // scheme and is skipped by the next test.
                const QUrl target = file.resolved(QUrl(m.captured(1)));
                if (target.scheme() != QLatin1String("qthelp"))
                    continue; // a web address is the desktop's
                SCOPED_TRACE(file.fileName().toStdString() + " -> " + m.captured(1).toStdString());
                const QByteArray data = engine->fileData(target.adjusted(QUrl::RemoveFragment));
                EXPECT_FALSE(data.isEmpty());
                if (target.hasFragment()) {
                    EXPECT_TRUE(hasAnchor(data, target.fragment()));
                }
            }
        }
        // Guards against a loop that met no pages and therefore had nothing to fail on.
        EXPECT_GE(pages, 13);
    }
}

// Tests reach the help in two ways: openHelp gives a system held by the fixture and called
// directly, while pressF1InEach installs one as platform().help and goes through the controls.
// Both end in the same checks, pageName for the address and landsOn for the scroll position.
class HelpWindow : public WindowTest {
protected:
    void TearDown() override
    {
        // The help system, and the window it opened, go before the base class takes down the
        // set-up they were created in.
        help.reset();
        WindowTest::TearDown();
    }
    // The reference is good until the next openHelp or TearDown, as `help` owns the system.
    QtHelpSystem &openHelp(bool english)
    {
        help = std::make_unique<QtHelpSystem>(builtCollection(english));
        return *help;
    }
    // Gives the form used in the expectations: "fields.html#flow" with a fragment, plain
    // "fields.html" without.
    static QString pageName(const HelpViewer *viewer)
    {
        const QUrl source = viewer->page->source();
        return source.fileName() + (source.hasFragment() ? '#' + source.fragment() : QString());
    }
    // The page shows its section `anchor` at the top of the view, or as far up as the end of
    // the page lets it come.
    static ::testing::AssertionResult landsOn(const HelpViewer *viewer, const QString &anchor)
    {
        const std::optional<int> top = anchorTop(viewer->page, anchor);
        if (!top)
            return ::testing::AssertionFailure() << "the page has no anchor " << anchor.toStdString();
        const QScrollBar *bar = viewer->page->verticalScrollBar();
        const int height = viewer->page->viewport()->height();
        // The heading may sit up to 24 pixels below the edge. A section near the end of a page
        // cannot be scrolled that high: in a view 400 high, a top of 250 passes when the bar
        // stands at its maximum of 900, but fails when it stands at 500.
        const bool atTop = *top >= 0 && *top <= 24;
        const bool asFarAsItGoes = bar->value() == bar->maximum() && *top >= 0 && *top < height;
        if (atTop || asFarAsItGoes)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << anchor.toStdString() << " is at " << *top << " in a view of " << height
                                             << " scrolled to " << bar->value() << " of " << bar->maximum();
    }
    struct FieldCase {
        int type; // 0 operational, 1 planning
        // A function rather than a pointer, because the window holding the control is created only
        // when the case runs.
        std::function<QWidget *(AnalysisWindow *)> control;
        const char *page; // "fields.html#flow"
    };
    // F1 in each control, through the help window built on the book of the build.
    void pressF1InEach(bool english, const std::vector<FieldCase> &cases)
    {
        platform().help = makeQtHelp(builtCollection(english));
        // The platform keeps ownership; this pointer is valid while platform().help is not
        // replaced. The cast is unchecked and relies on makeQtHelp building a QtHelpSystem.
        auto *system = static_cast<QtHelpSystem *>(platform().help.get());
        for (const FieldCase &c : cases) {
            // The cast gives both branches the common base type; pointers to two sibling classes
            // would not compile in one conditional expression.
            AnalysisWindow *w = c.type == 0 ? static_cast<AnalysisWindow *>(newOperational()) : newPlanning();
            ASSERT_NE(w, nullptr);
            QWidget *control = c.control(w);
            SCOPED_TRACE(control->objectName().toStdString() + " -> " + c.page);
            QTest::keyClick(control, Qt::Key_F1);
            ASSERT_NE(system->viewer(), nullptr);
            EXPECT_EQ(pageName(system->viewer()), c.page);
            EXPECT_TRUE(landsOn(system->viewer(), QUrl(c.page).fragment()));
            script->messageAnswers.push_back(MsgAnswer::No);
            form->FileCloseClick();
        }
        // Checked once after the loop, so it covers the key presses and the closings of all cases.
        EXPECT_TRUE(script->messages().empty()) << describe(*script);
    }
    // Index entries typed into the search field and opened with Enter.
    void openEntries(bool english, const std::vector<std::pair<QString, QString>> &entries)
    {
        QtHelpSystem &system = openHelp(english);
        system.index();
        HelpViewer *viewer = system.viewer();
        ASSERT_NE(viewer, nullptr);
        // The index is filled in the background after the window opens; text typed earlier would
        // have no entries to find.
        ASSERT_TRUE(waitFor([&] { return viewer->index->model()->rowCount() > 0; }));
        for (const auto &[entry, page] : entries) {
            SCOPED_TRACE(entry.toStdString() + " -> " + page.toStdString());
            // Selecting the old text makes the new entry replace it; otherwise the second search
            // would be typed onto the first.
            viewer->indexSearch->selectAll();
            keyText(viewer->indexSearch, entry);
            // Checked before Enter, so a search that finds the wrong entry can be told from an
            // entry that opens the wrong page.
            EXPECT_EQ(viewer->index->currentIndex().data().toString(), entry);
            QTest::keyClick(viewer->indexSearch, Qt::Key_Return);
            EXPECT_EQ(pageName(viewer), page);
            EXPECT_TRUE(landsOn(viewer, QUrl(page).fragment()));
        }
    }
    std::unique_ptr<QtHelpSystem> help;
};

TEST_F(HelpWindow, ContentsIndexAndTopicsOpenOneTopLevelWindow)
{
    QtHelpSystem &system = openHelp(false);
    EXPECT_EQ(system.viewer(), nullptr); // nothing is opened before the first request
    system.contents();
    HelpViewer *viewer = system.viewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(viewer->isWindow());
    EXPECT_EQ(viewer->parentWidget(), nullptr);
    EXPECT_EQ(viewer->windowTitle(), u("行人設施分析說明"));
    EXPECT_EQ(viewer->tabs->currentIndex(), 0);
    EXPECT_EQ(pageName(viewer), "index.html");
    EXPECT_TRUE(viewer->page->toPlainText().contains(u("服務水準")));
    EXPECT_TRUE(script->messages().empty()) << describe(*script);

    // A click on a contents entry shows its page.
    ASSERT_TRUE(waitFor([&] { return viewer->contents->model()->rowCount() > 0; }));
    const QModelIndex root = viewer->contents->model()->index(0, 0);
    // A row under a collapsed entry has no visible rectangle, so the click below needs the root
    // expanded first.
    viewer->contents->expand(root);
    const QModelIndex losEntry = viewer->contents->model()->index(5, 0, root);
    // The entry is taken by position, the sixth under the root. Comparing its text makes a
    // reordered contents tree fail here rather than as a wrong page later.
    ASSERT_EQ(losEntry.data().toString(), u("服務水準對照表"));
    const QRect rect = viewer->contents->visualRect(losEntry);
    QTest::mouseClick(viewer->contents->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(pageName(viewer), "los.html");

    // The index: typing finds the entry, Enter opens its page.
    system.index();
    EXPECT_EQ(system.viewer(), viewer); // reused
    EXPECT_EQ(viewer->tabs->currentIndex(), 1);
    ASSERT_TRUE(waitFor([&] { return viewer->index->model()->rowCount() > 0; }));
    QTest::keyClicks(viewer->indexSearch, "pedfile");
    EXPECT_EQ(viewer->index->currentIndex().data().toString(), "pedfile.ini");
    QTest::keyClick(viewer->indexSearch, Qt::Key_Return);
    EXPECT_EQ(pageName(viewer), "files.html#recent");

    // A context number lands on its field; back and forward walk the pages read.
    system.context(10053);
    EXPECT_EQ(pageName(viewer), "fields.html#demandflow");
    system.context(10015);
    EXPECT_EQ(pageName(viewer), "fields.html");
    EXPECT_TRUE(viewer->backButton->isEnabled());
    // The last three pages read are files.html#recent, fields.html#demandflow and fields.html. Two
    // steps back therefore reach files.html#recent, and one forward returns to the demand flow; a
    // jump within one file counts as a step of its own.
    QTest::mouseClick(viewer->backButton, Qt::LeftButton);
    EXPECT_EQ(pageName(viewer), "fields.html#demandflow");
    QTest::mouseClick(viewer->backButton, Qt::LeftButton);
    EXPECT_EQ(pageName(viewer), "files.html#recent");
    QTest::mouseClick(viewer->forwardButton, Qt::LeftButton);
    EXPECT_EQ(pageName(viewer), "fields.html#demandflow");
    QTest::mouseClick(viewer->homeButton, Qt::LeftButton);
    EXPECT_EQ(pageName(viewer), "index.html");

    // A link on a page opens the page it names: the first link of the fields page is its basic data.
    system.context(10015);
    viewer->page->setFocus();
    QTest::keyClick(viewer->page, Qt::Key_Tab);
    QTest::keyClick(viewer->page, Qt::Key_Return);
    EXPECT_EQ(pageName(viewer), "fields.html#basic");
    EXPECT_TRUE(script->messages().empty()) << describe(*script);
}

TEST_F(HelpWindow, EnglishBookOpensOnItsOwnPages)
{
    // The language of the texts and the book are chosen separately, by setLanguage and by the
    // argument of openHelp, and must agree.
    setLanguage(Language::English);
    QtHelpSystem &system = openHelp(true);
    system.context(80007);
    ASSERT_NE(system.viewer(), nullptr);
    EXPECT_EQ(pageName(system.viewer()), "fields.html#anaman");
    EXPECT_EQ(system.viewer()->windowTitle(), "Pedestrian Facilities Analysis Help");
    EXPECT_TRUE(system.viewer()->page->toPlainText().contains("Analyst"));
    system.context(30015);
    EXPECT_EQ(pageName(system.viewer()), "fields.html#prodescript");
}

TEST_F(HelpWindow, AMissingUnreadableOrIncompleteHelpFileIsSaidInsteadOfAnEmptyWindow)
{
    QFile garbage(work.filePath("broken.qhc"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("this is not a help collection");
    // Closing writes the buffered text out, so the help system finds a file that exists but is no
    // collection.
    garbage.close();
    const struct {
        QString collection;
        const char *message;
    } cases[] = {
        { work.filePath("gone/pedestrian-zh.qhc"), "Help.missing" },
        { QString(), "Help.missing" }, // looked for beside the test program: not there
        { work.filePath("broken.qhc"), "Help.unreadable" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.collection.toStdString());
        script->clear();
        QtHelpSystem system(c.collection);
        system.contents();
        EXPECT_EQ(system.viewer(), nullptr);
        ASSERT_EQ(script->messages().size(), 1u) << describe(*script);
        // The file name is put in place of %1, so only the text before it can be compared. A text
        // such as "Not found: %1" gives "Not found: "; the name is looked for separately below.
        const QString expectedStart = tx(c.message).section("%1", 0, 0);
        EXPECT_TRUE(script->messages()[0].text.startsWith(expectedStart)) << script->messages()[0].text.toStdString();
        EXPECT_TRUE(script->messages()[0].text.contains(
            c.collection.isEmpty() ? helpCollectionName(false) : QDir::toNativeSeparators(c.collection)));
        EXPECT_EQ(script->messages()[0].caption, u("錯誤訊息視窗"));
        EXPECT_EQ(script->messages()[0].icon, MsgIcon::Error);
        EXPECT_EQ(script->beeps(), std::vector<BeepKind> { BeepKind::Error });
    }

    // A number the book does not have is said too; the window stays as it was.
    script->clear();
    QtHelpSystem system(builtCollection(false));
    system.context(4242);
    // Comparing the whole list also proves that the number caused a single message.
    EXPECT_EQ(script->messageTexts(), QStringList { u("說明檔中沒有編號 4242 的說明主題。") });
}

// F1 in the fields goes through the platform's help interface to the page of the field.
TEST_F(HelpWindow, F1InTheFieldsOpensThePageOfTheField)
{
    platform().help = makeQtHelp(builtCollection(false));
    auto *system = static_cast<QtHelpSystem *>(platform().help.get());
    PlanningWindow *planning = newPlanning();
    ASSERT_NE(planning, nullptr);
    // Both windows name this field edt_flow, yet each has its own section: the demand flow here,
    // the measured flow of the operational window below.
    QTest::keyClick(planning->edt_flow, Qt::Key_F1);
    ASSERT_NE(system->viewer(), nullptr);
    EXPECT_EQ(pageName(system->viewer()), "fields.html#demandflow");
    OperationalWindow *operational = newOperational();
    ASSERT_NE(operational, nullptr);
    QTest::keyClick(operational->edt_flow, Qt::Key_F1);
    EXPECT_EQ(pageName(system->viewer()), "fields.html#flow");
    EXPECT_TRUE(script->messages().empty()) << describe(*script);
}

// F1 keeps the context numbers (one for nearly every field in the Chinese build) and lands on the
// field's own section, scrolled to the top of the view.
TEST_F(HelpWindow, F1InEachFieldLandsOnItsOwnSection)
{
    // Turns a pointer to member into the function a FieldCase needs; the stated return type lets
    // line edits and combo boxes share it. The downcast is unchecked, so `op` belongs only in rows
    // of type 0, and `pl` in rows of type 1.
    const auto op = [](auto member) {
        return [member](AnalysisWindow *w) -> QWidget * { return static_cast<OperationalWindow *>(w)->*member; };
    };
    const auto pl = [](auto member) {
        return [member](AnalysisWindow *w) -> QWidget * { return static_cast<PlanningWindow *>(w)->*member; };
    };
    // The Chinese windows ask for just two numbers, yet the fields below land on many sections, so
    // the number alone does not decide the section. panel_basdata is reached without a cast, as it
    // belongs to the common AnalysisWindow.
    pressF1InEach(false,
        {
            { 0, [](AnalysisWindow *w) -> QWidget * { return w->panel_basdata->edt_anaman; }, "fields.html#anaman" },
            { 0, [](AnalysisWindow *w) -> QWidget * { return w->panel_basdata->DateTimePicker; }, "fields.html#date" },
            { 1, [](AnalysisWindow *w) -> QWidget * { return w->panel_basdata->edt_prodescript; },
                "fields.html#prodescript" },
            { 0, op(&OperationalWindow::cbo_class), "fields.html#class" },
            { 0, op(&OperationalWindow::edt_length), "fields.html#length" },
            { 0, op(&OperationalWindow::edt_width), "fields.html#width" },
            { 0, op(&OperationalWindow::edt_flow), "fields.html#flow" },
            { 0, [](AnalysisWindow *w) -> QWidget * { return static_cast<OperationalWindow *>(w)->gbox_obs->edt_loswid; },
                "fields.html#loswid" },
            { 1, pl(&PlanningWindow::edt_flow), "fields.html#demandflow" },
            { 1, pl(&PlanningWindow::cbo_designlev), "fields.html#designlev" },
            { 1, [](AnalysisWindow *w) -> QWidget * { return static_cast<PlanningWindow *>(w)->gbox_obs->edt_loswid; },
                "fields.html#loswid" },
        });
}

// Index entries land on the keyword's own section of the page.
TEST_F(HelpWindow, IndexEntriesLandOnTheirSections)
{
    // Each entry is written out in full and in its exact spelling, because openEntries compares it
    // with the entry found.
    openEntries(false,
        {
            { u("閃避距離"), "obstacles.html#lostwidth" },
            { "pedfile.ini", "files.html#recent" },
            { u("螢幕解析度"), "messages.html#resolution" },
            { u("有效寬度平均流率"), "operational.html#flowperwidth" },
            { u("設施寬度"), "fields.html#width" },
            { u("預覽列印"), "reports.html#commands" },
        });
}

class HelpWindowEnglish : public HelpWindow {
protected:
    void SetUp() override
    {
        // Set before the base SetUp, which would otherwise start the main window at once. The
        // language is then switched and start() called last, so the window is created in English.
        startDeferred = true;
        HelpWindow::SetUp();
        setLanguage(Language::English);
        start();
    }
};

TEST_F(HelpWindowEnglish, IndexEntriesLandOnTheirSections)
{
    openEntries(true,
        {
            { "shy distance", "obstacles.html#lostwidth" },
            { "recent files", "files.html#recent" },
            { "Walkway Width", "fields.html#width" },
            { "minimum design width", "planning.html#minwidth" },
        });
}

TEST_F(HelpWindowEnglish, F1InEachFieldLandsOnItsOwnSection)
{
    const auto op = [](auto member) {
        return [member](AnalysisWindow *w) -> QWidget * { return static_cast<OperationalWindow *>(w)->*member; };
    };
    // The expected sections are the same as in the Chinese list, although the two builds ask for
    // different numbers.
    pressF1InEach(true,
        {
            { 0, [](AnalysisWindow *w) -> QWidget * { return w->panel_basdata->edt_anaman; }, "fields.html#anaman" },
            { 1, [](AnalysisWindow *w) -> QWidget * { return w->panel_basdata->edt_prodescript; },
                "fields.html#prodescript" },
            { 0, op(&OperationalWindow::edt_length), "fields.html#length" },
            { 0, op(&OperationalWindow::edt_width), "fields.html#width" },
            { 0, op(&OperationalWindow::edt_flow), "fields.html#flow" },
            { 1, [](AnalysisWindow *w) -> QWidget * { return static_cast<PlanningWindow *>(w)->edt_flow; },
                "fields.html#demandflow" },
            // Declared additions of the English build: these had no help.
            { 0, op(&OperationalWindow::cbo_class), "fields.html#class" },
            { 0, [](AnalysisWindow *w) -> QWidget * { return static_cast<OperationalWindow *>(w)->gbox_obs->edt_loswid; },
                "fields.html#loswid" },
            { 1, [](AnalysisWindow *w) -> QWidget * { return static_cast<PlanningWindow *>(w)->cbo_designlev; },
                "fields.html#designlev" },
            { 1, [](AnalysisWindow *w) -> QWidget * { return static_cast<PlanningWindow *>(w)->cbo_class; },
                "fields.html#class" },
            { 1, [](AnalysisWindow *w) -> QWidget * { return static_cast<PlanningWindow *>(w)->gbox_obs->edt_loswid; },
                "fields.html#loswid" },
        });
}

TEST_F(HelpWindowEnglish, F1InTheAnalystFieldAndInTheLostWidthOpenTheirSections)
{
    platform().help = makeQtHelp(builtCollection(true));
    auto *system = static_cast<QtHelpSystem *>(platform().help.get());
    OperationalWindow *w = newOperational();
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w->gbox_obs->edt_loswid, Qt::Key_F1);
    ASSERT_NE(system->viewer(), nullptr);
    EXPECT_EQ(system->viewer()->page->source().fragment(), "loswid");
    // The second press comes while the help window is already open, so it must move from the lost
    // width to the analyst section.
    QTest::keyClick(w->panel_basdata->edt_anaman, Qt::Key_F1);
    ASSERT_NE(system->viewer(), nullptr);
    EXPECT_EQ(system->viewer()->page->source().fragment(), "anaman");
    EXPECT_TRUE(script->messages().empty()) << describe(*script);
}

} // namespace ped::test
