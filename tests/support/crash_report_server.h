#pragma once
// A crash-report endpoint on loopback for the upload tests: listens on 127.0.0.1 on a port the
// system picks, reads each request whole, takes the multipart file part apart, and answers with
// the status it was made with, or holds the connection open without answering (status 0) until it
// is stopped. Requests are served one after another; everything stops in the destructor.
// Header-only: the game suite and the host suite both use it.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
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

namespace detail {

constexpr int kPollMs = 50;
constexpr auto kRequestDeadline = std::chrono::seconds(10);
constexpr size_t kMaxRequest = 16 * 1024 * 1024;

inline std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The value of a header in a block of "Name: value\r\n" lines (names compared without case).
inline std::string header(const std::string& head, const std::string& name) {
    const std::string lowHead = lower(head);
    const std::string key = "\r\n" + lower(name) + ":";
    size_t at = lowHead.find(key);
    if (at == std::string::npos) return "";
    at += key.size();
    size_t end = head.find("\r\n", at);
    std::string value = head.substr(at, end == std::string::npos ? std::string::npos : end - at);
    while (!value.empty() && value.front() == ' ') value.erase(value.begin());
    return value;
}

// name="..." inside a Content-Disposition value.
inline std::string quoted(const std::string& value, const std::string& key) {
    const std::string marker = key + "=\"";
    size_t at = value.find(marker);
    if (at == std::string::npos) return "";
    at += marker.size();
    size_t end = value.find('"', at);
    return end == std::string::npos ? "" : value.substr(at, end - at);
}

inline void parseMultipart(const std::string& contentType, const std::string& body, ReceivedUpload& out) {
    size_t b = contentType.find("boundary=");
    if (b == std::string::npos) return;
    const std::string boundary = "--" + contentType.substr(b + 9);
    size_t start = body.find(boundary);
    if (start == std::string::npos) return;
    size_t headStart = start + boundary.size();  // at "\r\n"
    size_t headEnd = body.find("\r\n\r\n", headStart);
    if (headEnd == std::string::npos) return;
    const std::string partHead = body.substr(headStart, headEnd - headStart + 2);
    const std::string disposition = header(partHead, "Content-Disposition");
    out.fieldName = quoted(disposition, "name");
    out.fileName = quoted(disposition, "filename");
    size_t contentStart = headEnd + 4;
    size_t contentEnd = body.find("\r\n" + boundary, contentStart);
    if (contentEnd != std::string::npos) out.content = body.substr(contentStart, contentEnd - contentStart);
}

}  // namespace detail

inline CrashReportServer::CrashReportServer(int status) : m_status(status) {
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t size = sizeof address;
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listen, 16) != 0 ||
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        std::abort();
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

inline CrashReportServer::~CrashReportServer() {
    m_stop = true;
    m_thread.join();
    for (int fd : m_held) ::close(fd);
    ::close(m_listen);
}

inline std::string CrashReportServer::server() const {
    return "http://127.0.0.1:" + std::to_string(m_port);
}

inline std::vector<ReceivedUpload> CrashReportServer::uploads() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_uploads;
}

inline void CrashReportServer::serve() {
    while (!m_stop) {
        pollfd p{m_listen, POLLIN, 0};
        if (::poll(&p, 1, detail::kPollMs) <= 0) continue;
        int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        ++m_connections;
        handle(fd);
    }
}

inline void CrashReportServer::handle(int fd) {
    std::string request;
    size_t headEnd = std::string::npos, needed = std::string::npos;
    const auto deadline = std::chrono::steady_clock::now() + detail::kRequestDeadline;
    char chunk[16384];
    while (!m_stop && std::chrono::steady_clock::now() < deadline && request.size() < detail::kMaxRequest) {
        if (needed != std::string::npos && request.size() >= needed) break;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, detail::kPollMs) <= 0) continue;
        ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) break;
        request.append(chunk, size_t(n));
        if (headEnd == std::string::npos && (headEnd = request.find("\r\n\r\n")) != std::string::npos) {
            std::string length = detail::header(request.substr(0, headEnd + 2), "Content-Length");
            needed = headEnd + 4 + (length.empty() ? 0 : std::strtoul(length.c_str(), nullptr, 10));
        }
    }
    if (headEnd != std::string::npos && request.size() >= needed) {
        ReceivedUpload upload;
        const std::string head = request.substr(0, headEnd + 2);
        size_t space = head.find(' ');
        upload.method = head.substr(0, space);
        upload.target = head.substr(space + 1, head.find(' ', space + 1) - space - 1);
        detail::parseMultipart(detail::header(head, "Content-Type"), request.substr(headEnd + 4), upload);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_uploads.push_back(upload);
    }
    if (m_status == 0) {
        m_held.push_back(fd);  // no answer at all, until the server stops
        return;
    }
    const std::string answer = "HTTP/1.1 " + std::to_string(m_status) +
                               " Answer\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
    ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
    ::close(fd);
}

// A loopback port nobody listens on (bound, then closed).
inline int closedLoopbackPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

// The bytes of one gzip stream, or a text that says why there are none.
inline std::string gunzip(const std::string& data) {
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return "<no inflate>";
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = uInt(data.size());
    std::string out;
    char buffer[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - z.avail_out);
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END ? out : "<not one gzip stream>";
}

}  // namespace crash_test
