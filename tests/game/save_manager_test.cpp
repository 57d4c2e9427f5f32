// Saved progress: keys, defaults, the start-up gate on writes, level ordering and durability.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "GameStatus.h"
#include "SaveManager.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefaults.h"

namespace fs = std::filesystem;

namespace {

// Runs SaveManager and GameStatusInit against a real save file in a temporary directory, which
// each test gets fresh and loses at the end. Values go in through SaveManager, or straight into
// UserDefaults when a test has to get past the start-up gate, and restart() drops what is in
// memory so that the next read comes from disk. The gate is GameStatus::s_IsLoadingFinished: the
// base fixture opens it, while GameStatusInitTest closes it again and lets GameStatusInit open it.
// Both fixtures put back the globals they change, because those outlive a single test.
class SaveManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/ta2-save-XXXXXX";
        // mkdtemp writes the generated name over the X's, so pattern has to be a writable array
        // and not a pointer to a literal.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        engine::FileUtils::getInstance()->setWritablePath(m_dir.string());
        // Dropped only after the path has moved, so the next getInstance() loads from the new
        // directory and not from values an earlier test left in memory.
        engine::UserDefaults::resetInstance();
        m_savedSink =
            engine::setLogSink([this](engine::LogLevel, const std::string& l) { m_log.push_back(l); });
        m_savedLoaded = GameStatus::s_IsLoadingFinished;
        // SaveManager drops writes while this is false, so tests that save something need it set
        // first.
        GameStatus::s_IsLoadingFinished = true;
    }

    void TearDown() override {
        GameStatus::s_IsLoadingFinished = m_savedLoaded;
        // The sink installed in SetUp captures this, so it must be gone before the fixture is
        // destroyed.
        engine::setLogSink(m_savedSink);
        engine::UserDefaults::resetInstance();
        engine::FileUtils::getInstance()->setWritablePath("");
        fs::remove_all(m_dir);
    }

    // What a new process would read: the loaded values are dropped and the file is read again.
    static void restart() { engine::UserDefaults::resetInstance(); }

    fs::path m_dir;
    engine::LogSink m_savedSink;
    std::vector<std::string> m_log;
    bool m_savedLoaded = false;
};

// The expected keys are spelled out as literals because they are the names inside existing save
// files: a renamed key would make stored progress read as its default. Keys for a level put the
// world first and the level second, so world 3, level 12 ends in "_3_12".
TEST(SaveKeys, Names) {
    EXPECT_EQ(SaveKeyConst::COINS, "Coins");
    EXPECT_EQ(SaveKeyConst::BIG_LEVEL_UNLOCKED_PREFIX, "BigLevelUnlocked_");
    EXPECT_EQ(SaveKeyConst::BIG_LEVEL_PASSED_LEVELS_PREFIX, "BigLevelPassedLevels_");
    EXPECT_EQ(SaveKeyConst::LEVEL_PASSED_STARS_PREFIX, "LevelPassedStars_");
    EXPECT_EQ(SaveKeyConst::LEVEL_PASSED_RAGDOLLS_PREFIX, "LevelPassedRagdolls_");
    EXPECT_EQ(SaveKeyConst::IS_SHOW_GAMEITEM_PANEL, "IsShowGameItemPanel");
    EXPECT_EQ(SaveKeyConst::HAS_GAVE_GAMEITEM, "HasGaveGameItem");
    EXPECT_EQ(SaveKeyConst::IS_SOUND_ENABLED, "IsSoundEnabled");
    EXPECT_EQ(SaveKeyConst::BLACKHOLE_RAGDOLL_AMOUNT, "BlackHoleRagdollAmount");
    EXPECT_EQ(SaveKeyConst::PENETRATE_RAGDOLL_AMOUNT, "PenetrateRagdollAmount");
    EXPECT_EQ(SaveKeyConst::ATTRACTION_APPLE_AMOUNT, "AttractionAppleAmount");
    EXPECT_EQ(SaveManager::BigLevelUnlockedKey(3), "BigLevelUnlocked_3");
    EXPECT_EQ(SaveManager::BigLevelPassedLevelsKey(10), "BigLevelPassedLevels_10");
    EXPECT_EQ(SaveManager::LevelStarsKey(3, 12), "LevelPassedStars_3_12");
    EXPECT_EQ(SaveManager::LevelRagdollsKey(3, 12), "LevelPassedRagdolls_3_12");
}

// Two defaults are not zero or false: sound is on and world 1 is open. The loops cover worlds 1 to
// 10 with 15 levels each.
TEST_F(SaveManagerTest, FreshInstallReadsTheDefaults) {
    EXPECT_EQ(SaveManager::getCoinsNum(), 0);
    EXPECT_EQ(SaveManager::getBlackHoleRagdollAmount(), 0);
    EXPECT_EQ(SaveManager::getPenetrateRagdollAmount(), 0);
    EXPECT_EQ(SaveManager::getAttractionAppleAmount(), 0);
    EXPECT_TRUE(SaveManager::isSoundEnabled());
    EXPECT_FALSE(SaveManager::isHaveGaveGameItem());
    EXPECT_FALSE(SaveManager::isShowGameItemPanel());
    EXPECT_TRUE(SaveManager::isBigLevelPassedUnlocked(1));
    for (int w = 2; w <= 10; ++w) EXPECT_FALSE(SaveManager::isBigLevelPassedUnlocked(w)) << w;
    for (int w = 1; w <= 10; ++w) {
        EXPECT_EQ(SaveManager::getBigLevelPassedLevels(w), 0);
        for (int l = 1; l <= 15; ++l) {
            EXPECT_FALSE(SaveManager::isLevelPassed(w, l));
            EXPECT_EQ(SaveManager::getLevelStars(w, l), 0);
            EXPECT_EQ(SaveManager::getLevelUsedRagdolls(w, l), 0);
        }
    }
    EXPECT_FALSE(fs::exists(engine::UserDefaults::filePath()));  // reading writes nothing
}

// Stores false for world 1 directly, and the answer is still true, so the result for that world
// does not depend on the stored value.
TEST_F(SaveManagerTest, WorldOneIsOpenWithoutReading) {
    engine::UserDefaults::getInstance()->setBoolForKey("BigLevelUnlocked_1", false);
    EXPECT_TRUE(SaveManager::isBigLevelPassedUnlocked(1));
}

// Pairs one SaveManager write with a check that reads it back. Each check must be false on a fresh
// install and true after its write, since one test expects the first and another the second. That
// is why the sound case writes false: its default is already true.
struct WriteCase {
    const char* name;
    std::function<void()> write;
    std::function<bool()> isWritten;
};

std::vector<WriteCase> writeCases() {
    return {
        {"coins", [] { SaveManager::saveCoinsNum(275); }, [] { return SaveManager::getCoinsNum() == 275; }},
        {"unlock", [] { SaveManager::setBigLevelPassedUnlocked(4, true); },
         [] { return SaveManager::isBigLevelPassedUnlocked(4); }},
        {"level", [] { SaveManager::setLevelPassed(3, 12, 2, 5); },
         [] {
             // One setLevelPassed call stores three values: the stars, the ragdolls used and the
             // highest passed level of the world. All three have to be there.
             return SaveManager::getLevelStars(3, 12) == 2 && SaveManager::getLevelUsedRagdolls(3, 12) == 5 &&
                    SaveManager::getBigLevelPassedLevels(3) == 12;
         }},
        {"panel", [] { SaveManager::setShowGameItemPanel(true); },
         [] { return SaveManager::isShowGameItemPanel(); }},
        {"gift", [] { SaveManager::setHaveGameGameItem(true); },
         [] { return SaveManager::isHaveGaveGameItem(); }},
        {"sound", [] { SaveManager::setSoundEnabled(false); }, [] { return !SaveManager::isSoundEnabled(); }},
        {"black holes", [] { SaveManager::setBlackHoleRagdollAmount(3); },
         [] { return SaveManager::getBlackHoleRagdollAmount() == 3; }},
        {"penetrates", [] { SaveManager::setPenetrateRagdollAmount(4); },
         [] { return SaveManager::getPenetrateRagdollAmount() == 4; }},
        {"attractions", [] { SaveManager::setAttractionAppleAmount(6); },
         [] { return SaveManager::getAttractionAppleAmount() == 6; }},
    };
}

// No flush() comes between the write and the restart, so a case passes only if the setter itself
// brought the value to the file. The cases share one file but use different keys, so they do not
// disturb each other.
TEST_F(SaveManagerTest, EveryWriteIsOnDiskAtOnce) {
    for (const WriteCase& c : writeCases()) {
        c.write();
        restart();
        EXPECT_TRUE(c.isWritten()) << c.name;
    }
}

// With the gate closed a write must leave no trace in three places: in memory right after the
// call, in the file after a flush, and in what a restarted process reads.
TEST_F(SaveManagerTest, WritesBeforeTheStartUpLoadAreLost) {
    GameStatus::s_IsLoadingFinished = false;
    for (const WriteCase& c : writeCases()) {
        c.write();
        EXPECT_FALSE(c.isWritten()) << c.name;
    }
    // Would bring out a value that had been held back for later instead of dropped.
    SaveManager::flush();
    EXPECT_FALSE(fs::exists(engine::UserDefaults::filePath()));
    restart();
    for (const WriteCase& c : writeCases()) EXPECT_FALSE(c.isWritten()) << c.name;
}

// Each world stores only its highest passed level, and a level counts as passed when it is not
// above that. After passing 7 and then 5 the mark stays at 7, so level 4 is passed and level 8 is
// not. Stars and ragdolls are stored per level and take whatever the latest call gives.
TEST_F(SaveManagerTest, PassedLevelsCountInOrder) {
    SaveManager::setLevelPassed(2, 7, 3, 1);
    SaveManager::setLevelPassed(2, 5, 1, 9);
    EXPECT_EQ(SaveManager::getBigLevelPassedLevels(2), 7);
    EXPECT_EQ(SaveManager::getLevelStars(2, 5), 1);
    EXPECT_EQ(SaveManager::getLevelUsedRagdolls(2, 5), 9);
    EXPECT_TRUE(SaveManager::isLevelPassed(2, 4));  // never played, yet before the highest pass
    EXPECT_TRUE(SaveManager::isLevelPassed(2, 7));
    EXPECT_FALSE(SaveManager::isLevelPassed(2, 8));
    // The mark belongs to world 2 alone, so world 3 is still untouched.
    EXPECT_FALSE(SaveManager::isLevelPassed(3, 1));

    // A worse result is still recorded: the caller decides what is better.
    SaveManager::setLevelPassed(2, 7, 1, 6);
    EXPECT_EQ(SaveManager::getLevelStars(2, 7), 1);
    EXPECT_EQ(SaveManager::getLevelUsedRagdolls(2, 7), 6);
    restart();
    EXPECT_EQ(SaveManager::getBigLevelPassedLevels(2), 7);
    EXPECT_EQ(SaveManager::getLevelStars(2, 7), 1);
}

// Adds saving and restoring of the GameStatus counters, which GameStatusInit overwrites, and
// starts each test as a process that has not loaded its progress yet.
class GameStatusInitTest : public SaveManagerTest {
protected:
    void SetUp() override {
        // Has to run first: it remembers the loading flag and sets it to true, and the last line
        // of this method then closes the gate again.
        SaveManagerTest::SetUp();
        // Filled by position, so the order must match the fields of Saved: four integers, then
        // three flags. Two swapped values of the same type would still compile.
        m_saved = {GameStatus::s_CoinNum,
                   GameStatus::s_BlackHoleRagdollNum,
                   GameStatus::s_PenetrateRagdollNum,
                   GameStatus::s_AttractionAppleNum,
                   GameStatus::s_PlaySound,
                   GameStatus::s_IsShowGameItem,
                   GameStatus::s_HasGaveGameItem};
        GameStatus::s_IsLoadingFinished = false;
    }
    void TearDown() override {
        GameStatus::s_CoinNum = m_saved.coins;
        GameStatus::s_BlackHoleRagdollNum = m_saved.blackHoles;
        GameStatus::s_PenetrateRagdollNum = m_saved.penetrates;
        GameStatus::s_AttractionAppleNum = m_saved.attractions;
        GameStatus::s_PlaySound = m_saved.sound;
        GameStatus::s_IsShowGameItem = m_saved.panel;
        GameStatus::s_HasGaveGameItem = m_saved.gift;
        SaveManagerTest::TearDown();
    }
    struct Saved {
        int coins, blackHoles, penetrates, attractions;
        bool sound, panel, gift;
    } m_saved{};
};

// The values go straight into the store because SaveManager would drop them while the gate is
// closed. Each differs from its default, so a counter that was not loaded shows up.
TEST_F(GameStatusInitTest, LoadsTheCountersOnce) {
    engine::UserDefaults* store = engine::UserDefaults::getInstance();
    store->setIntegerForKey("Coins", 480);
    store->setIntegerForKey("BlackHoleRagdollAmount", 1);
    store->setIntegerForKey("PenetrateRagdollAmount", 2);
    store->setIntegerForKey("AttractionAppleAmount", 3);
    store->setBoolForKey("IsSoundEnabled", false);
    store->setBoolForKey("IsShowGameItemPanel", true);
    store->setBoolForKey("HasGaveGameItem", true);

    GameStatus::GameStatusInit();
    EXPECT_TRUE(GameStatus::s_IsLoadingFinished);
    EXPECT_EQ(GameStatus::s_CoinNum, 480);
    EXPECT_EQ(GameStatus::s_BlackHoleRagdollNum, 1);
    EXPECT_EQ(GameStatus::s_PenetrateRagdollNum, 2);
    EXPECT_EQ(GameStatus::s_AttractionAppleNum, 3);
    EXPECT_FALSE(GameStatus::s_PlaySound);
    EXPECT_TRUE(GameStatus::s_IsShowGameItem);
    EXPECT_TRUE(GameStatus::s_HasGaveGameItem);

    // Loading is finished by now, so a second call must not replace the running count of 480 with
    // the stored 1.
    store->setIntegerForKey("Coins", 1);
    GameStatus::GameStatusInit();
    EXPECT_EQ(GameStatus::s_CoinNum, 480);
}

// The file breaks off inside the value of Coins. Loading must fall back to the defaults, keep the
// damaged bytes under another name, and leave a store that can be written again.
TEST_F(GameStatusInitTest, DamagedFileStartsFromDefaultsIsKeptAsideAndLaterWritesLast) {
    const std::string path = engine::UserDefaults::filePath();
    const std::string damaged = "<?xml version=\"1.0\"?><plist><dict><key>Coins</key><integer>9";
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the restart.
    std::ofstream(path, std::ios::binary) << damaged;
    restart();

    GameStatus::GameStatusInit();
    // Zero and not 9: nothing is taken over from the part that could still be read.
    EXPECT_EQ(GameStatus::s_CoinNum, 0);
    EXPECT_TRUE(GameStatus::s_PlaySound);

    bool keptAside = false;
    for (const auto& entry : fs::directory_iterator(m_dir)) {
        // A find() result of 0 means the name starts with this text; whatever follows it is left
        // open.
        if (entry.path().filename().string().find("UserDefault.xml.damaged") == 0) {
            std::ifstream in(entry.path(), std::ios::binary);
            // The extra parentheses around the first iterator keep this from being parsed as a
            // function declaration.
            std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            keptAside = content == damaged;
        }
    }
    EXPECT_TRUE(keptAside);

    // These writes get through because GameStatusInit has opened the gate, even though the file
    // was damaged.
    SaveManager::saveCoinsNum(35);
    SaveManager::setLevelPassed(1, 2, 3, 1);
    restart();
    EXPECT_EQ(SaveManager::getCoinsNum(), 35);
    EXPECT_TRUE(SaveManager::isLevelPassed(1, 2));
}

// The child process saves and then kills itself, which shows that a save needs no orderly shutdown
// to last.
TEST_F(SaveManagerTest, WriteSurvivesTheProcessBeingKilledRightAfterIt) {
    // Gives the file an older value, so the child's 77 has to replace something.
    SaveManager::saveCoinsNum(10);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SaveManager::saveCoinsNum(77);
        SaveManager::setLevelPassed(5, 3, 2, 4);
        // SIGKILL cannot be caught, so no destructor, exit handler or stream flush runs that could
        // finish a write late.
        kill(getpid(), SIGKILL);
        _exit(0);  // not reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Makes sure that the child died from the signal and did not leave by some normal exit.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    // The child worked on its own copy of memory, so the parent still holds 10 until it reads the
    // file again.
    restart();
    EXPECT_EQ(SaveManager::getCoinsNum(), 77);
    EXPECT_EQ(SaveManager::getLevelStars(5, 3), 2);
    EXPECT_EQ(SaveManager::getBigLevelPassedLevels(5), 3);
}

}  // namespace
