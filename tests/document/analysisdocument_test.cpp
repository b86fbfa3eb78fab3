// The document object of one analysis without any window: its undo history, the Save rules, the
// close question, identity, saving, loading and recovered copies.

#include "document/analysisdocument.h"

#include "test_files.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace ped;
using Change = AnalysisDocument::Change;

namespace {

const CalendarDate kToday { 2026, 3, 9 };

OperationalCase withFlow(OperationalCase c, const std::string &flow)
{
    c.flow = flow;
    return c;
}

std::string flowOf(const AnalysisDocument &d)
{
    return d.as<OperationalCase>().flow;
}

// An accepted entry as a window hands it over: the field's mark, then the case with the new text.
void enterFlow(AnalysisDocument &d, const std::string &flow)
{
    d.setFieldMark("flow");
    d.accept(withFlow(d.as<OperationalCase>(), flow), FollowUp::Compute);
}

LevelTablesLoad levels()
{
    return loadLevelTables(std::string(PED_DATA_DIR) + "/PFFflowlevel.ini");
}

class Document : public ::testing::Test {
protected:
    void SetUp() override { dir = pedtest::scratchDir("document_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name())); }
    QString path(const std::string &name) const { return QString::fromStdString((dir / name).string()); }

    // A document as the Open command leaves it: read, recomputed, history started.
    std::unique_ptr<AnalysisDocument> opened(const QString &file)
    {
        const ReadResult read = AnalysisDocument::read(file, kToday);
        EXPECT_TRUE(read.ok()) << read.message();
        auto d = std::make_unique<AnalysisDocument>(*read.project);
        d->nameOpened(file);
        d->load(*read.project);
        const LevelTablesLoad tables = levels();
        d->recompute(&tables.tables);
        d->resetHistory();
        return d;
    }

    std::filesystem::path dir;
};

} // namespace

TEST_F(Document, UndoAndRedoPutBackEachStepWithItsMarksAndFollowUp)
{
    AnalysisDocument d(newOperationalCase(kToday));
    d.nameNew("Vareruziduz1");
    std::vector<FollowUp> followUps;
    QObject::connect(&d, &AnalysisDocument::restored, [&](FollowUp f) { followUps.push_back(f); });
    EXPECT_FALSE(d.canUndo());
    enterFlow(d, "80");
    d.setChanged(Change::Class);
    d.accept(d.project(), FollowUp::Report); // no change of the case: no step, the flag follows
    EXPECT_EQ(d.undoStack().count(), 1);
    d.setChanged(Change::Date);
    auto c = d.as<OperationalCase>();
    c.basic.date = { 2026, 4, 1 };
    d.accept(c, FollowUp::Report);
    enterFlow(d, "95");
    ASSERT_EQ(d.undoStack().count(), 3);

    d.undo();
    EXPECT_EQ(flowOf(d), "80");
    EXPECT_TRUE(d.changed(Change::Date));
    d.undo();
    EXPECT_EQ(flowOf(d), "80");
    EXPECT_EQ(d.as<OperationalCase>().basic.date, kToday);
    EXPECT_FALSE(d.changed(Change::Date));
    EXPECT_TRUE(d.changed(Change::Class));
    d.undo();
    EXPECT_EQ(flowOf(d), "70");
    EXPECT_FALSE(d.hasMarks()); // the state as created had none
    EXPECT_FALSE(d.canUndo());
    EXPECT_EQ(followUps, (std::vector { FollowUp::Compute, FollowUp::Report, FollowUp::Compute }));

    d.redo();
    EXPECT_EQ(flowOf(d), "80");
    EXPECT_TRUE(d.hasFieldMark("flow"));
    d.redo();
    d.redo();
    EXPECT_EQ(flowOf(d), "95");
    EXPECT_FALSE(d.canRedo());
    // A new change after an undo: the undone step cannot be redone.
    d.undo();
    enterFlow(d, "60");
    EXPECT_FALSE(d.canRedo());
    d.undo();
    EXPECT_EQ(flowOf(d), "80");
}

// The Save rules and the close question, state by state.
TEST_F(Document, SaveRulesAndCloseQuestionPerState)
{
    const QString stored = path("stored.PFF");
    pedtest::writeBytes(stored.toStdString(), encodeProject(withFlow(newOperationalCase(kToday), "90")).bytes);
    // Each row starts from a new or an opened document and takes its steps in order: E an
    // accepted edit, S save (to a file of its own for a new document), U undo, R redo, F a
    // change flag that leaves the case as it was.
    struct Row {
        const char *state;
        bool opened;
        const char *steps;
        bool canSave, modified, asks;
    };
    const Row rows[] = {
        { "new", false, "", true, false, false },
        { "opened", true, "", true, false, false },
        { "opened then saved", true, "S", false, false, false },
        { "changed", false, "E", true, true, true },
        { "new, changed, then undone", false, "EU", true, false, false },
        { "saved, changed, then undone to the save", true, "SEU", false, false, false },
        { "saved then undone past the save", false, "ESU", true, true, true },
        { "undone past the save, redone to it", false, "ESUR", false, false, false },
        { "a flag without a change of the case", true, "F", true, false, true },
    };
    int saves = 0;
    const auto make = [&](const Row &row) {
        std::unique_ptr<AnalysisDocument> d;
        if (row.opened) {
            d = opened(stored);
        } else {
            d = std::make_unique<AnalysisDocument>(newOperationalCase(kToday));
            d->nameNew("Vareruziduz1");
        }
        for (const char *step = row.steps; *step; ++step) {
            switch (*step) {
            case 'E':
                enterFlow(*d, "80");
                break;
            case 'S':
                EXPECT_TRUE(d->save(row.opened ? QString() : path("saved" + std::to_string(++saves) + ".PFF")).ok());
                break;
            case 'U':
                d->undo();
                break;
            case 'R':
                d->redo();
                break;
            case 'F':
                d->setChanged(Change::ObstacleData);
                break;
            }
        }
        return d;
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.state);
        const std::unique_ptr<AnalysisDocument> d = make(row);
        EXPECT_EQ(d->canSave(), row.canSave);
        EXPECT_EQ(d->isModified(), row.modified);
        EXPECT_EQ(d->closeQuestion(), row.asks);
    }
}

TEST_F(Document, LoadingRecomputesAndSaveWritesTheRecomputedResults)
{
    // A file whose stored results are not those its inputs give (an older threshold table).
    OperationalCase stale = withFlow(newOperationalCase(kToday), "90");
    stale.length = "50";
    stale.width = "2";
    stale.effWidth = "9";
    stale.flowPerWidth = "1";
    stale.losLetter = "A";
    const QString file = path("stale.PFF");
    const std::string before = encodeProject(stale).bytes;
    pedtest::writeBytes(file.toStdString(), before);

    const std::unique_ptr<AnalysisDocument> d = opened(file);
    EXPECT_EQ(d->title(), "stale.PFF");
    EXPECT_EQ(d->docName(), file);
    EXPECT_TRUE(d->canSave());
    // 2 m wide, no lost width; 90 people a minute over 2 m is 45 a metre: grade C (29 to 48).
    EXPECT_EQ(d->as<OperationalCase>().effWidth, "2");
    EXPECT_EQ(d->as<OperationalCase>().flowPerWidth, "45");
    EXPECT_EQ(d->as<OperationalCase>().losLetter, "C");
    QSignalSpy saved(d.get(), &AnalysisDocument::saved);
    ASSERT_TRUE(d->save().ok());
    EXPECT_EQ(saved.count(), 1);
    const std::string after = pedtest::readBytes(file.toStdString());
    EXPECT_NE(after, before);
    EXPECT_EQ(after, encodeProject(d->project()).bytes);
    EXPECT_EQ(after, d->pffBytes().bytes);
    EXPECT_EQ(d->title(), file); // the full path after saving
    EXPECT_FALSE(d->canSave());
}

TEST_F(Document, AFailedSaveLeavesTheDocumentUnsaved)
{
    AnalysisDocument d(newOperationalCase(kToday));
    d.nameNew("Vareruziduz1");
    enterFlow(d, "80");
    // A folder is no file to write over.
    const WriteResult written = d.save(QString::fromStdString(dir.string()));
    EXPECT_FALSE(written.ok());
    EXPECT_TRUE(d.savePath().isEmpty());
    EXPECT_EQ(d.title(), "Vareruziduz1");
    EXPECT_TRUE(d.canSave());
    EXPECT_TRUE(d.hasFieldMark("flow"));
    EXPECT_TRUE(d.closeQuestion());
    // Without a path there is nothing to write to.
    EXPECT_FALSE(d.save().ok());
}

TEST_F(Document, TypedTextOfTheViewIsPendingAndUndoneFirst)
{
    AnalysisDocument d(newOperationalCase(kToday));
    OperationalCase shown = d.as<OperationalCase>();
    d.setViewCase([&] { return Project(shown); });
    EXPECT_FALSE(d.pending());
    shown.flow = "7"; // typed, not entered
    EXPECT_TRUE(d.pending());
    EXPECT_TRUE(d.canUndo());
    EXPECT_TRUE(d.isModified());
    EXPECT_TRUE(d.canSave());
    std::vector<FollowUp> followUps;
    QObject::connect(&d, &AnalysisDocument::restored, [&](FollowUp f) {
        followUps.push_back(f);
        shown = d.as<OperationalCase>(); // the view shows what was put back
    });
    d.undo();
    EXPECT_EQ(shown.flow, "70");
    EXPECT_FALSE(d.pending());
    EXPECT_EQ(followUps, std::vector { FollowUp::Report });
    EXPECT_EQ(d.undoStack().count(), 0);
}

TEST_F(Document, TheTitleFollowsNewOpenAndSave)
{
    AnalysisDocument d(newPlanningCase(kToday));
    QSignalSpy titles(&d, &AnalysisDocument::titleChanged);
    d.nameNew("Vareruziduz2");
    EXPECT_EQ(d.title(), "Vareruziduz2");
    EXPECT_EQ(d.docName(), "Vareruziduz2");
    const QString file = path("planning.PFF");
    ASSERT_TRUE(d.save(file).ok());
    EXPECT_EQ(d.savePath(), file);
    EXPECT_EQ(d.title(), file);
    ASSERT_EQ(titles.count(), 2);
    EXPECT_EQ(titles.at(1).at(0).toString(), file);
}

// A copy of unsaved work loaded back: modified, Save offered, the close question asks; saving it
// ends that.
TEST_F(Document, ARecoveredCopyIsModifiedUntilSaved)
{
    const QString target = path("recovered.PFF");
    const std::string bytes = encodeProject(withFlow(newOperationalCase(kToday), "120")).bytes;
    const ReadResult read = AnalysisDocument::read(std::string_view(bytes), kToday);
    ASSERT_TRUE(read.ok());
    AnalysisDocument d(*read.project);
    d.load(*read.project);
    d.nameRecovered(target, {});
    EXPECT_EQ(d.savePath(), target);
    EXPECT_EQ(d.title(), "recovered.PFF");
    EXPECT_TRUE(d.isModified());
    EXPECT_TRUE(d.canSave());
    EXPECT_TRUE(d.closeQuestion());
    EXPECT_EQ(d.pffBytes().bytes, bytes);
    ASSERT_TRUE(d.save().ok());
    EXPECT_EQ(pedtest::readBytes(target.toStdString()), bytes);
    EXPECT_FALSE(d.isModified());
    EXPECT_FALSE(d.closeQuestion());

    AnalysisDocument untitled(*read.project);
    untitled.nameRecovered({}, "Vareruziduz3");
    EXPECT_TRUE(untitled.savePath().isEmpty());
    EXPECT_EQ(untitled.title(), "Vareruziduz3");
    EXPECT_TRUE(untitled.closeQuestion());
}

// Every accepted change is announced (what a copy of unsaved work follows).
TEST_F(Document, AcceptedChangesAreAnnounced)
{
    AnalysisDocument d(newOperationalCase(kToday));
    QSignalSpy accepted(&d, &AnalysisDocument::accepted);
    enterFlow(d, "80");
    EXPECT_EQ(accepted.count(), 1);
    d.undo();
    EXPECT_EQ(accepted.count(), 2);
    ASSERT_TRUE(d.save(path("a.PFF")).ok());
    EXPECT_EQ(accepted.count(), 3);
}
