#pragma once
// A crash-report endpoint on loopback for the upload tests: listens on 127.0.0.1 on a port the
// system picks, reads each request whole, takes the multipart file part apart, and answers with
// the status it was made with, or holds the connection open without answering (status 0) until it
// is stopped. Requests are served one after another; everything stops in the destructor.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace crash_test {

struct ReceivedUpload {
    std::string method, target;
    std::string fieldName, fileName;  // of the multipart part
    std::string content;              // the part's bytes
};

class CrashReportServer {
public:
    explicit CrashReportServer(int status);
    ~CrashReportServer();
    CrashReportServer(const CrashReportServer&) = delete;
    CrashReportServer& operator=(const CrashReportServer&) = delete;

    // "http://127.0.0.1:PORT", as the crash-report server setting takes it.
    std::string server() const;
    // Requests read whole so far, and connections accepted.
    std::vector<ReceivedUpload> uploads();
    int connections() const { return m_connections; }

private:
    void serve();
    void handle(int fd);

    int m_status;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::mutex m_mutex;
    std::vector<ReceivedUpload> m_uploads;
    std::vector<int> m_held;
    std::thread m_thread;
};

// A loopback port nobody listens on (bound, then closed).
int closedLoopbackPort();

}  // namespace crash_test
