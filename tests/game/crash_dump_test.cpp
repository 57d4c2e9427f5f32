// Crash reports: the files of the report directory, the archives, the upload to a real endpoint on
// loopback, and real crashes of forked children whose minidumps go out at the next start.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CrashDump.h"
#include "JniUtils.h"
#include "crash_report_server.h"
#include "engine/FileUtils.h"
#include "gtest/gtest.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with a macro of its own, Clang through __has_feature, so both are
// asked. The crash test below reads the child's exit status differently when this is set.
#define TA2_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TA2_UNDER_ASAN 1
#endif
#endif

namespace {

namespace fs = std::filesystem;
using crash_test::CrashReportServer;
using crash_test::gunzip;

// A file that cannot be opened reads as an empty string, so tests that care whether a file exists
// look at names() as well.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream data;
    data << in.rdbuf();
    return data.str();
}

// The stream is a temporary: it is flushed and closed at the end of the statement, so the file is
// complete when this returns.
void writeFile(const std::string& path, const std::string& data) {
    std::ofstream(path, std::ios::binary) << data;
}

// Returns the compressed bytes as they lie on disk, so a test can later tell byte for byte whether
// an archive was touched. gzclose has to come before the read, because zlib writes its last block
// and trailer there.
std::string gzip(const std::string& data, const std::string& path) {
    gzFile f = gzopen(path.c_str(), "wb");
    gzwrite(f, data.data(), unsigned(data.size()));
    gzclose(f);
    return readFile(path);
}

// The same seed gives the same bytes on each run. Random bytes do not compress, so an archive of
// them is about as large as the input.
std::string randomBytes(size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string s(n, '\0');
    for (char& c : s) c = char(random());
    return s;
}

// A fresh report directory as the engine's writable directory, and the crash reporter as a new
// process finds it.
class CrashDumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes over the six X in place, so after the call the pattern holds the path of
        // the new directory.
        std::string pattern = (fs::temp_directory_path() / "ta2-crash-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // The closing slash matters: tests build paths as dir + name, and baseNames() cuts off
        // exactly this prefix.
        dir = pattern + "/";
        engine::FileUtils::getInstance()->setWritablePath(dir);
        // The reporter's state is static and outlives a test, so lists and texts left by an
        // earlier test are dropped here.
        newStart();
        CrashDump::s_bInstallCrashHandler = false;  // only the crashing children install it
        CrashDump::s_nMaxArchives = 10;
        CrashDump::s_nConnectTimeoutSeconds = 8;
        CrashDump::s_nTransferTimeoutSeconds = 15;
        CrashDump::SetServerHost("");
    }
    void TearDown() override {
        // An upload thread may still be working on the lists and on files in dir, so it has to end
        // before either is cleared away.
        CrashDump::WaitForUpload();
        newStart();
        engine::FileUtils::getInstance()->setWritablePath("");
        std::error_code ec;
        // The overload with an error code does not throw when something cannot be removed.
        fs::remove_all(dir, ec);
    }
    // What a new process starts with.
    static void newStart() {
        CrashDump::s_CrashDumpFileNames.clear();
        CrashDump::s_ZipedCrashDumpFileNames.clear();
        // With three empty texts just the separators remain in an archive name: crash-10-1.dmp
        // becomes crash-10-1====.stzip.
        CrashDump::SetHostTexts("", "", "");
    }
    // One upload thread, as the cover starts it, waited for.
    static void uploadOnce() {
        // A failing ASSERT leaves this helper but not the test that called it. It guards against
        // counting an upload that was already running as the one started here.
        ASSERT_FALSE(CrashDump::s_bIsUploading);
        CrashDump::SendCrashDump();
        CrashDump::WaitForUpload();
        EXPECT_FALSE(CrashDump::s_bIsUploading);
    }
    // A set, because the order in which a directory lists its entries is not defined.
    std::set<std::string> names() const {
        std::set<std::string> out;
        for (const auto& entry : fs::directory_iterator(dir)) out.insert(entry.path().filename().string());
        return out;
    }
    std::set<std::string> baseNames(const std::vector<std::string>& paths) const {
        std::set<std::string> out;
        for (const std::string& p : paths) {
            // Also checks that the reporter's lists hold full paths inside the report directory.
            EXPECT_EQ(p.compare(0, dir.size(), dir), 0) << p;
            out.insert(p.substr(dir.size()));
        }
        return out;
    }
    std::string dir;
};

// ---- the report directory ----

TEST_F(CrashDumpTest, StartSortsTheReportFilesAndCompressesNothing) {
    // Eleven names: minidumps, archives, unfinished files of both kinds, foreign files, and two
    // .dmp names that hold a space or a quote.
    const std::set<std::string> files = {
        "crash-100-7.dmp",     "old.dmp.bak",          "crash-100-7.dmp=dev=and=app=.stzip",
        "b=x=y=z=.stzip",      "x.stzip.old",          "c=x=y=z=.stzip.tmp",
        "crash-200-9.partial", "settings.xml",         "bad name.dmp",
        "quote\"d.dmp",        "settings.xml.tmp-ab12"};
    for (const std::string& f : files) writeFile(dir + f, "x");
    CrashDump::InitCrashDump();

    // "bad name.dmp" and the name with the quote are missing here although they contain .dmp: such
    // names are not taken up, and the check of names() below shows that they stay on disk.
    EXPECT_EQ(baseNames(CrashDump::s_CrashDumpFileNames),
              (std::set<std::string>{"crash-100-7.dmp", "old.dmp.bak", "crash-200-9.dmp"}))
        << "a name with .dmp anywhere is a minidump; one cut short is kept as a minidump";
    // x.stzip.old is expected too, so .stzip need not be at the end of the name. The .stzip.tmp
    // file is not listed.
    EXPECT_EQ(baseNames(CrashDump::s_ZipedCrashDumpFileNames),
              (std::set<std::string>{"crash-100-7.dmp=dev=and=app=.stzip", "b=x=y=z=.stzip", "x.stzip.old"}))
        << "a name ending in .stzip is an archive, even with .dmp in it";
    // Eleven files, less the unfinished archive, with the .partial file renamed to .dmp, make ten.
    std::set<std::string> expected = files;
    expected.erase("c=x=y=z=.stzip.tmp");  // an archive cut short: its minidump is still there
    expected.erase("crash-200-9.partial");
    expected.insert("crash-200-9.dmp");
    EXPECT_EQ(names(), expected) << "nothing compressed at start, foreign files untouched";
}

TEST_F(CrashDumpTest, AnEmptyDirectoryStartsNoUpload) {
    CrashDump::InitCrashDump();
    // This answer is also what ends the loops below that upload while reports are waiting.
    EXPECT_FALSE(CrashDump::HasReportsWaiting());
}

TEST_F(CrashDumpTest, HostTextsStayInsideTheArchiveName) {
    struct Case {
        std::string device, android, app, name;
    };
    // Longer than a text may be in a name: the expected name keeps 40 of the 100 characters.
    const std::string longText(100, 'a');
    // Letters, digits, dots and hyphens stay, and the other bytes used here become underscores one
    // by one: "none (desktop)" gives none__desktop_, and the single three-byte UTF-8 character
    // gives three underscores. An equals sign inside a text is replaced as well, since it
    // separates the fields.
    const Case cases[] = {
        {"Desktop JVM", "none (desktop)", "2.0.1-desktop",
         "crash-1-2=Desktop_JVM=none__desktop_=2.0.1-desktop=.stzip"},
        {"", "", "", "crash-1-2====.stzip"},
        {"../../../etc/passwd", "a=b", "c/d", "crash-1-2=.._.._.._etc_passwd=a_b=c_d=.stzip"},
        {"x\"\r\nContent-Type: text/html", "\xe8\x8b\xb9", "1",
         "crash-1-2=x___Content-Type__text_html=___=1=.stzip"},
        {longText, "", "", "crash-1-2=" + std::string(40, 'a') + "===.stzip"},
    };
    for (const Case& c : cases) {
        // Works on the path alone, no file is needed: the directory stays, .dmp is dropped, and
        // the three texts follow, each after an equals sign.
        std::string path = CrashDump::ArchivePathFor(dir + "crash-1-2.dmp", c.device, c.android, c.app);
        EXPECT_EQ(path, dir + c.name) << c.device;
    }
}

TEST_F(CrashDumpTest, ArchivesAreMadeOnTheUploadThreadAndTheMinidumpsGo) {
    const std::string first = randomBytes(100000, 1), second = "tiny";
    writeFile(dir + "crash-10-1.dmp", first);
    writeFile(dir + "crash-10-2.dmp", second);
    CrashDump::InitCrashDump();
    // Set after the start, which asks the host for its own texts, and before the upload thread
    // runs, which puts them into the archive names.
    CrashDump::SetHostTexts("Pixel 7", "14", "2.0.1");
    EXPECT_EQ(names(), (std::set<std::string>{"crash-10-1.dmp", "crash-10-2.dmp"}));
    ASSERT_TRUE(CrashDump::HasReportsWaiting());

    uploadOnce();  // no server set: nothing is sent
    const std::string a = "crash-10-1=Pixel_7=14=2.0.1=.stzip", b = "crash-10-2=Pixel_7=14=2.0.1=.stzip";
    EXPECT_EQ(names(), (std::set<std::string>{a, b}));
    // The minidumps are gone by now, so the archives must hold their whole content.
    EXPECT_EQ(gunzip(readFile(dir + a)), first);
    EXPECT_EQ(gunzip(readFile(dir + b)), second);
}

// Answers the version and device questions and notes the thread of every call.
class TextHost : public JniUtils::HostBridge {
public:
    // One entry per call of whatever kind, so an unexpected call shows up as an extra entry, and
    // one from the upload thread as a different id.
    std::vector<std::thread::id> threads;
    void callStaticVoid(const std::string&, const std::string&, const std::string&) override { note(); }
    void callStaticVoidInts(const std::string&, const std::string&, const std::string&,
                            const std::vector<int>&) override {
        note();
    }
    void callStaticVoidStrings(const std::string&, const std::string&, const std::string&,
                               const std::vector<std::string>&) override {
        note();
    }
    std::string callStaticString(const std::string&, const std::string& method, const std::string&) override {
        note();
        // Two of the answers hold characters that a name may not keep: the tablet text becomes
        // Tablet_10_ and 2.0/beta becomes 2.0_beta. A method other than the first two gets the
        // last text.
        return method == "getDeviceType" ? "Tablet 10\"" : method == "getAndroidVersion" ? "13" : "2.0/beta";
    }
    void callMoreExchange(const std::string&, const std::string&) override { note(); }

private:
    void note() { threads.push_back(std::this_thread::get_id()); }
};

TEST_F(CrashDumpTest, TheHostIsAskedOnTheMainThreadOnly) {
    TextHost host;
    JniUtils::HostBridge* previous = JniUtils::GetHostBridge();
    // The bridge points at a local object, so the previous one must be back before this test
    // returns. No ASSERT stands in between that could skip that step.
    JniUtils::SetHostBridge(&host);
    writeFile(dir + "crash-10-1.dmp", "one");
    writeFile(dir + "crash-10-2.dmp", "two");
    CrashDump::InitCrashDump();
    while (CrashDump::HasReportsWaiting()) uploadOnce();
    JniUtils::SetHostBridge(previous);

    // Two minidumps are archived but three calls are expected, not six: the texts are kept from
    // the start and used for both names.
    EXPECT_EQ(host.threads, std::vector<std::thread::id>(3, std::this_thread::get_id()))
        << "the three texts, asked once, at start";
    EXPECT_EQ(names(), (std::set<std::string>{"crash-10-1=Tablet_10_=13=2.0_beta=.stzip",
                                              "crash-10-2=Tablet_10_=13=2.0_beta=.stzip"}));
}

TEST_F(CrashDumpTest, AFullDiskLosesNoMinidump) {
    // An archive of 256 KiB of random bytes cannot fit under the 16 KiB limit set below, so
    // writing it is sure to fail.
    const std::string dump = randomBytes(256 * 1024, 2);  // does not compress
    writeFile(dir + "crash-10-1.dmp", dump);
    CrashDump::InitCrashDump();

    // Writes past 16 KiB fail as on a full disk.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Lowers the soft limit alone; a process without privileges may raise that again up to the
    // hard limit.
    small.rlim_cur = 16 * 1024;
    // Going past the limit raises SIGXFSZ, which ends the process by default. When it is ignored,
    // the write fails with an error instead, as the reporter would see on a full disk.
    auto previous = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // Called directly, without an upload thread, so that the limit, which holds for the whole
    // process, covers just this step.
    CrashDump::ZipCrashDump();
    // Restored before the checks, since a test log written to a file would fall under the limit
    // too.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);

    EXPECT_EQ(names(), (std::set<std::string>{"crash-10-1.dmp"})) << "no archive, no temporary file";
    EXPECT_EQ(readFile(dir + "crash-10-1.dmp"), dump);
    EXPECT_TRUE(CrashDump::s_ZipedCrashDumpFileNames.empty());

    newStart();  // the next start tries again, with room on the disk
    CrashDump::InitCrashDump();
    uploadOnce();
    EXPECT_EQ(names(), (std::set<std::string>{"crash-10-1====.stzip"}));
    EXPECT_EQ(gunzip(readFile(dir + "crash-10-1====.stzip")), dump);
}

TEST_F(CrashDumpTest, AtMostTheSetNumberOfArchivesIsKeptOldestFirst) {
    CrashDump::s_nMaxArchives = 3;
    // Names out of age order: age is the file's time, not its name.
    const std::vector<std::string> byAge = {"e===.stzip", "a===.stzip", "d===.stzip", "b===.stzip",
                                            "c===.stzip"};
    for (size_t i = 0; i < byAge.size(); ++i) {
        writeFile(dir + byAge[i], "gz");
        // The files are one minute apart, in the order of the list: e gets 1000000 s, a 1000060 s,
        // and c, the youngest, 1000240 s. Set explicitly, because files written in quick
        // succession could share a time.
        timespec times[2] = {{1000000 + long(i) * 60, 0}, {1000000 + long(i) * 60, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, (dir + byAge[i]).c_str(), times, 0), 0);
    }
    CrashDump::InitCrashDump();
    uploadOnce();
    // Five less the limit of three: the two oldest, e and a, are gone. Sorting by name would have
    // kept a different three.
    EXPECT_EQ(names(), (std::set<std::string>{"d===.stzip", "b===.stzip", "c===.stzip"}));
}

// ---- the upload ----

TEST_F(CrashDumpTest, ADeliveredReportReachesTheEndpointAndIsDeleted) {
    CrashReportServer endpoint(200);
    ASSERT_TRUE(CrashDump::SetServerHost(endpoint.server()));
    const std::string dump = randomBytes(5000, 3) + "end\n";
    writeFile(dir + "crash-10-1.dmp", dump);
    CrashDump::InitCrashDump();
    CrashDump::SetHostTexts("Pixel 7", "14", "2.0.1");
    uploadOnce();

    std::vector<crash_test::ReceivedUpload> got = endpoint.uploads();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method, "POST");
    // The setting names the server alone; the reporter adds this path.
    EXPECT_EQ(got[0].target, "/apple/up/log.php");
    EXPECT_EQ(got[0].fieldName, "file");
    EXPECT_EQ(got[0].fileName, "crash-10-1=Pixel_7=14=2.0.1=.stzip");
    // The content is compared after unpacking, so damage to binary bytes in the form data would
    // show.
    EXPECT_EQ(gunzip(got[0].content), dump);
    EXPECT_TRUE(names().empty()) << "delivered: nothing left";
    EXPECT_FALSE(CrashDump::HasReportsWaiting());
}

TEST_F(CrashDumpTest, AnArchiveStaysUnlessTheEndpointAnswers2xx) {
    struct Case {
        const char* what;
        int status;  // 0: the endpoint never answers; -1: nobody listens
    };
    const Case cases[] = {{"server error", 500},
                          {"not found", 404},
                          {"redirect", 302},
                          {"no answer (time-out)", 0},
                          {"connection refused", -1}};
    CrashDump::s_nTransferTimeoutSeconds = 2;  // the held connection ends sooner than 15 s
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        newStart();
        // The archive exists before the start and carries its texts already, so no compression
        // takes part. Each round writes the same name again.
        const std::string archive = "crash-10-1=d=a=v=.stzip";
        const std::string bytes = gzip("dump", dir + archive);
        std::unique_ptr<CrashReportServer> endpoint;
        // Status 0 also gets an endpoint, one that accepts the request and stays silent. For -1
        // the pointer stays empty and a port without a listener is used.
        if (c.status >= 0) endpoint = std::make_unique<CrashReportServer>(c.status);
        CrashDump::SetServerHost(endpoint ? endpoint->server()
                                          : "http://127.0.0.1:" +
                                                std::to_string(crash_test::closedLoopbackPort()));
        CrashDump::InitCrashDump();
        uploadOnce();
        // The redirect counts as a failure like the rest: the archive remains, unchanged, for the
        // next start.
        EXPECT_EQ(names(), (std::set<std::string>{archive}));
        EXPECT_EQ(readFile(dir + archive), bytes);
        if (endpoint) {
            EXPECT_EQ(endpoint->uploads().size(), 1u) << "the request went out whole";
        }
        EXPECT_FALSE(CrashDump::HasReportsWaiting()) << "tried once in this run";
    }
}

TEST_F(CrashDumpTest, TwoMinidumpsWithoutNetworkBothWaitForTheNextStart) {
    CrashDump::SetServerHost("http://127.0.0.1:" + std::to_string(crash_test::closedLoopbackPort()));
    writeFile(dir + "crash-10-1.dmp", "one");
    writeFile(dir + "crash-10-2.dmp", "two");
    CrashDump::InitCrashDump();
    while (CrashDump::HasReportsWaiting()) uploadOnce();  // as the cover does, frame after frame
    // The loop above ends because a failed archive is not put back on the waiting list; otherwise
    // it would spin without a network. The files themselves stay.
    const std::set<std::string> archives = {"crash-10-1====.stzip", "crash-10-2====.stzip"};
    EXPECT_EQ(names(), archives);

    newStart();
    CrashDump::InitCrashDump();
    // The minidumps were replaced by archives in the first run, so the new start finds nothing
    // left to compress.
    EXPECT_TRUE(CrashDump::s_CrashDumpFileNames.empty());
    EXPECT_EQ(baseNames(CrashDump::s_ZipedCrashDumpFileNames), archives);
}

TEST_F(CrashDumpTest, AnArchiveIsSentAsItIsAndAMinidumpIsNotSentTwice) {
    CrashReportServer endpoint(200);
    CrashDump::SetServerHost(endpoint.server());
    // An archive whose name holds ".dmp", and a minidump whose archive was made by an earlier
    // start that ended before it could delete the minidump (with other host texts then).
    const std::string older = gzip("first crash", dir + "crash-10-1.dmp=d=a=v=.stzip");
    // Same base name as the minidump below but older texts. Made anew now, the archive would be
    // called crash-10-2=new=a=v=.stzip.
    const std::string archived = gzip("second crash", dir + "crash-10-2=old=a=v=.stzip");
    writeFile(dir + "crash-10-2.dmp", "second crash");
    CrashDump::InitCrashDump();
    CrashDump::SetHostTexts("new", "a", "v");
    while (CrashDump::HasReportsWaiting()) uploadOnce();

    std::vector<crash_test::ReceivedUpload> got = endpoint.uploads();
    // Two uploads for three files: the minidump is covered by the archive it already has.
    ASSERT_EQ(got.size(), 2u);
    std::set<std::string> sent;
    for (const auto& u : got) {
        sent.insert(u.fileName);
        // Compares the raw gzip bytes, so packing an archive a second time would be noticed.
        EXPECT_EQ(u.content, u.fileName == "crash-10-2=old=a=v=.stzip" ? archived : older)
            << "not compressed again";
    }
    EXPECT_EQ(sent, (std::set<std::string>{"crash-10-1.dmp=d=a=v=.stzip", "crash-10-2=old=a=v=.stzip"}));
    // The leftover minidump must be gone as well, or the next start would report the same crash
    // again.
    EXPECT_TRUE(names().empty());
}

TEST_F(CrashDumpTest, ServerSettingTakesOnlyAServer) {
    struct Case {
        const char* text;
        bool taken;
    };
    // Refused are another scheme, a path, a user name, a port above 65535, a query, an empty host
    // and a missing scheme.
    const Case cases[] = {{"http://127.0.0.1:8080", true},
                          {"https://reports.example.org", true},
                          {"http://[::1]:9000", true},
                          {"ftp://host", false},
                          {"http://host/other/path", false},
                          {"http://user@host", false},
                          {"http://host:99999", false},
                          {"http://host?x=1", false},
                          {"http://", false},
                          {"host:80", false}};
    for (const Case& c : cases) {
        // A known value first, so that a refused text can be seen to leave the earlier setting in
        // place.
        CrashDump::SetServerHost("http://before");
        EXPECT_EQ(CrashDump::SetServerHost(c.text), c.taken) << c.text;
        EXPECT_EQ(CrashDump::CRASH_DUMP_SERVER_ADDRESS,
                  c.taken ? std::string(c.text) + "/apple/up/log.php" : "http://before/apple/up/log.php")
            << c.text;
    }
}

// ---- real crashes ----

volatile int* g_nowhere = nullptr;
// Volatile, so the compiler cannot assume the recursion is endless and reshape it.
volatile bool g_deeper = true;

// Uses up the stack: a frame holds at least 512 bytes, so a stack of 8 MiB is gone after at most
// 16384 calls. Handing on the frame's address and reading from it after the call keep the compiler
// from turning the recursion into a loop.
int deepen(volatile char* previous) {
    volatile char frame[512];
    frame[0] = *previous;
    return g_deeper ? deepen(frame) + frame[1] : 0;
}

// The faults are meant: the undefined-behaviour checker must let them reach the crash handler.
__attribute__((no_sanitize("undefined"))) void crashBy(int kind) {
    switch (kind) {
        case 0:
            *g_nowhere = 1;
            break;
        case 1:
            // Needs no break, since abort does not return.
            std::abort();
        case 2: {
            volatile char start = 0;
            deepen(&start);
            break;
        }
    }
}

TEST_F(CrashDumpTest, AChildsCrashReachesTheEndpointAtTheNextStart) {
    struct Case {
        const char* what;
        int kind;
        int signal;
        const char* signalLine;
    };
    // The null write can be pinned down to its details: code 1 means that the address is not
    // mapped, and the address is zero. For the stack overflow the address varies, so just the
    // signal is checked.
    const Case cases[] = {
        {"null write", 0, SIGSEGV, "signal 11 SIGSEGV code 1\naddress 0x0000000000000000\n"},
        {"abort", 1, SIGABRT, "signal 6 SIGABRT"},
        {"stack overflow", 2, SIGSEGV, "signal 11 SIGSEGV"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        newStart();
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Changes the child's copy alone; the test process itself goes on without the handler.
            CrashDump::s_bInstallCrashHandler = true;
            CrashDump::InitCrashDump();
            crashBy(c.kind);
            // Reached if the fault did not end the child. Status 0 then fails the check below in
            // either build, and _exit keeps the child from running the test program's own exit
            // code.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
#if !defined(TA2_UNDER_ASAN)
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ends as it would have without the handler";
        EXPECT_EQ(WTERMSIG(status), c.signal);
#else
        // AddressSanitizer may handle the fault itself and end the child with an exit code instead
        // of the signal, so anything but a clean exit is accepted.
        ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
#endif
        std::set<std::string> left = names();
        // Exactly one file also means that no .partial file was left beside the minidump.
        ASSERT_EQ(left.size(), 1u);
        const std::string name = *left.begin();
        // The middle number is copied from the name itself, since it cannot be known beforehand;
        // the rest must match, with the child's process id last. For crash-1700-42.dmp the second
        // hyphen is at index 10, so substr(6, 4) gives 1700.
        EXPECT_EQ(name,
                  "crash-" + name.substr(6, name.find('-', 6) - 6) + "-" + std::to_string(child) + ".dmp");
        const std::string dump = readFile(dir + name);
        EXPECT_EQ(dump.rfind("crash dump 1\n", 0), 0u);
        EXPECT_NE(dump.find(c.signalLine), std::string::npos) << dump.substr(0, 200);
        for (const char* section : {"\nregisters\n", "\nbacktrace\n  #0 0x", "\nstack ", "\nmaps\n"})
            EXPECT_NE(dump.find(section), std::string::npos) << section;
        // The closing line shows that the report was written to its end and not cut short.
        EXPECT_EQ(dump.substr(dump.size() - 4), "end\n");

        CrashReportServer endpoint(200);
        CrashDump::SetServerHost(endpoint.server());
        // Plays the next start in the parent, which finds the child's minidump in the directory
        // they share.
        CrashDump::InitCrashDump();
        while (CrashDump::HasReportsWaiting()) uploadOnce();
        std::vector<crash_test::ReceivedUpload> got = endpoint.uploads();
        ASSERT_EQ(got.size(), 1u);
        // Cuts the four characters of .dmp; the host texts are empty, so four equals signs follow.
        EXPECT_EQ(got[0].fileName, name.substr(0, name.size() - 4) + "====.stzip");
        EXPECT_EQ(gunzip(got[0].content), dump);
        // The next round depends on this too, as it expects to find a single file.
        EXPECT_TRUE(names().empty());
    }
}

TEST_F(CrashDumpTest, AnUploadThreadDoesNotOutliveTheProcess) {
#if defined(__SANITIZE_ADDRESS__)
    // The child allocates after a fork of a process with other threads; AddressSanitizer's
    // allocator may have been locked by one of them at the fork, and the child then waits forever.
    GTEST_SKIP() << "needs the C library's allocator in a forked child";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "needs the C library's allocator in a forked child";
#endif
#endif
    CrashReportServer endpoint(0);  // holds every connection
    CrashDump::SetServerHost(endpoint.server());
    // Ready-made, so the child has nothing to compress and goes straight to the upload.
    gzip("dump", dir + "crash-10-1====.stzip");
    // Run before the fork, so the child inherits the list with the waiting archive.
    CrashDump::InitCrashDump();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CrashDump::SendCrashDump();
        usleep(300 * 1000);  // by now the upload waits for its answer (if not, it ends all the same)
        // std::exit and not _exit: exit handlers and static destructors run while the upload
        // thread is still busy, and that must neither crash nor change the exit status.
        std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    // No answer came, so the archive must still be there for the next start.
    EXPECT_EQ(names(), (std::set<std::string>{"crash-10-1====.stzip"}));
}

}  // namespace
