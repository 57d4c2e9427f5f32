#include "CrashDump.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <tuple>

#include "JniUtils.h"
#include "engine/CrashHandler.h"
#include "engine/FileUtils.h"

#ifndef TA2_CRASH_REPORT_SERVER
#define TA2_CRASH_REPORT_SERVER ""
#endif

namespace {

constexpr size_t kMaxNameText = 40;
const char* const kTemporarySuffix = ".tmp";

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool contains(const std::string& s, const std::string& part) {
    return s.find(part) != std::string::npos;
}

std::string baseName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

bool nameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

// Report files are named by the crash handler and by ZipCrashDump from safe texts only; anything
// else in the directory is not ours (and could not go into a multipart header as it is).
bool reportName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name) {
        if (!nameChar(c) && c != '=') return false;
    }
    return true;
}

bool fileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Data and name on disk before the minidump they replace is deleted.
bool syncFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

void syncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// One gzip stream of `dump`, written under a temporary name and renamed to `archive` once every
// write and the close went through. False leaves no file behind.
bool compressFile(const std::string& dump, const std::string& archive) {
    const std::string temporary = archive + kTemporarySuffix;
    FILE* in = std::fopen(dump.c_str(), "rb");
    if (!in) return false;
    gzFile out = gzopen(temporary.c_str(), "wb");
    if (!out) {
        std::fclose(in);
        return false;
    }
    bool ok = true;
    static thread_local char buffer[64 * 1024];
    size_t n;
    while (ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        ok = gzwrite(out, buffer, unsigned(n)) == int(n);
    if (std::ferror(in)) ok = false;
    std::fclose(in);
    if (gzclose(out) != Z_OK) ok = false;
    if (ok) ok = syncFile(temporary);
    if (ok) ok = std::rename(temporary.c_str(), archive.c_str()) == 0;
    if (!ok) {
        std::remove(temporary.c_str());
        return false;
    }
    syncDirectory(directoryOf(archive));
    return true;
}

// ---- the upload thread ----

std::thread g_uploadThread;  // touched by the main thread only
std::atomic<bool> g_stopping{false};
std::atomic<bool> g_curlReady{false};

// At exit the running upload is cut short and waited for, before the statics it uses (and the
// libraries' own exit handlers, registered before this one) go away.
void stopUploadAtExit() {
    g_stopping = true;
    if (g_uploadThread.joinable()) g_uploadThread.join();
}

size_t discardBody(char*, size_t size, size_t count, void*) {
    return size * count;
}

int abortWhenStopping(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return g_stopping ? 1 : 0;
}

bool validPort(const std::string& digits) {
    if (digits.empty() || digits.size() > 5) return false;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
    }
    long port = std::strtol(digits.c_str(), nullptr, 10);
    return port >= 1 && port <= 65535;
}

// "http://HOST[:PORT]" or "https://HOST[:PORT]", HOST a name, an IPv4 address or a bracketed IPv6
// address. Nothing else may follow: the text must not change the path, add a user or a query.
bool validServer(const std::string& server) {
    size_t at = server.rfind("http://", 0) == 0 ? 7 : server.rfind("https://", 0) == 0 ? 8 : 0;
    if (at == 0 || at >= server.size()) return false;
    size_t hostEnd = at;
    if (server[at] == '[') {
        hostEnd = server.find(']', at);
        if (hostEnd == std::string::npos || hostEnd == at + 1) return false;
        for (size_t i = at + 1; i < hostEnd; ++i) {
            char c = server[i];
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
        }
        ++hostEnd;
    } else {
        while (hostEnd < server.size() && server[hostEnd] != ':') {
            char c = server[hostEnd];
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
            ++hostEnd;
        }
        if (hostEnd == at) return false;
    }
    if (hostEnd == server.size()) return true;
    return server[hostEnd] == ':' && validPort(server.substr(hostEnd + 1));
}

std::string defaultServerAddress() {
    const std::string server = TA2_CRASH_REPORT_SERVER;
    return validServer(server) ? server + "/apple/up/log.php" : std::string();
}

}  // namespace

const std::string CrashDump::CRASH_DUMP_EXT = ".dmp";
const std::string CrashDump::CRASH_DUMP_ZIP_EXT = ".stzip";
const std::string CrashDump::CRASH_DUMP_SERVER_PATH = "/apple/up/log.php";
std::string CrashDump::CRASH_DUMP_SERVER_ADDRESS = defaultServerAddress();
engine::CrashHandler* CrashDump::s_ptrExceptionHandler = nullptr;
std::vector<std::string> CrashDump::s_CrashDumpFileNames;
std::vector<std::string> CrashDump::s_ZipedCrashDumpFileNames;
std::atomic<bool> CrashDump::s_bIsUploading{false};
size_t CrashDump::s_nMaxArchives = 10;
long CrashDump::s_nConnectTimeoutSeconds = 8;
long CrashDump::s_nTransferTimeoutSeconds = 15;
bool CrashDump::s_bInstallCrashHandler = true;
std::string CrashDump::s_DeviceType;
std::string CrashDump::s_AndroidVersion;
std::string CrashDump::s_AppVersion;

bool dumpCallback(const engine::CrashDumpDescriptor& descriptor, void* context, bool succeeded) {
    // Inside the signal handler: nothing more to do than tell whether the minidump is there. It is
    // compressed and sent at the next start.
    (void)descriptor;
    (void)context;
    return succeeded;
}

bool CrashDump::IsValidServer(const std::string& server) {
    return validServer(server);
}

bool CrashDump::SetServerHost(const std::string& server) {
    if (server.empty()) {
        CRASH_DUMP_SERVER_ADDRESS.clear();
        return true;
    }
    if (!validServer(server)) return false;
    CRASH_DUMP_SERVER_ADDRESS = server + CRASH_DUMP_SERVER_PATH;
    return true;
}

std::string CrashDump::SafeNameText(const std::string& text) {
    std::string safe;
    for (char c : text) {
        if (safe.size() == kMaxNameText) break;
        safe += nameChar(c) ? c : '_';
    }
    return safe;
}

std::string CrashDump::ArchivePathFor(const std::string& dumpPath, const std::string& device,
                                      const std::string& android, const std::string& app) {
    std::string stem = dumpPath.size() >= 4 ? dumpPath.substr(0, dumpPath.size() - 4) : std::string();
    return stem + "=" + SafeNameText(device) + "=" + SafeNameText(android) + "=" + SafeNameText(app) + "=" +
           CRASH_DUMP_ZIP_EXT;
}

void CrashDump::SetHostTexts(const std::string& device, const std::string& android, const std::string& app) {
    s_DeviceType = device;
    s_AndroidVersion = android;
    s_AppVersion = app;
}

void CrashDump::InitCrashDump() {
    const std::string dir = engine::FileUtils::getInstance()->getWritablePath();
    if (s_bInstallCrashHandler && !s_ptrExceptionHandler)
        s_ptrExceptionHandler = engine::CrashHandler::install(dir, dumpCallback, nullptr);
    if (s_bIsUploading) return;
    CheckCrashDump(dir);
    // The upload thread never calls the host: the texts for the archive names are taken here.
    if (!s_CrashDumpFileNames.empty())
        SetHostTexts(JniUtils::getDeviceType(), JniUtils::GetAndroidVersion(), JniUtils::GetAppVersion());
}

void CrashDump::CheckCrashDump(const std::string& dir) {
    const std::string partialPrefix = engine::CrashHandler::kDumpPrefix;
    const std::string partialSuffix = engine::CrashHandler::kPartialExtension;
    for (const std::string& name : engine::FileUtils::getInstance()->listDirectory(dir)) {
        if (!reportName(name)) continue;
        const std::string path = dir + name;
        if (endsWith(name, CRASH_DUMP_ZIP_EXT)) {
            s_ZipedCrashDumpFileNames.push_back(path);
        } else if (endsWith(name, CRASH_DUMP_ZIP_EXT + kTemporarySuffix)) {
            std::remove(path.c_str());  // an archive cut short; its minidump is still there
        } else if (name.rfind(partialPrefix, 0) == 0 && endsWith(name, partialSuffix)) {
            // A minidump whose writing was cut short: what it holds is still worth sending.
            std::string dump = path.substr(0, path.size() - partialSuffix.size()) + CRASH_DUMP_EXT;
            if (std::rename(path.c_str(), dump.c_str()) == 0) s_CrashDumpFileNames.push_back(dump);
        } else if (contains(name, CRASH_DUMP_EXT)) {
            s_CrashDumpFileNames.push_back(path);
        } else if (contains(name, CRASH_DUMP_ZIP_EXT)) {
            s_ZipedCrashDumpFileNames.push_back(path);
        }
    }
}

void CrashDump::ZipCrashDump() {
    std::vector<std::string> dumps;
    dumps.swap(s_CrashDumpFileNames);
    // Not cut short at exit: compressing takes moments, and a minidump is only deleted once its
    // archive is complete.
    for (const std::string& dump : dumps) {
        const std::string archive = ArchivePathFor(dump, s_DeviceType, s_AndroidVersion, s_AppVersion);
        // A minidump whose archive was made before (the process ended between the two steps) is
        // not compressed and sent a second time.
        const std::string stemName = baseName(dump.substr(0, dump.size() - CRASH_DUMP_EXT.size())) + "=";
        bool archived =
            stemName.size() > 1 &&
            std::any_of(s_ZipedCrashDumpFileNames.begin(), s_ZipedCrashDumpFileNames.end(),
                        [&](const std::string& a) { return baseName(a).rfind(stemName, 0) == 0; });
        if (!archived && fileExists(archive)) {
            s_ZipedCrashDumpFileNames.push_back(archive);
            archived = true;
        }
        if (archived) {
            std::remove(dump.c_str());
            continue;
        }
        if (!compressFile(dump, archive)) continue;  // kept for the next start
        std::remove(dump.c_str());
        s_ZipedCrashDumpFileNames.push_back(archive);
    }
}

void CrashDump::TrimArchives() {
    std::vector<std::string>& list = s_ZipedCrashDumpFileNames;
    std::vector<std::tuple<long long, long long, std::string>> byAge;
    for (const std::string& path : list) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) continue;  // gone already; its upload will find nothing
        byAge.emplace_back((long long)st.st_mtim.tv_sec, (long long)st.st_mtim.tv_nsec, path);
    }
    if (byAge.size() <= s_nMaxArchives) return;
    std::sort(byAge.begin(), byAge.end());
    const size_t excess = byAge.size() - s_nMaxArchives;
    for (size_t i = 0; i < excess; ++i) {
        const std::string& oldest = std::get<2>(byAge[i]);
        std::remove(oldest.c_str());
        list.erase(std::find(list.begin(), list.end(), oldest));
    }
}

bool CrashDump::HasReportsWaiting() {
    return !s_ZipedCrashDumpFileNames.empty() || !s_CrashDumpFileNames.empty();
}

void CrashDump::SendCrashDump() {
    if (s_bIsUploading) return;
    static const bool curlReady = [] {
        bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        std::atexit(stopUploadAtExit);
        return ok;
    }();
    g_curlReady = curlReady;
    if (g_uploadThread.joinable()) g_uploadThread.join();  // the last one has ended: the flag is clear
    s_bIsUploading = true;
    try {
        g_uploadThread = std::thread(sendThread, nullptr);
    } catch (const std::system_error&) {
        s_bIsUploading = false;  // no thread to be had now; the cover tries again
    }
}

void CrashDump::WaitForUpload() {
    if (g_uploadThread.joinable()) g_uploadThread.join();
}

void* CrashDump::sendThread(void* arg) {
    (void)arg;
    UploadFile();
    return nullptr;
}

void CrashDump::UploadFile() {
    ZipCrashDump();
    TrimArchives();
    if (s_ZipedCrashDumpFileNames.empty()) {
        s_bIsUploading = false;
        return;
    }
    const std::string path = s_ZipedCrashDumpFileNames.back();
    s_ZipedCrashDumpFileNames.pop_back();
    CURL* curl =
        !CRASH_DUMP_SERVER_ADDRESS.empty() && g_curlReady && !g_stopping ? curl_easy_init() : nullptr;
    if (!curl) {
        s_bIsUploading = false;  // nothing sent: the archive waits for the next start
        return;
    }
    curl_mime* form = curl_mime_init(curl);
    curl_mimepart* part = curl_mime_addpart(form);
    curl_mime_name(part, "file");
    // The endpoint reads the device, Android and application versions from the file name.
    bool readable = curl_mime_filedata(part, path.c_str()) == CURLE_OK;
    curl_mime_filename(part, baseName(path).c_str());
    curl_mime_type(part, "application/octet-stream");
    // No "Expect: 100-continue" round trip: the body is small.
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");

    curl_easy_setopt(curl, CURLOPT_URL, CRASH_DUMP_SERVER_ADDRESS.c_str());
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, form);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, s_nConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, s_nTransferTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
#endif
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discardBody);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, abortWhenStopping);

    if (readable && curl_easy_perform(curl) == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        // Delivered only when the endpoint says so; any other answer keeps the archive on disk.
        if (status >= 200 && status < 300) std::remove(path.c_str());
    }
    curl_slist_free_all(headers);
    curl_mime_free(form);
    curl_easy_cleanup(curl);
    s_bIsUploading = false;
}
