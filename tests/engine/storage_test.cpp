/*
 * Exercises the file helper and the settings store against a real temporary directory, checking
 * both what the calls return and what is left on disk. Both are process-wide singletons, so the
 * tests point them at their own directory and put the shared paths back afterwards. A setting
 * travels from a typed setter into memory, through flush() into the property list file, and back
 * through a typed getter after the instance is reset. Failures are real ones: a lowered file size
 * limit, a directory in the way of a rename, damaged files written by hand. A LogRecorder has to
 * exist before the step whose errors it is to hold.
 */
#include <engine/FileUtils.h>
#include <engine/Plist.h>
#include <engine/UserDefaults.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cfloat>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "storage_support.h"

namespace {

using engine::FileUtils;
using engine::UserDefaults;
using storage_test::LogRecorder;
using storage_test::readFile;
using storage_test::TempDir;
using storage_test::writeFile;

// Uses lstat, so a symbolic link counts as present even when its target is gone. Any failure of
// the call, not just a missing name, reads as absent.
bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Names in `dir` that start with `prefix`.
std::vector<std::string> namesStartingWith(const std::string& dir, const std::string& prefix) {
    // Holds bare names without the directory, in the order listDirectory gives them; callers add
    // the directory again with dir.file(). A name shorter than the prefix compares unequal and is
    // left out.
    std::vector<std::string> out;
    for (const std::string& n : FileUtils::getInstance()->listDirectory(dir))
        if (n.compare(0, prefix.size(), prefix) == 0) out.push_back(n);
    return out;
}

// Lets writes to regular files grow to `bytes` only, as a full disk would; undone when it goes.
class FileSizeLimit {
public:
    // The limit holds for the whole process, not for one file, so keep the object's scope down to
    // the write that is meant to fail.
    explicit FileSizeLimit(rlim_t bytes) {
        // A write past the limit raises SIGXFSZ, which ends the process by default. With the
        // signal ignored the write fails with an error instead, and that is the path under test.
        m_oldHandler = ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        struct rlimit lowered = m_old;
        // Only the soft limit goes down. The hard limit stays as it was, so an unprivileged
        // process can raise the soft one again in the destructor.
        lowered.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    // The limit is lifted before the signal handler comes back; the other way round, a write in
    // between could still end the process.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        ::signal(SIGXFSZ, m_oldHandler);
    }

private:
    struct rlimit m_old {};
    sighandler_t m_oldHandler;
};

class FileUtilsTest : public ::testing::Test {
protected:
    // Search paths belong to the shared instance and outlive a test, so they are saved here and
    // restored in TearDown even after a failed assertion.
    void SetUp() override { m_savedSearchPaths = files->getSearchPaths(); }
    void TearDown() override {
        files->setSearchPaths(m_savedSearchPaths);
        files->setWritablePath("");
    }
    FileUtils* files = FileUtils::getInstance();
    TempDir dir;

private:
    std::vector<std::string> m_savedSearchPaths;
};

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrder) {
    std::filesystem::create_directories(dir.file("first/Sounds"));
    std::filesystem::create_directories(dir.file("second/Sounds"));
    std::filesystem::create_directories(dir.file("shared"));
    writeFile(dir.file("first/Sounds/a.ogg"), "first a");
    writeFile(dir.file("second/Sounds/a.ogg"), "second a");
    writeFile(dir.file("second/Sounds/b.ogg"), "second b");
    writeFile(dir.file("shared/c.txt"), "outside");

    files->setSearchPaths({dir.file("first"), dir.file("second/")});
    // Stored paths end in one slash whether or not the caller gave it: "first" gains one and
    // "second/" keeps its own.
    EXPECT_EQ(files->getSearchPaths(), (std::vector<std::string>{dir.file("first/"), dir.file("second/")}));

    std::string data;
    EXPECT_EQ(files->fullPathForFilename("Sounds/a.ogg"), dir.file("first/Sounds/a.ogg"));
    // Only the second root has b.ogg, so the lookup has to go on after missing it in the first.
    EXPECT_TRUE(files->getFileData("Sounds/b.ogg", data));
    EXPECT_EQ(data, "second b");
    EXPECT_TRUE(files->getFileData("../shared/c.txt", data));  // the game's own names may step up
    EXPECT_EQ(data, "outside");
    EXPECT_TRUE(files->getFileData(dir.file("shared/c.txt"), data));  // absolute paths as they are
    EXPECT_FALSE(files->isFileExist("Sounds"));                       // a directory is not a file
    EXPECT_FALSE(files->isFileExist("Sounds/none.ogg"));
    EXPECT_EQ(files->fullPathForFilename(""), "");

    // With true the path goes to the front. It is already listed, so it moves instead of being
    // added twice: {first/, second/} becomes {second/, first/}, still two entries, and a.ogg now
    // comes from second.
    files->addSearchPath(dir.file("second"), true);
    EXPECT_EQ(files->getSearchPaths().front(), dir.file("second/"));
    EXPECT_EQ(files->getSearchPaths().size(), 2u);
    EXPECT_TRUE(files->getFileData("Sounds/a.ogg", data));
    EXPECT_EQ(data, "second a");
}

TEST_F(FileUtilsTest, ReadsWholeBinaryFilesAndEmptiesOutputOnFailure) {
    // The length is given because of the zero byte in second place; without it the string would
    // end after "a". The 200000 further bytes make the file 200006 bytes long, so a reader that
    // stops at a zero byte or after one small block is caught.
    std::string binary("a\0b\xff\n\r", 6);
    binary += std::string(200000, 'z');
    writeFile(dir.file("blob.bin"), binary);
    // Starts with old content so that a read that appends, or leaves the output alone, shows up.
    std::string data = "stale";
    EXPECT_TRUE(files->getFileData(dir.file("blob.bin"), data));
    EXPECT_EQ(data, binary);
    EXPECT_FALSE(files->getFileData(dir.file("nothing.bin"), data));
    EXPECT_TRUE(data.empty());
}

TEST_F(FileUtilsTest, WritableDirectoryIsCreatedAndEndsWithSlash) {
    // Several levels are missing at once, so creating only the last directory would not be enough.
    files->setWritablePath(dir.file("deep/er/dir"));
    std::string w = files->getWritablePath();
    EXPECT_EQ(w, dir.file("deep/er/dir/"));
    EXPECT_TRUE(std::filesystem::is_directory(w));

    // Without an explicit one it comes from the environment.
    files->setWritablePath("");
    const char* old = std::getenv("TA2_WRITABLE_DIR");
    // Copied into a string because the pointer from getenv may no longer be valid once setenv
    // changes the variable. After that, old serves only to tell whether the variable was set.
    std::string saved = old ? old : "";
    ::setenv("TA2_WRITABLE_DIR", dir.file("from-env").c_str(), 1);
    EXPECT_EQ(files->getWritablePath(), dir.file("from-env/"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("from-env")));
    // An unset variable is removed again, not set to an empty text, because the two are different
    // states for later tests.
    if (old) {
        ::setenv("TA2_WRITABLE_DIR", saved.c_str(), 1);
    } else {
        ::unsetenv("TA2_WRITABLE_DIR");
    }
}

TEST_F(FileUtilsTest, AtomicWriteReplacesTheFileAndLeavesNothingBehind) {
    const std::string path = dir.file("save.xml");
    ASSERT_TRUE(files->writeFileAtomically(path, "first"));
    ASSERT_TRUE(files->writeFileAtomically(path, "second, longer"));
    EXPECT_EQ(readFile(path), "second, longer");
    // The exact listing shows that no temporary file remains beside the target after two writes.
    EXPECT_EQ(files->listDirectory(dir.path()), std::vector<std::string>{"save.xml"});
}

TEST_F(FileUtilsTest, FailedAtomicWriteKeepsThePreviousFile) {
    const std::string path = dir.file("save.xml");
    // Written before the limit applies, so there is a good file that the failed write could harm.
    ASSERT_TRUE(files->writeFileAtomically(path, "old content"));
    {
        LogRecorder rec;
        {
            // 4096 bytes against a limit of 64: the write fails partway, after some bytes may
            // already be in a file. The inner scope ends the limit before the checks below run.
            FileSizeLimit full(64);  // the new content does not fit
            EXPECT_FALSE(files->writeFileAtomically(path, std::string(4096, 'n')));
        }
        // One failure gives one error, and it names the target path so that the log tells which
        // file was not saved.
        ASSERT_EQ(rec.errors().size(), 1u);
        EXPECT_NE(rec.errors()[0].find(path), std::string::npos);
    }
    EXPECT_EQ(readFile(path), "old content");
    EXPECT_EQ(files->listDirectory(dir.path()), std::vector<std::string>{"save.xml"});

    // A rename that cannot happen (a directory sits at the target) also leaves no temporary file.
    std::filesystem::create_directories(dir.file("taken"));
    LogRecorder rec;
    EXPECT_FALSE(files->writeFileAtomically(dir.file("taken"), "data"));
    EXPECT_EQ(files->listDirectory(dir.path()), (std::vector<std::string>{"save.xml", "taken"}));
}

TEST_F(FileUtilsTest, ListsAndRemovesFiles) {
    writeFile(dir.file("b.dmp"), "1");
    writeFile(dir.file("a.dmp"), "2");
    writeFile(dir.file(".hidden"), "3");
    // The files were made as b, a, .hidden, so this order comes from sorting and not from
    // creation. Names with a leading dot are listed too.
    EXPECT_EQ(files->listDirectory(dir.path()), (std::vector<std::string>{".hidden", "a.dmp", "b.dmp"}));
    EXPECT_TRUE(files->removeFile(dir.file("a.dmp")));
    // The second removal finds nothing and reports false, so callers can tell a deletion from a
    // missing file.
    EXPECT_FALSE(files->removeFile(dir.file("a.dmp")));
    EXPECT_EQ(files->listDirectory(dir.path()), (std::vector<std::string>{".hidden", "b.dmp"}));
    EXPECT_TRUE(files->listDirectory(dir.file("no-such-dir")).empty());
}

// Each test is a fresh install in its own writable directory; resetInstance() stands for a restart.
class UserDefaultsTest : public ::testing::Test {
protected:
    // The directory is set before the reset, so that a store created afterwards reads and writes
    // inside dir.
    void SetUp() override {
        FileUtils::getInstance()->setWritablePath(dir.path());
        UserDefaults::resetInstance();
    }
    // Runs before dir is destroyed, so the shared store and path are let go while the directory
    // still exists.
    void TearDown() override {
        UserDefaults::resetInstance();
        FileUtils::getInstance()->setWritablePath("");
    }
    // Drops what was in memory and returns the instance a new process would get, which knows only
    // what the file holds. Values set but not flushed are gone after this call.
    UserDefaults* restart() {
        UserDefaults::resetInstance();
        return UserDefaults::getInstance();
    }
    UserDefaults* d = UserDefaults::getInstance();
    TempDir dir;
};

TEST_F(UserDefaultsTest, FreshStoreGivesDefaults) {
    EXPECT_EQ(UserDefaults::filePath(), dir.file("UserDefault.xml"));
    EXPECT_FALSE(d->hasKey("Coins"));
    EXPECT_EQ(d->getIntegerForKey("Coins"), 0);
    EXPECT_EQ(d->getIntegerForKey("Coins", 25), 25);
    EXPECT_TRUE(d->getBoolForKey("Sound", true));
    // Asking with true on the line before must not have stored that default; a getter that
    // remembered it would return true here.
    EXPECT_FALSE(d->getBoolForKey("Sound"));
    EXPECT_FLOAT_EQ(d->getFloatForKey("Zoom", 1.5f), 1.5f);
    EXPECT_DOUBLE_EQ(d->getDoubleForKey("Zoom", 2.25), 2.25);
    EXPECT_EQ(d->getStringForKey("Name", "nobody"), "nobody");
    EXPECT_FALSE(exists(UserDefaults::filePath())) << "reading writes nothing";
}

TEST_F(UserDefaultsTest, ValuesSurviveARestartOnlyAfterFlush) {
    d->setIntegerForKey("Coins", -1234);
    d->setIntegerForKey("Max", INT_MAX);
    d->setBoolForKey("Unlocked_3", true);
    // A stored false differs from a missing key. After the restart it is read with true as the
    // default, so only a value that really was saved gives false.
    d->setBoolForKey("Sound", false);
    d->setFloatForKey("Zoom", 0.3f);
    d->setDoubleForKey("Precise", 1.0 / 3.0);
    // Holds the characters that XML needs escaped. The carriage return matters as well: an XML
    // parser turns a literal CR LF into a single LF, so it survives only if written as a character
    // reference.
    d->setStringForKey("Name", "<Ann & \"Bo\">\r\n");
    EXPECT_EQ(d->getIntegerForKey("Coins"), -1234);
    EXPECT_FALSE(exists(UserDefaults::filePath())) << "set alone does not write";

    ASSERT_TRUE(d->flush());
    d->setIntegerForKey("Coins", 5);  // never flushed: lost with the process

    UserDefaults* again = restart();
    EXPECT_EQ(again->getIntegerForKey("Coins"), -1234);
    EXPECT_EQ(again->getIntegerForKey("Max"), INT_MAX);
    EXPECT_TRUE(again->getBoolForKey("Unlocked_3"));
    EXPECT_FALSE(again->getBoolForKey("Sound", true));
    // Compared exactly, without tolerance, so the file must carry enough digits to rebuild the
    // same float; the double below needs the same.
    EXPECT_EQ(again->getFloatForKey("Zoom"), 0.3f);
    EXPECT_EQ(again->getDoubleForKey("Precise"), 1.0 / 3.0);
    EXPECT_EQ(again->getStringForKey("Name"), "<Ann & \"Bo\">\r\n");
    EXPECT_TRUE(again->hasKey("Sound"));

    // The file is an ordinary property list with one typed entry per key.
    engine::PlistValue root;
    // Parses the file on its own, without the store, so a mistake made alike in writing and
    // reading cannot hide.
    ASSERT_TRUE(engine::parsePlist(readFile(UserDefaults::filePath()), root));
    EXPECT_EQ(root.find("Coins")->type(), engine::PlistValue::Type::Integer);
    EXPECT_EQ(root.find("Sound")->type(), engine::PlistValue::Type::Bool);
    EXPECT_EQ(root.find("Zoom")->type(), engine::PlistValue::Type::Real);
    EXPECT_EQ(root.find("Name")->type(), engine::PlistValue::Type::String);
}

TEST_F(UserDefaultsTest, TypedGettersConvertWhatTheyCan) {
    d->setStringForKey("Number", "42");
    d->setStringForKey("Word", "many");
    // 1e12 is far above INT_MAX, 2147483647. Unlike a plain cast, the getter checks the range and
    // falls back to the 7 it was given.
    d->setDoubleForKey("Huge", 1e12);
    d->setIntegerForKey("One", 1);
    EXPECT_EQ(d->getIntegerForKey("Number"), 42);
    EXPECT_EQ(d->getIntegerForKey("Word", 7), 7);
    EXPECT_EQ(d->getIntegerForKey("Huge", 7), 7) << "out of int range gives the default";
    EXPECT_TRUE(d->getBoolForKey("One"));
    EXPECT_DOUBLE_EQ(d->getDoubleForKey("One"), 1.0);
    EXPECT_EQ(d->getStringForKey("One"), "1");
}

TEST_F(UserDefaultsTest, DamagedFileIsKeptAsideReportedAndReplacedOnFlush) {
    d->setIntegerForKey("Coins", 300);
    d->setBoolForKey("Sound", true);
    ASSERT_TRUE(d->flush());
    const std::string good = readFile(UserDefaults::filePath());

    // Each text is a different way for loading to fail. The third one states its length of 11
    // because it starts with a zero byte, which would otherwise make it empty; the last is well
    // formed but has an array where the dictionary belongs.
    const std::string damaged[] = {
        good.substr(0, good.size() / 2),  // cut short by a crash
        "",                               // a zero-length file after power loss
        std::string("\x00\x13\xfe garbage", 11),
        "<plist version=\"1.0\"><array><integer>1</integer></array></plist>",  // no dictionary
    };
    for (const std::string& content : damaged) {
        SCOPED_TRACE(testing::PrintToString(content));
        writeFile(UserDefaults::filePath(), content);
        // Made before the restart so that errors logged while loading are caught.
        LogRecorder rec;
        UserDefaults* fresh = restart();
        // Neither 300 nor a partly read value may come through: a damaged file counts as having no
        // keys, so the default -1 is returned.
        EXPECT_EQ(fresh->getIntegerForKey("Coins", -1), -1);
        EXPECT_TRUE(fresh->getBoolForKey("Sound", true));

        std::vector<std::string> aside = namesStartingWith(dir.path(), "UserDefault.xml.damaged-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readFile(dir.file(aside[0])), content) << "kept byte for byte";
        // The damaged file was moved and not copied, so its old name is free for the next flush.
        EXPECT_FALSE(exists(UserDefaults::filePath()));
        // Two getters have run by now, yet the damage is reported once.
        ASSERT_EQ(rec.errors().size(), 1u);
        EXPECT_NE(rec.errors()[0].find(UserDefaults::filePath()), std::string::npos) << rec.errors()[0];
        EXPECT_NE(rec.errors()[0].find(dir.file(aside[0])), std::string::npos) << rec.errors()[0];

        fresh->setIntegerForKey("Coins", 7);
        ASSERT_TRUE(fresh->flush());
        EXPECT_EQ(restart()->getIntegerForKey("Coins"), 7);
        EXPECT_EQ(readFile(dir.file(aside[0])), content) << "the flush left the damaged copy alone";
        // Cleared so that the next round again finds exactly one copy set aside.
        std::filesystem::remove(dir.file(aside[0]));
    }
}

TEST_F(UserDefaultsTest, TwoDamagedFilesInOneSecondKeepBoth) {
    writeFile(UserDefaults::filePath(), "<plist><dict><key>a</key>");
    LogRecorder rec;
    // The answer is not needed; the call makes sure the damaged file has been read before the next
    // one takes its place.
    restart()->hasKey("a");
    writeFile(UserDefaults::filePath(), "<plist><dict><key>b</key>");
    restart()->hasKey("b");
    // Both copies are made in quick succession, so a name built only from the time could repeat
    // and the second would replace the first.
    EXPECT_EQ(namesStartingWith(dir.path(), "UserDefault.xml.damaged-").size(), 2u);
    EXPECT_EQ(rec.errors().size(), 2u);
}

TEST_F(UserDefaultsTest, AWriteKilledHalfwayLosesNothingThatWasFlushed) {
    d->setIntegerForKey("Coins", 300);
    ASSERT_TRUE(d->flush());

    // The process died after writing part of the temporary file and before the rename.
    const std::string stray = dir.file("UserDefault.xml.tmp-Ab12Cd");
    writeFile(stray, "<?xml version=\"1.0\"?><plist><dict><key>Coins</key><integ");
    LogRecorder rec;
    // The good file is untouched, so loading gives 300. The stray file is neither read as settings
    // nor set aside as damaged, and as an expected leftover it causes no error.
    UserDefaults* after = restart();
    EXPECT_EQ(after->getIntegerForKey("Coins"), 300);
    EXPECT_TRUE(rec.errors().empty());
    EXPECT_FALSE(exists(stray)) << "the unfinished write is cleared away";
    EXPECT_TRUE(namesStartingWith(dir.path(), "UserDefault.xml.damaged-").empty());
}

TEST_F(UserDefaultsTest, AFlushThatCannotWriteKeepsThePreviousFile) {
    d->setIntegerForKey("Coins", 300);
    ASSERT_TRUE(d->flush());
    // Makes the new file more than 8192 bytes long, well past the limit of 256 set below.
    d->setStringForKey("Padding", std::string(8192, 'p'));
    d->setIntegerForKey("Coins", 1);
    {
        LogRecorder rec;
        FileSizeLimit full(256);
        EXPECT_FALSE(d->flush());
    }
    // Coins was 1 in memory when the flush failed. Reading 300 shows that the file on disk is
    // still the earlier one, whole.
    EXPECT_EQ(restart()->getIntegerForKey("Coins"), 300);
    EXPECT_EQ(namesStartingWith(dir.path(), "UserDefault.xml.tmp-").size(), 0u);
}

}  // namespace

namespace {

TEST(UserDefaultsRelativeTest, ARelativeWritableDirectoryKeepsItsSettingsUnderAnAssetRoot) {
    storage_test::TempDir dir;
    const std::filesystem::path previous = std::filesystem::current_path();
    // The working directory belongs to the whole process. It is changed so that the relative names
    // below land in dir, and put back before dir is destroyed.
    std::filesystem::current_path(dir.path());
    std::filesystem::create_directories("assets");
    FileUtils* files = FileUtils::getInstance();
    const std::vector<std::string> savedPaths = files->getSearchPaths();
    files->setSearchPaths({"assets"});
    // Relative on purpose. A load that looked this path up through the search paths would try
    // assets/progress first and could miss the file that flush wrote under progress.
    files->setWritablePath("progress");
    UserDefaults::resetInstance();
    UserDefaults::getInstance()->setIntegerForKey("Coins", 77);
    const bool flushed = UserDefaults::getInstance()->flush();
    UserDefaults::resetInstance();
    storage_test::LogRecorder log;
    // Results go into locals first and are checked only after the paths, the store and the working
    // directory are back in place.
    const int coins = UserDefaults::getInstance()->getIntegerForKey("Coins", 0);
    const std::vector<std::string> errors = log.errors();
    UserDefaults::resetInstance();
    files->setWritablePath("");
    files->setSearchPaths(savedPaths);
    std::filesystem::current_path(previous);
    EXPECT_TRUE(flushed);
    EXPECT_EQ(coins, 77);
    // front() runs only when the check fails, which means there is at least one error to print.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
