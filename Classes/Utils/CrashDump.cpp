#include "CrashDump.h"

#include <thread>

std::atomic<bool> CrashDump::s_bIsUploading{false};
std::vector<std::string> CrashDump::s_ZipedCrashDumpFileNames;

void CrashDump::SendCrashDump() {
    s_bIsUploading = true;
    std::thread(sendThread, nullptr).detach();
}

void* CrashDump::sendThread(void* arg) {
    (void)arg;
    UploadFile();
    return nullptr;
}

void CrashDump::UploadFile() {
    if (!s_ZipedCrashDumpFileNames.empty()) s_ZipedCrashDumpFileNames.pop_back();
    // No transfer is made from this build: the archive is kept on disk for the next start.
    s_bIsUploading = false;
}
