// Crash reports in the hosts: the server flag, and a minidump left by an earlier run that the
// headless host's cover compresses and sends to an endpoint on loopback.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "crash_report_server.h"
#include "host_support.h"

namespace {

using namespace hosttest;

TEST(CrashReportHost, BothHostsShowTheServerFlag) {
    for (const char* exe : {TA2_HEADLESS_EXE, TA2_DESKTOP_EXE}) {
        RunResult r = run(std::string("'") + exe + "' --help");
        EXPECT_EQ(r.exitCode, 0) << exe;
        EXPECT_NE(r.out.find("--crash-report-server http://HOST[:PORT]"), std::string::npos) << exe;
    }
    RunResult bad = run(std::string("'") + TA2_HEADLESS_EXE + "' --crash-report-server 'http://host/other'");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("usage:"), std::string::npos);
}

TEST(CrashReportHost, TheCoverSendsTheReportOfAnEarlierCrash) {
    TempDir dir;
    const std::string dump = "crash dump 1\nsignal 11 SIGSEGV code 1\nend\n";
    std::ofstream(dir.file("crash-1700000000-42.dmp"), std::ios::binary) << dump;
    crash_test::CrashReportServer endpoint(200);
    RunResult r =
        run(std::string("'") + TA2_HEADLESS_EXE + "' --no-logo --null-renderer --frames 30 --writable '" +
            dir.file("") + "' --crash-report-server " + endpoint.server());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<crash_test::ReceivedUpload> got = endpoint.uploads();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].fieldName, "file");
    EXPECT_EQ(got[0].fileName, "crash-1700000000-42====.stzip");  // no host texts on the desktop
    EXPECT_EQ(crash_test::gunzip(got[0].content), dump);
    for (const auto& entry : std::filesystem::directory_iterator(dir.file("")))
        EXPECT_EQ(entry.path().filename().string().find("crash-"), std::string::npos) << entry.path();
}

}  // namespace
