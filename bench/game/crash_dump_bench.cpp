// What the crash reporter costs the first native init, before the first frame: the handler, the
// listing of the report directory and, when minidumps wait, the host's texts. With archives or
// large minidumps waiting it must cost no more than with none: compressing and sending happen on
// the upload thread later.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "CrashDump.h"
#include "engine/FileUtils.h"

namespace {

namespace fs = std::filesystem;

// A report directory holding `count` files named by `name`, each `size` bytes.
class ReportDirectory {
public:
    ReportDirectory(int count, size_t size, const char* kind) {
        std::string pattern = (fs::temp_directory_path() / "ta2-crash-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        m_dir = pattern + "/";
        const std::string bytes(size, 'x');
        for (int i = 0; i < count; ++i) {
            std::string name = "crash-1700000000-" + std::to_string(1000 + i) + kind;
            std::ofstream(m_dir + name, std::ios::binary) << bytes;
        }
        engine::FileUtils::getInstance()->setWritablePath(m_dir);
    }
    ~ReportDirectory() {
        engine::FileUtils::getInstance()->setWritablePath("");
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

private:
    std::string m_dir;
};

void runInit(benchmark::State& state) {
    CrashDump::s_bInstallCrashHandler = true;  // installed by the first call, as at a real start
    for (auto _ : state) {
        CrashDump::InitCrashDump();
        state.PauseTiming();
        CrashDump::s_CrashDumpFileNames.clear();
        CrashDump::s_ZipedCrashDumpFileNames.clear();
        state.ResumeTiming();
    }
}

void BM_InitCrashDumpWithArchives(benchmark::State& state) {
    ReportDirectory dir(int(state.range(0)), 20 * 1024, "====.stzip");
    runInit(state);
}
BENCHMARK(BM_InitCrashDumpWithArchives)->ArgName("archives")->Arg(0)->Arg(10);

void BM_InitCrashDumpWithMinidumps(benchmark::State& state) {
    ReportDirectory dir(int(state.range(0)), 1024 * 1024, ".dmp");
    runInit(state);
}
BENCHMARK(BM_InitCrashDumpWithMinidumps)->ArgName("minidumps")->Arg(10);

}  // namespace
