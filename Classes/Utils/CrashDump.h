#pragma once
// Crash reports. Minidumps of an earlier crash are compressed into archives at start-up and the
// archives are sent one at a time from the cover screen, on a worker thread. For now only the
// shared state of the sending side is here: the archives waiting to go out and the flag of a
// running upload. The cover starts an upload whenever none is running and archives are waiting.

#include <atomic>
#include <string>
#include <vector>

class CrashDump {
public:
    // Set by the main thread before an upload thread starts, cleared by that thread at its end.
    static std::atomic<bool> s_bIsUploading;
    // Full paths of the archives waiting for upload. The main thread touches the list only while
    // s_bIsUploading is clear; the upload thread takes its entry while it is set.
    static std::vector<std::string> s_ZipedCrashDumpFileNames;

    // Sets s_bIsUploading and starts one detached upload thread.
    static void SendCrashDump();
    // The body of the upload thread: takes the last archive of the list (the list is worked from
    // its end). Without a transfer the archive stays on disk and is found again at the next start.
    static void UploadFile();

private:
    static void* sendThread(void* arg);
};
