/*
 * Builds the catalogue of obstacles in its four categories, ticks and edits entries, and checks
 * the texts that follow from them. A tick is set on an entry first. toggleObstacle then validates
 * the whole page, stores the largest ticked width as that category's total, and derives the
 * estimated lost width from the four totals, capped at 1.2. The flag noObstacles follows the
 * ticks, not the widths. Results are compared as text, so "0.0" (a reset value) and "0" (a
 * computed zero) are different outcomes here.
 */
#include "core/obstacles.h"
#include "tables.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ped {
namespace {

using testing::LanguageScope;

// One expected entry, with its name in both languages. The width is text because the catalogue
// keeps it as text: "0.0" and "" must stay distinct, as only the empty one is refused when ticked.
struct DefaultEntry {
    const char *chinese;
    const char *english;
    const char *width;
};

// The outer index is the category and the inner one the position on its page. The index pairs
// below and the literal subscripts in the tests depend on this order, so an entry inserted in the
// middle shifts what they refer to.
const std::vector<std::vector<DefaultEntry>> kDefaults = {
    {
        { "路燈", "Light Pole", "0.76" },
        { "號誌控制箱", "Signal Traffic Controller", "0.94" },
        { "火警警鈴箱", "Fire Alarm Boxes", "0.76" },
        { "消防栓", "Fire Hydrants", "0.76" },
        { "交通標誌", "Traffic Signs", "0.61" },
        { "停車收費器", "Parking Meters", "0.61" },
        { "郵筒", "Mailboxes", "0.98" },
        { "電話亭", "Telephone Booths", "1.22" },
        { "垃圾桶", "Waste Baskets", "0.91" },
        { "休閒椅", "Benches", "1.52" },
    },
    {
        { "售報機", "Newsstands", "1.22" },
        { "自動販賣機", "Vending Machines", "0.0" },
        { "廣告招牌", "Advertising Displays", "0.0" },
        { "商店招牌", "Store Displays", "0.0" },
        { "路側人行道上的咖啡店", "Sidewalk Cafes", "0.0" },
        { "柱子", "Columns", "0.76" },
        { "門前的台階", "Stoops", "0.61" },
        { "地下室的門", "Cellar Doors", "1.52" },
        { "儲水塔的連接管", "Standpipe Connections", "3.05" },
        { "布的支柱", "Awning Poles", "0.76" },
        { "卡車的卸貨平台", "Truck Docks", "0.0" },
        { "停車場的進出口", "Garage Entrance/Exit", "0.0" },
        { "專用道", "Driveways", "0.0" },
    },
    {
        { "通往地下鐵車站的樓梯", "Subway Stairs", "1.68" },
        { "地下鐵有柵欄的通風口", "Subway Ventilation Gratings", "1.83" },
        { "繼電器的散熱口", "Transformer Vault Ventilation Gratings", "1.52" },
        { "樹", "Trees", "0.61" },
        { "花盆", "Planter Boxes", "1.52" },
    },
    {
        { "點選編輯以編輯欄位", "Click \"Edit\"", "" },
        { "點選編輯以編輯欄位", "Click \"Edit\"", "" },
        { "點選編輯以編輯欄位", "Click \"Edit\"", "" },
        { "點選編輯以編輯欄位", "Click \"Edit\"", "" },
        { "點選編輯以編輯欄位", "Click \"Edit\"", "" },
    },
};

// Indexes of the entries the cases below use.
constexpr std::pair<int, int> kLampPost { 0, 0 }; // 0.76
// Also the widest default entry of category 0, and just above the cap: its page total reads "1.22"
// while the lost width reads "1.2".
constexpr std::pair<int, int> kPhoneBooth { 0, 7 }; // 1.22
// Ticking it adds no width but still counts as having an obstacle.
constexpr std::pair<int, int> kVending { 1, 1 }; // 0.0
constexpr std::pair<int, int> kColumns { 1, 5 }; // 0.76
constexpr std::pair<int, int> kStandpipe { 1, 8 }; // 3.05
// The empty width makes the first tick fail; see PlaceholderWithoutWidthCannotBeTicked.
constexpr std::pair<int, int> kPlaceholder { 3, 0 }; // empty

// What the obstacle editor does when a box is clicked: flip the tick, then validate the page.
ToggleResult click(ObstacleCatalogue &catalogue, std::pair<int, int> entry)
{
    // A reference, since the flip has to change the entry in the catalogue that toggleObstacle
    // reads next.
    Obstacle &obstacle = catalogue.obstacles[entry.first][static_cast<std::size_t>(entry.second)];
    obstacle.checked = !obstacle.checked;
    // Only the category is passed on: the page is checked from its first entry, so the entry named
    // in the result is the one found at fault, which need not be the one clicked.
    return toggleObstacle(catalogue, entry.first);
}

TEST(ObstacleDefaults, EntriesInBothLanguages)
{
    for (Language language : { Language::Chinese, Language::English }) {
        // defaultEntries takes no language argument, so the language has to be in force before the
        // call below; only the names depend on it, the widths are the same in both.
        LanguageScope scope(language);
        for (int category = 0; category < kCategoryCount; ++category) {
            const std::vector<Obstacle> entries = defaultEntries(category);
            const auto &expected = kDefaults[static_cast<std::size_t>(category)];
            // Fatal on purpose: the loop below uses the same index for both lists and would read
            // past the end of the shorter one.
            ASSERT_EQ(entries.size(), expected.size()) << "category " << category;
            for (std::size_t i = 0; i < entries.size(); ++i) {
                const char *name = language == Language::English ? expected[i].english : expected[i].chinese;
                EXPECT_EQ(entries[i].name, name) << "category " << category << " entry " << i;
                EXPECT_EQ(entries[i].lostWidth, expected[i].width) << "category " << category << " entry " << i;
                EXPECT_FALSE(entries[i].checked);
            }
        }
    }
    // A category just outside the range on either side gives an empty list instead of an invalid
    // access.
    EXPECT_TRUE(defaultEntries(-1).empty());
    EXPECT_TRUE(defaultEntries(kCategoryCount).empty());
}

TEST(ObstacleDefaults, NewCatalogue)
{
    const ObstacleCatalogue catalogue = defaultCatalogue();
    for (int category = 0; category < kCategoryCount; ++category) {
        EXPECT_EQ(catalogue.obstacles[category], defaultEntries(category));
        // The fresh text is "0.0". A total computed from a ticked entry of width 0.0 reads "0"
        // instead, as the toggle cases show.
        EXPECT_EQ(catalogue.categoryTotals[category], "0.0");
    }
    EXPECT_EQ(catalogue.lostWidth, "0.0");
    EXPECT_TRUE(catalogue.noObstacles);
}

// A page's total is its largest ticked width, not the sum: 0.76 and 1.22 ticked together give
// "1.22", and unticking the 1.22 brings back "0.76". The lost width takes the largest of the four
// totals, so 1.22 and 3.05 give 3.05, cut to "1.2".
TEST(ToggleObstacle, TotalsAndCappedLostWidth)
{
    const struct {
        const char *name;
        // Applied in order to one catalogue; an entry listed twice is ticked and then unticked.
        std::vector<std::pair<int, int>> clicks;
        // A page without ticks goes back to "0.0", while the lost width computed from four such
        // totals reads "0".
        std::array<std::string, kCategoryCount> totals;
        std::string lostWidth;
        bool noObstacles;
    } cases[] = {
        { "lamp post", { kLampPost }, { "0.76", "0.0", "0.0", "0.0" }, "0.76", false },
        { "lamp post and phone booth", { kLampPost, kPhoneBooth }, { "1.22", "0.0", "0.0", "0.0" }, "1.2", false },
        { "and the standpipe", { kLampPost, kPhoneBooth, kStandpipe }, { "1.22", "3.05", "0.0", "0.0" }, "1.2", false },
        { "phone booth unticked again", { kLampPost, kPhoneBooth, kPhoneBooth }, { "0.76", "0.0", "0.0", "0.0" },
            "0.76", false },
        { "last tick of a page removed", { kColumns, kLampPost, kLampPost }, { "0.0", "0.76", "0.0", "0.0" }, "0.76",
            false },
        { "a width of 0.0", { kVending }, { "0.0", "0", "0.0", "0.0" }, "0", false },
        { "all unticked again", { kLampPost, kLampPost }, { "0.0", "0.0", "0.0", "0.0" }, "0", true },
    };
    // Each case starts from a fresh catalogue, so no ticks carry over from the case before.
    for (const auto &c : cases) {
        ObstacleCatalogue catalogue = defaultCatalogue();
        for (const auto &entry : c.clicks)
            EXPECT_EQ(click(catalogue, entry).outcome, ToggleOutcome::Ok) << c.name;
        EXPECT_EQ(catalogue.categoryTotals, c.totals) << c.name;
        EXPECT_EQ(catalogue.lostWidth, c.lostWidth) << c.name;
        EXPECT_EQ(catalogue.noObstacles, c.noObstacles) << c.name;
    }
}

TEST(ToggleObstacle, LargestWidthOfAPageEvenAboveTheCap)
{
    ObstacleCatalogue catalogue = defaultCatalogue();
    // Wider than the cap and with two digits before the point; the cap applies to the estimated
    // width, not to what an entry may hold.
    catalogue.obstacles[0][3].lostWidth = "10.5";
    catalogue.obstacles[0][0].checked = true;
    catalogue.obstacles[0][3].checked = true;
    // Both ticks are set by hand, so one call without a flip is enough: it takes in the whole
    // page.
    EXPECT_EQ(toggleObstacle(catalogue, 0).outcome, ToggleOutcome::Ok);
    EXPECT_EQ(catalogue.categoryTotals[0], "10.5");
    EXPECT_EQ(catalogue.lostWidth, "1.2");
    // The widths of the entries are left as typed; capping changes only the derived lost width.
    EXPECT_EQ(catalogue.obstacles[0][0].lostWidth, "0.76");
    EXPECT_EQ(catalogue.obstacles[0][3].lostWidth, "10.5");
}

// A fault in a ticked entry stops the pass over the page at that entry. The entry is unticked and
// its width replaced by "0.0", while entries after it are left as they were.
TEST(ToggleObstacle, RejectsABadWidth)
{
    // The text is judged from left to right: "1.a.2" fails at the letter before its second point
    // is reached, and "1..a" fails at the second point before the letter. A lone "." has no fault
    // of that kind but is no number either, and is reported as BadCharacter.
    const struct {
        const char *width;
        ToggleOutcome outcome;
    } cases[] = {
        { "", ToggleOutcome::EmptyWidth },
        { "1a", ToggleOutcome::BadCharacter },
        { "a1", ToggleOutcome::BadCharacter },
        { "-1", ToggleOutcome::BadCharacter },
        { " 1", ToggleOutcome::BadCharacter },
        { "1,5", ToggleOutcome::BadCharacter },
        { "\xEF\xBC\x97", ToggleOutcome::BadCharacter }, // full-width seven
        { "1.a.2", ToggleOutcome::BadCharacter }, // the first fault found decides
        { ".", ToggleOutcome::BadCharacter },
        { "1.2.3", ToggleOutcome::SecondPoint },
        { "1..a", ToggleOutcome::SecondPoint },
    };
    for (const auto &c : cases) {
        ObstacleCatalogue catalogue = defaultCatalogue();
        // A valid tick on another page gives the lost width a known value, "0.76", before the bad
        // entry is met.
        ASSERT_EQ(click(catalogue, kColumns).outcome, ToggleOutcome::Ok);
        ASSERT_EQ(catalogue.lostWidth, "0.76");
        // Lamp post (0.76) stays valid ahead of the bad entry; the phone booth comes after it.
        catalogue.obstacles[0][0].checked = true;
        catalogue.obstacles[0][4].checked = true;
        // Entry 4 has a tick and a bad width, with a valid ticked entry on both sides of it, 0 and
        // 7.
        catalogue.obstacles[0][4].lostWidth = c.width;
        catalogue.obstacles[0][7].checked = true;

        const ToggleResult result = toggleObstacle(catalogue, 0);
        EXPECT_EQ(result.outcome, c.outcome) << '"' << c.width << '"';
        // The position within the page, counted from 0, so that the caller can point to the entry.
        EXPECT_EQ(result.entry, 4) << '"' << c.width << '"';
        EXPECT_FALSE(catalogue.obstacles[0][4].checked) << '"' << c.width << '"';
        EXPECT_EQ(catalogue.obstacles[0][4].lostWidth, "0.0") << '"' << c.width << '"';
        // The total holds what was reached before the bad entry; the estimated width is not redone.
        EXPECT_EQ(catalogue.categoryTotals[0], "0.76") << '"' << c.width << '"';
        EXPECT_EQ(catalogue.lostWidth, "0.76") << '"' << c.width << '"';
        // The phone booth keeps its tick although its 1.22 is not in the total, which shows that
        // the pass ended at entry 4. The next successful toggle of the page would count it.
        EXPECT_TRUE(catalogue.obstacles[0][7].checked) << '"' << c.width << '"';
    }
}

TEST(ToggleObstacle, PlaceholderWithoutWidthCannotBeTicked)
{
    ObstacleCatalogue catalogue = defaultCatalogue();
    const ToggleResult result = click(catalogue, kPlaceholder);
    EXPECT_EQ(result.outcome, ToggleOutcome::EmptyWidth);
    EXPECT_EQ(result.entry, 0);
    EXPECT_FALSE(catalogue.obstacles[3][0].checked);
    // The refusal also repairs the width, which is why the same click succeeds the second time.
    EXPECT_EQ(catalogue.obstacles[3][0].lostWidth, "0.0");
    EXPECT_TRUE(catalogue.noObstacles);
    // With its width now "0.0" the entry can be ticked.
    EXPECT_EQ(click(catalogue, kPlaceholder).outcome, ToggleOutcome::Ok);
    // Computed from a ticked width of "0.0", hence "0" and not the "0.0" of an untouched page.
    EXPECT_EQ(catalogue.categoryTotals[3], "0");
    // A tick on a zero width is still an obstacle.
    EXPECT_FALSE(catalogue.noObstacles);
}

TEST(NoObstacles, FollowsEveryCategory)
{
    ObstacleCatalogue catalogue = defaultCatalogue();
    click(catalogue, kLampPost);
    EXPECT_FALSE(catalogue.noObstacles);
    // Ticking and unticking on another page leaves the lamp post counted.
    click(catalogue, kColumns);
    // The second click on the columns unticks them and leaves category 1 empty, but the flag looks
    // at the ticks of the other categories too.
    click(catalogue, kColumns);
    EXPECT_FALSE(catalogue.noObstacles);
    EXPECT_EQ(catalogue.lostWidth, "0.76");
    click(catalogue, kLampPost);
    EXPECT_TRUE(catalogue.noObstacles);

    // A rejected entry that was the only tick leaves no obstacle.
    catalogue.obstacles[2][3].checked = true;
    catalogue.obstacles[2][3].lostWidth = "1.2.3";
    // The call unticks the faulty entry itself, so the flag has to be derived after that change.
    EXPECT_EQ(toggleObstacle(catalogue, 2).outcome, ToggleOutcome::SecondPoint);
    EXPECT_TRUE(catalogue.noObstacles);

    // A changed catalogue from elsewhere (a deleted or added entry) is derived on request.
    catalogue.obstacles[1].push_back({ true, "新增項目", "0.0" });
    // Set to the wrong value on purpose, so that the check below passes only if deriveNoObstacles
    // really works it out from the ticks.
    catalogue.noObstacles = true;
    deriveNoObstacles(catalogue);
    EXPECT_FALSE(catalogue.noObstacles);
    // Removes the one ticked entry, which turns the answer back.
    catalogue.obstacles[1].pop_back();
    deriveNoObstacles(catalogue);
    EXPECT_TRUE(catalogue.noObstacles);
}

TEST(RestoreCategory, ResetsOnePageAndRecomputesFromTheOthers)
{
    ObstacleCatalogue catalogue = defaultCatalogue();
    click(catalogue, kPhoneBooth);
    click(catalogue, kColumns);
    // A changed name, a changed width and an added entry: the three kinds of edit that restoring
    // the page has to undo, besides the tick.
    catalogue.obstacles[0][1].name = "renamed";
    catalogue.obstacles[0][2].lostWidth = "2.5";
    catalogue.obstacles[0].push_back({ false, "新增項目", "0.0" });
    ASSERT_EQ(catalogue.lostWidth, "1.2");

    // Page 0 loses its total of 1.22, and the lost width is worked out again from the totals that
    // remain, so it falls from "1.2" to the 0.76 of the columns.
    restoreCategory(catalogue, 0);
    EXPECT_EQ(catalogue.obstacles[0], defaultEntries(0));
    EXPECT_EQ(catalogue.categoryTotals[0], "0.0");
    EXPECT_EQ(catalogue.categoryTotals[1], "0.76");
    EXPECT_TRUE(catalogue.obstacles[1][5].checked);
    EXPECT_EQ(catalogue.lostWidth, "0.76");
    EXPECT_FALSE(catalogue.noObstacles);

    restoreCategory(catalogue, 1);
    // Recomputed from totals that are now zero, hence "0"; restoreAll gives "0.0" instead.
    EXPECT_EQ(catalogue.lostWidth, "0");
    EXPECT_TRUE(catalogue.noObstacles);
}

TEST(RestoreAll, EveryPageToItsDefaults)
{
    ObstacleCatalogue catalogue = defaultCatalogue();
    click(catalogue, kPhoneBooth);
    click(catalogue, kStandpipe);
    catalogue.obstacles[3][0] = { true, "my kiosk", "0.5" };
    // An emptied page has to be filled again, not just have its ticks removed.
    catalogue.obstacles[2].clear();

    restoreAll(catalogue);
    // Compares the whole catalogue, including totals, lost width and flag, so the texts have to be
    // the fresh "0.0" and not a computed "0".
    EXPECT_EQ(catalogue, defaultCatalogue());
}

// Unlike restoreAll, clearAll keeps what the user typed and resets only ticks, totals, lost width
// and flag.
TEST(ClearAll, UnticksButKeepsNamesAndWidths)
{
    ObstacleCatalogue catalogue = defaultCatalogue();
    catalogue.obstacles[3][0] = { false, "my kiosk", "0.5" };
    click(catalogue, kPhoneBooth);
    click(catalogue, kStandpipe);
    // The same place as kPlaceholder, but the entry now has a width of 0.5, so the tick is
    // accepted.
    click(catalogue, { 3, 0 });
    ASSERT_FALSE(catalogue.noObstacles);

    clearAll(catalogue);
    for (int category = 0; category < kCategoryCount; ++category) {
        for (const Obstacle &entry : catalogue.obstacles[category])
            EXPECT_FALSE(entry.checked);
        EXPECT_EQ(catalogue.categoryTotals[category], "0.0");
    }
    EXPECT_EQ(catalogue.obstacles[3][0].name, "my kiosk");
    EXPECT_EQ(catalogue.obstacles[3][0].lostWidth, "0.5");
    EXPECT_EQ(catalogue.obstacles[1][8].lostWidth, "3.05");
    // The reset text, as in a new catalogue, not the "0" that unticking the last entry by toggles
    // leaves behind.
    EXPECT_EQ(catalogue.lostWidth, "0.0");
    EXPECT_TRUE(catalogue.noObstacles);
}

// The result has at most four significant digits: 1.1234 becomes "1.123", and 1.19999, though
// below the cap, is written "1.2". A total that is not a number is passed over, so "damaged" and
// "" still leave 0.5 as the largest.
TEST(AggregateLostWidth, LargestTotalCappedAtOnePointTwo)
{
    const struct {
        std::array<std::string, kCategoryCount> totals;
        const char *lostWidth;
    } cases[] = {
        { { "0.76", "0.0", "0.0", "0.0" }, "0.76" },
        { { "0.0", "0.61", "0.94", "0.0" }, "0.94" },
        { { "1.19", "0.0", "0.0", "0.0" }, "1.19" },
        { { "1.2", "0.0", "0.0", "0.0" }, "1.2" },
        { { "0.0", "0.0", "0.0", "1.22" }, "1.2" },
        { { "0.0", "3.05", "10.5", "0.0" }, "1.2" },
        { { "1.19999", "0.0", "0.0", "0.0" }, "1.2" },
        { { "1.1234", "0.0", "0.0", "0.0" }, "1.123" },
        { { "0.0", "0.0", "0.0", "0.0" }, "0" },
        { { "damaged", "0.5", "", "0.0" }, "0.5" },
    };
    for (const auto &c : cases) {
        ObstacleCatalogue catalogue = defaultCatalogue();
        // The totals are set directly with nothing ticked, since aggregateLostWidth works from
        // these texts and not from the entries.
        catalogue.categoryTotals = c.totals;
        aggregateLostWidth(catalogue);
        EXPECT_EQ(catalogue.lostWidth, c.lostWidth) << c.totals[0] << " " << c.totals[1] << " " << c.totals[2];
    }
}

} // namespace
// One rule for a lost width, whether typed into its field or given as an obstacle's width.
TEST(Obstacles, ALostWidthFitsBelowTheFacilityWidthOrBelowTenMetresInAPlan)
{
    // Without planning, a lost width fits from 0 up to but not including the facility width; in
    // planning the upper limit is 10, also excluded. An empty width stands for a facility width
    // that could not be read, which only matters outside planning.
    struct Case {
        long double lost;
        bool planning;
        std::optional<long double> width;
        bool fits;
    };
    const Case cases[] = {
        { 0, false, 1.5L, true },
        { 1.49L, false, 1.5L, true },
        { 1.5L, false, 1.5L, false }, // as wide as the facility leaves it no width
        { 2, false, 1.5L, false },
        { -0.1L, false, 1.5L, false },
        { 0.5L, false, std::nullopt, false }, // no facility width that is a number
        { 9.99L, true, std::nullopt, true },
        { 10, true, std::nullopt, false },
        { 10, true, 15.0L, false }, // a plan's limit is its own, whatever the width
        { -1, true, std::nullopt, false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(lostWidthFits(c.lost, c.planning, c.width), c.fits)
            << double(c.lost) << (c.planning ? " planning" : " operational");
}

} // namespace ped
