#pragma once
// Crash reports. The engine's crash handler writes a minidump into the writable directory when the
// native code crashes. At the next start the game lists the minidumps and the archives left
// there; while the cover shows, an upload thread compresses the minidumps into archives (one gzip
// stream each, named after the device, the Android version and the application version) and sends
// the archives one at a time to the crash-report endpoint. An archive is deleted only after the
// endpoint answered with a 2xx status; otherwise it waits for the next start.
//
// Threads: the main thread lists the files, asks the host for its texts and starts the upload
// thread; the upload thread touches only the two lists (while s_bIsUploading is set), the files of
// the report directory, zlib and libcurl. It never calls into the host or the engine.

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

namespace engine {
class CrashHandler;
struct CrashDumpDescriptor;
}  // namespace engine

class CrashDump {
public:
    static const std::string CRASH_DUMP_EXT;      // ".dmp": a minidump
    static const std::string CRASH_DUMP_ZIP_EXT;  // ".stzip": a compressed report
    // The endpoint's path on its server.
    static const std::string CRASH_DUMP_SERVER_PATH;  // "/apple/up/log.php"
    // The crash-report endpoint: the server setting followed by CRASH_DUMP_SERVER_PATH; empty
    // while no server is set, and then nothing is sent (the archives wait on disk).
    static std::string CRASH_DUMP_SERVER_ADDRESS;

    // Installed once by InitCrashDump, never removed.
    static engine::CrashHandler* s_ptrExceptionHandler;
    // Full paths of the minidumps found at start, waiting to be compressed.
    static std::vector<std::string> s_CrashDumpFileNames;
    // Full paths of the archives waiting for upload.
    static std::vector<std::string> s_ZipedCrashDumpFileNames;
    // Set by the main thread before an upload thread starts, cleared by that thread at its end.
    // The main thread touches the two lists only while it is clear.
    static std::atomic<bool> s_bIsUploading;

    // ---- settings (set on the main thread before the first upload) ----
    // "http://HOST[:PORT]" or "https://HOST[:PORT]" (no path, no user, no query); the endpoint
    // becomes that followed by CRASH_DUMP_SERVER_PATH. Empty clears it. False, and nothing
    // changed, for any other text.
    static bool SetServerHost(const std::string& server);
    static bool IsValidServer(const std::string& server);
    // At most this many archives are kept; the oldest go first.
    static size_t s_nMaxArchives;
    // Seconds for the connection and for the whole transfer.
    static long s_nConnectTimeoutSeconds;
    static long s_nTransferTimeoutSeconds;
    // Whether InitCrashDump installs the signal handlers (a process whose runtime owns the fault
    // signals, like a desktop Java VM, only sends the reports).
    static bool s_bInstallCrashHandler;

    // The first native init: installs the crash handler writing into the engine's writable
    // directory, lists the report files there and, when minidumps wait, takes the host's device,
    // Android and application texts for their archive names. Compresses nothing.
    static void InitCrashDump();
    // Lists the report files of `dir` (which ends with '/'). A name ending in ".stzip" is an
    // archive; a name that contains ".dmp" is a minidump; an archive cut short is deleted and a
    // minidump cut short is kept as a minidump; names with other characters than [A-Za-z0-9._=-]
    // are not ours and are skipped.
    static void CheckCrashDump(const std::string& dir);
    // Compresses every listed minidump into its archive: written under a temporary name, every
    // write and the close checked, renamed, and only then the minidump deleted. A minidump that
    // cannot be compressed stays for the next start; one whose archive exists already is deleted
    // (its report waits already). Runs on the upload thread.
    static void ZipCrashDump();
    // Whether an upload thread has anything to do: minidumps to compress or archives to send.
    static bool HasReportsWaiting();
    // Sets s_bIsUploading and starts one upload thread (the first call sets up libcurl).
    static void SendCrashDump();
    // The body of the upload thread: compresses the waiting minidumps, trims the archives to
    // s_nMaxArchives, then sends the last archive of the list (the list is worked from its end).
    static void UploadFile();
    // Waits for a running upload thread to end (tests; the exit does it by itself).
    static void WaitForUpload();

    // A host text reduced to [A-Za-z0-9._-] (other bytes become '_') and at most 40 characters.
    static std::string SafeNameText(const std::string& text);
    // The archive of a minidump: its path without the last four characters, then
    // "=device=android=app=.stzip" with the three texts made safe.
    static std::string ArchivePathFor(const std::string& dumpPath, const std::string& device,
                                      const std::string& android, const std::string& app);
    // The host texts used for archive names (taken by InitCrashDump on the main thread).
    static void SetHostTexts(const std::string& device, const std::string& android, const std::string& app);

private:
    static void* sendThread(void* arg);
    static void TrimArchives();
    static std::string s_DeviceType, s_AndroidVersion, s_AppVersion;
};

// The crash handler's after-dump callback: returns whether the minidump was written, so a crash
// whose minidump was written counts as handled.
bool dumpCallback(const engine::CrashDumpDescriptor& descriptor, void* context, bool succeeded);
