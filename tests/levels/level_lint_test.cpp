// The level linter: each check fires on its own small fixture (tests/levels/lint/), a clean level
// gives no finding, every shipped level is clean, and the key table follows the game's code.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "KeyTable.h"
#include "LevelLint.h"
#include "LevelSource.h"
#include "WorldFrames.h"

namespace {

namespace fs = std::filesystem;

const std::string kFixtures = std::string(TA2_SOURCE_DIR) + "/tests/levels/lint/";
const std::string kLevelDir = std::string(TA2_SOURCE_DIR) + "/assets/levels/";
// Unlike the two folders above, this one has no closing slash, so code that appends to it adds its
// own, as the packed level's path further down does.
const std::string kAssetDir = std::string(TA2_BINARY_DIR) + "/assets";

// Builds the context a lint run needs for one world: its number and the picture frames read from
// the built assets. The check is an EXPECT because gtest's ASSERT macros cannot be used in a
// function that returns a value. When the frames cannot be read, the test is marked failed and the
// context still goes back, with framesKnown false.
levellint::LintContext WorldContext(int world) {
    levellint::LintContext context;
    context.world = world;
    std::string error;
    context.framesKnown = levellint::WorldFrames(kAssetDir, world, context.frames, error);
    EXPECT_TRUE(context.framesKnown) << error;
    return context;
}

// Reads a level with the reader its extension calls for and lints it in the context of the given
// world. A failed read marks the test as failed but does not stop it, so whatever items were read
// by then are still linted.
std::vector<levellint::Finding> LintFile(const std::string& path, int world) {
    std::vector<levelpacker::Item> items;
    std::string error;
    bool read = false;
    // The size test must come first: with a shorter path the subtraction would wrap round and
    // compare would throw std::out_of_range. For "a.xml" the size is 5 and the last four
    // characters are compared from index 1. Any other extension goes to the parser of level
    // sources.
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".xml") == 0) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        read = levellint::ReadLevelXml(text.str(), path, items, error);
    } else {
        read = levelpacker::ParseLevelFile(path, items, error);
    }
    EXPECT_TRUE(read) << error;
    return levellint::Lint(items, WorldContext(world));
}

// One formatted finding on each line, and an empty string when there is none. The clean fixture's
// test relies on that, as it compares the result with "".
std::string All(const std::vector<levellint::Finding>& findings) {
    std::string text;
    for (const levellint::Finding& f : findings) text += levellint::Format(f) + "\n";
    return text;
}

// One expected finding. Item, line and severity have to match exactly, while the message is
// matched by a part of it, so its wording may change around that part.
struct Check {
    const char* name;     // the test's name
    const char* fixture;  // in tests/levels/lint/
    bool error;           // an error, or a warning
    const char* item;     // the item named, and the line it is on
    int line;
    const char* what;  // part of the message
};

// Each row becomes a test of its own. The names must be unique and made of letters, digits or
// underscores, because gtest uses them as parameter names and refuses others. The fixtures are all
// linted as levels of world 1, so a picture in a new one has to come from the sheets of that
// world.
const Check kChecks[] = {
    {"UnknownItemType", "unknown_type.level", true, "Box_1", 2,
     "unknown ItemType \"Bubbel\" (nearest known: \"Bubble\")"},
    {"UnknownKeyWithNearest", "unknown_key.level", false, "Box_1", 2,
     "unknown key \"ItemDensty\" for a GameItem (nearest known key: \"ItemDensity\")"},
    {"NotANumber", "not_a_number.level", true, "Box_1", 2, "\"width\" is \"forty\", not a number"},
    {"NotFinite", "not_finite.level", true, "Box_1", 2, "\"ItemDensity\" is \"inf\", not a finite number"},
    {"DuplicateName", "duplicate_name.xml", true, "Apple_1", 22, "the name is already used at"},
    {"PictureNotInWorldSheets", "wrong_sheet_picture.level", true, "Girder_1", 3,
     "no frame of the sheets world 1 loads"},
    {"PolygonTooFewVertices", "polygon_too_few.level", true, "Wedge_1", 2, "fewer than 3 vertices"},
    {"PolygonCollinear", "polygon_collinear.level", true, "Wedge_1", 2, "collinear"},
    {"PolygonConcave", "polygon_concave.level", true, "Wedge_1", 2, "concave"},
    {"PolygonSelfCrossing", "polygon_self_crossing.level", true, "Bow_1", 2, "crosses itself"},
    {"ChainMoreVerticesThanAPolygonOnADynamicBody", "chain_hollow_dynamic.level", false, "Rock_1", 3,
     "more than a polygon holds (8)"},
    {"ChainSelfCrossing", "chain_self_crossing.level", true, "Hill_1", 2, "crosses itself"},
    {"ChainWindingFacesInward", "chain_clockwise.level", true, "Hill_1", 3, "runs clockwise"},
    {"JointNamesMissingItem", "joint_missing_item.level", true, "Hinge_1", 3,
     "\"B\" names \"Bxo_2\", which is not an item"},
    {"RopeChainWithAGap", "rope_chain_broken.level", true, "Rope_1", 3, "lacks Rope_2"},
    {"RopeChainEndNotHeld", "rope_end_unheld.level", true, "Rope_1", 3, "1 rope segment ends are held"},
    {"RopeNodeWithoutPartner", "rope_node_unpaired.level", true, "RopeNode_3", 4, "odd count of rope nodes"},
    {"MirrorTargetMissing", "mirror_target_missing.level", true, "MirrorDock_1", 2,
     "\"ItemTransportTarget\" names \"MirrorDock_2\""},
    {"ActionTargetMissing", "action_target_missing.level", true, "SwitchDock_1", 2,
     "names \"Wal_2\", which is not an item"},
    {"ActionUnknown", "action_unknown.level", true, "ButtonDock_1", 2,
     "unknown \"ItemAction\" \"Destory\" (nearest: \"Destroy\")"},
    {"ContainedItemMissing", "contained_missing.level", true, "Bubble_1", 2,
     "\"ContainedItemName\" names \"Star_9\""},
    {"NoCannonDock", "no_cannon_dock.level", true, "(level)", 1, "no cannon dock"},
    {"NoApple", "no_apple.level", true, "(level)", 1, "no apple"},
    {"NoThreeStarCount", "no_three_star_count.level", true, "LevelConfig", 1, "no \"3StarRagdolls\""},
    {"FarOutsideTheOverview", "far_outside.level", false, "Plank_1", 2, "points outside the overview area"},
    {"VertexNotAWholeNumber", "vertex_not_whole.level", true, "Wedge_1", 2,
     "holds \"4x0\", not a whole number"},
    {"VertexOddCount", "vertex_odd_count.level", false, "Wedge_1", 2, "odd count of numbers"},
    {"FractionWhereTheGameReadsAWholeNumber", "fraction_whole_number.level", false, "Box_1", 2,
     "reads it as the whole number 40"},
    {"BooleanNotTrueOrFalse", "boolean_not_true_false.level", false, "Box_1", 2,
     "\"ItemFixedRotation\" is \"yes\""},
    {"PolygonRepeatedVertex", "polygon_repeated_vertex.level", true, "Wedge_1", 3,
     "closer than the linear slop"},
    {"ChainRepeatedVertex", "chain_repeated_vertex.level", true, "Hill_1", 3,
     "two neighbouring vertices closer than the linear slop"},
    {"JointWithoutAnEnd", "joint_without_end.level", true, "Hinge_1", 3, "the joint has no \"B\""},
    {"JointWithItself", "joint_with_itself.level", true, "Hinge_1", 3, "joins an item with itself"},
    {"RopeSegmentInNoChain", "rope_segment_loose.level", true, "Rope_7", 5, "belongs to no chain"},
    {"MirrorToItself", "mirror_to_itself.level", false, "MirrorDock_1", 2, "sends items to itself"},
    {"ActionWithoutTarget", "action_without_target.level", true, "SwitchDock_1", 2,
     "an action without \"ItemActionTarget\""},
    {"ContainedItemUnnamed", "contained_unnamed.level", true, "Bubble_1", 2, "no \"ContainedItemName\""},
    {"ContainedItemIgnored", "contained_ignored.level", false, "Bubble_1", 3,
     "\"ContainedItemName\" is ignored"},
    {"NoLevelConfig", "no_level_config.level", true, "LevelConfig", 1, "no \"LevelConfig\""},
    {"ThreeStarCountZero", "three_star_count_zero.level", true, "LevelConfig", 1, "must be at least 1"},
    {"NoOverview", "no_overview.level", false, "(level)", 1, "no \"OverviewBackground\""},
};

// gtest finds this by argument-dependent lookup and names the fixture in its output. Without it, a
// failing parameter would be shown as the raw bytes of the struct.
void PrintTo(const Check& check, std::ostream* out) {
    *out << check.fixture;
}

class LevelLintCheckTest : public ::testing::TestWithParam<Check> {};

// Checks both directions: the expected finding is there, and no finding names another item.
// Further findings on the same item are accepted, since one fault may set off more than one check.
TEST_P(LevelLintCheckTest, FiresOnItsFixture) {
    const Check& check = GetParam();
    const std::string path = kFixtures + check.fixture;
    const std::vector<levellint::Finding> findings = LintFile(path, 1);
    // The start of the formatted line, up to its message. For the first row that is the fixture's
    // path followed by ":2: Box_1: error: ".
    const std::string expected = path + ":" + std::to_string(check.line) + ": " + check.item + ": " +
                                 (check.error ? "error: " : "warning: ");
    const bool found = std::any_of(findings.begin(), findings.end(), [&](const levellint::Finding& f) {
        const std::string line = levellint::Format(f);
        // The prefix is compared at position 0, so path, line, item and severity must stand at the
        // front and in that order. The message part may be found anywhere in the line.
        return line.compare(0, expected.size(), expected) == 0 && line.find(check.what) != std::string::npos;
    });
    EXPECT_TRUE(found) << "expected " << expected << "..." << check.what << "\ngot:\n" << All(findings);
    // Only the fault the fixture was made for: the rest of it is clean.
    for (const levellint::Finding& f : findings) EXPECT_EQ(f.item, check.item) << levellint::Format(f);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, LevelLintCheckTest, ::testing::ValuesIn(kChecks),
                         [](const ::testing::TestParamInfo<Check>& info) {
                             return std::string(info.param.name);
                         });

TEST(LevelLintTest, TheFixturesCommonPartIsClean) {
    // Comparing the text instead of testing for an empty list makes a failure print the findings
    // themselves.
    EXPECT_EQ(All(LintFile(kFixtures + "clean.level", 1)), "");
}

TEST(LevelLintTest, ErrorsComeBeforeWarnings) {
    std::vector<levelpacker::Item> items;
    std::string error;
    ASSERT_TRUE(
        levelpacker::ParseLevelSource("Far_1 x=9000 y=0\nOverview OverviewBackground x=0 y=0 width=10 "
                                      "height=10\nBox_1 Bubbel\n",
                                      items, error));
    const std::vector<levellint::Finding> findings = levellint::Lint(items, levellint::LintContext());
    ASSERT_GE(findings.size(), 2u);
    // Splits the list at its first warning. From there to the end no error may follow.
    const auto firstWarning =
        std::find_if(findings.begin(), findings.end(), [](const levellint::Finding& f) { return !f.error; });
    EXPECT_TRUE(std::none_of(firstWarning, findings.end(), [](const levellint::Finding& f) {
        return f.error;
    })) << All(findings);
}

// The key table comes from the code: the scan finds the keys the item base reads, the factory's
// table, and the level configuration reads nothing the linter would call unknown.
TEST(LevelLintTest, KeyTableIsScannedFromTheGamesCode) {
    // With an empty type the class is worked out from the item's name, so these are the keys of a
    // plain item.
    const std::set<std::string> box = levellint::KnownKeys("", "Box_1");
    for (const char* key :
         {"ItemDensity", "ItemFriction", "ItemVertice", "ItemAutoReset", "x", "ItemResource"})
        EXPECT_TRUE(box.count(key)) << key;
    const std::set<std::string> dock = levellint::KnownKeys("WheelCannonDock", "WheelCannonDock_1");
    EXPECT_TRUE(dock.count("ItemHasRecoil"));
    // The two ways to a class: without a type, the part of the name before the number decides, so
    // "Stone_3" gives Stone. With a type, the type wins and the name "X_1" plays no part.
    EXPECT_EQ(levellint::ClassFor("", "Stone_3"), "Stone");
    EXPECT_EQ(levellint::ClassFor("FireWheelCannonDock", "X_1"), "FireWheelCannonDock");
    EXPECT_TRUE(levellint::IsNumberKey("ItemAutoResetInterval"));
    EXPECT_TRUE(levellint::IsBooleanKey("ItemFixedRotation"));
    const std::set<std::string> config = levellint::KnownKeys("", "LevelConfig");
    const std::set<std::string> overview = levellint::KnownKeys("OverviewBackground", "Overview");
    // GameLayer reads keys of several kinds of entry, so each key scanned from it may belong to
    // the configuration, the overview or a plain item. A key in none of the three sets would be
    // one the linter reports as unknown although the game reads it.
    for (const levellint::ClassKeys& c : levellint::ScannedClasses()) {
        if (c.name != "GameLayer") continue;
        for (const std::string& key : c.keys)
            EXPECT_TRUE(config.count(key) || overview.count(key) || box.count(key)) << key;
    }
}

// The status stays -1 when the command could not be started or did not end by a normal exit, which
// keeps it apart from the exit codes 0, 1 and 2 the tests expect.
struct LintRun {
    int status = -1;
    std::string out;
};

// Runs the linter's executable through the shell and collects what it prints. The shell splits the
// arguments, so callers put quotes around each path. Error output is merged into the same text,
// which lets a test search both at once.
LintRun Lint(const std::string& arguments) {
    LintRun run;
    FILE* pipe = popen((std::string("\"") + TA2_LINT_EXE + "\" " + arguments + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    // A line longer than the buffer arrives in several pieces, and appending them joins it again.
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
    // Called after the output has been read to its end, so the command is never cut off while
    // writing. The result is a wait status and not the exit code: an exit with 1 has to be taken
    // out with WEXITSTATUS, and that is valid just when WIFEXITED holds.
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The command: a source the packer refuses is an error at its line, findings are errors (exit 1) or
// warnings only (exit 0), a file that cannot be read exits 2, and a packed level is read too.
TEST(LevelLintTest, CommandReportsAtLinesAndExitsByTheWorstFinding) {
    const LintRun broken = Lint("\"" + kFixtures + "source_error.level\"");
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.out.find(kFixtures + "source_error.level:2: (source): error: \"y\" is not key=value"),
              std::string::npos)
        << broken.out;
    // Two files in one run: the one with a warning gets its summary line, while the clean one is
    // not mentioned at all under --quiet. The warning leaves the exit code at 0.
    const LintRun warned =
        Lint("--quiet \"" + kFixtures + "far_outside.level\" \"" + kFixtures + "clean.level\"");
    EXPECT_EQ(warned.status, 0) << warned.out;
    EXPECT_NE(warned.out.find("far_outside.level: 0 errors, 1 warning"), std::string::npos) << warned.out;
    EXPECT_EQ(warned.out.find("clean.level"), std::string::npos) << warned.out;
    const LintRun erred = Lint("\"" + kFixtures + "no_apple.level\"");
    EXPECT_EQ(erred.status, 1) << erred.out;
    EXPECT_EQ(Lint("\"" + kFixtures + "no_such.level\"").status, 2);
    // The packed file the game loads reads as well as its source.
    const LintRun packed = Lint("\"" + kAssetDir + "/GameData/1/1-1.data\"");
    EXPECT_EQ(packed.status, 0) << packed.out;
    // Just the count of errors is fixed here, so a warning in this level would not break the test.
    EXPECT_NE(packed.out.find("1-1.data: 0 errors"), std::string::npos) << packed.out;
}

// Collects the names the tests below are made from, such as "4-12" for 4-12.level. The pattern has
// to match the whole file name, which leaves out the .replay files in the same folder. A new level
// gets its test without a change here.
std::vector<std::string> ShippedLevels() {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(kLevelDir))
        if (std::regex_match(entry.path().filename().string(), std::regex("[0-9]+-[0-9]+\\.level")))
            names.push_back(entry.path().stem().string());
    // The order in which a directory is listed is unspecified, so sorting keeps the order of the
    // tests stable. It is the order of text: 1-10 comes before 1-2.
    std::sort(names.begin(), names.end());
    return names;
}

class ShippedLevelLintTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedLevelLintTest, HasNoError) {
    const std::string path = kLevelDir + GetParam() + ".level";
    // The world is taken from the file's path, so that a level's pictures are looked up in the
    // sheets of its own world. Warnings are let through; an error fails the test.
    const std::vector<levellint::Finding> findings = LintFile(path, levellint::WorldOfFile(path));
    for (const levellint::Finding& f : findings) EXPECT_FALSE(f.error) << levellint::Format(f);
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedLevelLintTest, ::testing::ValuesIn(ShippedLevels()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = "Level" + info.param;
                             // A dash is not allowed in a gtest parameter name. Replacing it keeps
                             // the two numbers apart, where dropping it would give 1-11 and 11-1
                             // the same name, Level111.
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
