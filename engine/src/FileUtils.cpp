/*
 * Resolves names against an ordered list of search roots, and reads, writes, lists and removes
 * files through POSIX and stdio calls. Lookups by name go through fullPathForFilename, so
 * isFileExist and getFileData agree on which root wins, while readFile, listDirectory and
 * removeFile take the path as given. The search roots and the writable path live in one shared
 * instance and get their trailing slash when they are set, so a name can be appended directly.
 */
#include "engine/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/Log.h"

namespace engine {

namespace {

// An empty string stays empty: as a search root it leaves names relative to the working directory,
// where a "/" would make them absolute.
std::string withTrailingSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// mkdir -p; true when the directory exists afterwards.
bool makeDirectories(const std::string& dir) {
    if (dir.empty()) return false;
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos) {
        // Starting at pos + 1 steps over a leading slash: "/a/b/" gives "/a", then "/a/b", then
        // the whole string once next is npos.
        size_t next = dir.find('/', pos + 1);
        partial = dir.substr(0, next);
        if (!partial.empty() && partial != "/") {
            // EEXIST is also what a plain file of that name gives, so the stat at the end decides
            // whether a directory is really there.
            if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
        pos = next;
    }
    struct stat st;
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string currentDirectory() {
    char buf[4096];
    if (::getcwd(buf, sizeof buf)) return buf;
    return ".";
}

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write may take fewer bytes than asked, so the loop goes on from the first byte not yet
        // written.
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    m_searchPaths.clear();
    for (const std::string& p : paths) addSearchPath(p);
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::string root = withTrailingSlash(path);
    // A root that is already listed moves instead of appearing twice: with "a/" and "b/", adding
    // "a" leaves "b/", "a/". The comparison comes after the slash is added, so "a" and "a/" count
    // as the same root.
    m_searchPaths.erase(std::remove(m_searchPaths.begin(), m_searchPaths.end(), root), m_searchPaths.end());
    if (front) {
        m_searchPaths.insert(m_searchPaths.begin(), root);
    } else {
        m_searchPaths.push_back(root);
    }
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return "";
    if (name[0] == '/') return isRegularFile(name) ? name : "";
    // Without roots the name is tried against the working directory; once there are roots, they
    // alone decide and the first match wins.
    if (m_searchPaths.empty()) return isRegularFile(name) ? name : "";
    for (const std::string& root : m_searchPaths) {
        std::string candidate = root + name;
        if (isRegularFile(candidate)) return candidate;
    }
    return "";
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

bool FileUtils::getFileData(const std::string& name, std::string& out) const {
    out.clear();
    std::string path = fullPathForFilename(name);
    if (path.empty()) return false;
    return readFile(path, out);
}

bool FileUtils::readFile(const std::string& path, std::string& out) const {
    out.clear();
    if (path.empty()) return false;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    // The content is collected aside and swapped in after a clean read, so a failure halfway
    // leaves out empty rather than cut short.
    std::string data;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
    // fread returns 0 both at the end and on an error; ferror tells them apart and must be asked
    // before fclose.
    bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) return false;
    out.swap(data);
    return true;
}

// The path that was set wins, then the environment variable if it is not empty, then "writable"
// below the working directory. The directory is created on each call if needed, and the path is
// returned even when that fails.
std::string FileUtils::getWritablePath() const {
    std::string dir = m_writablePath;
    if (dir.empty()) {
        const char* env = std::getenv("TA2_WRITABLE_DIR");
        dir = (env && *env) ? std::string(env) : currentDirectory() + "/writable";
        dir = withTrailingSlash(dir);
    }
    if (!makeDirectories(dir))
        logError("cannot create the writable directory %s: %s", dir.c_str(), std::strerror(errno));
    return dir;
}

void FileUtils::setWritablePath(const std::string& dir) {
    m_writablePath = withTrailingSlash(dir);
}

bool FileUtils::writeFileAtomically(const std::string& path, const std::string& data) const {
    size_t slash = path.rfind('/');
    // The directory part is needed for the sync at the end: "a.txt" gives ".", "/a.txt" gives "/",
    // "/d/a.txt" gives "/d".
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    std::string tmpl = path + ".tmp-XXXXXX";
    // mkstemp replaces the X characters in place, so it needs a writable, terminated buffer. The
    // temporary file sits next to the target because rename cannot cross file systems.
    std::vector<char> tmpName(tmpl.begin(), tmpl.end());
    tmpName.push_back('\0');

    int fd = ::mkstemp(tmpName.data());
    if (fd < 0) {
        logError("cannot write %s: no temporary file (%s)", path.c_str(), std::strerror(errno));
        return false;
    }
    const char* step = nullptr;
    if (!writeAll(fd, data.data(), data.size())) {
        step = "write";
    } else if (::fsync(fd) != 0) {
        // The data must reach the disk before the rename; otherwise a crash could leave the final
        // name on an incomplete file.
        step = "fsync";
    }
    // close can change errno, so the reason of the first failed step is saved before it. The close
    // runs after a failure too, so the descriptor is not leaked.
    int savedErrno = errno;
    if (::close(fd) != 0 && !step) {
        step = "close";
        savedErrno = errno;
    }
    if (!step && ::rename(tmpName.data(), path.c_str()) != 0) {
        step = "rename";
        savedErrno = errno;
    }
    if (step) {
        ::unlink(tmpName.data());
        logError("cannot write %s: %s failed (%s); the previous file is unchanged", path.c_str(), step,
                 std::strerror(savedErrno));
        return false;
    }
    // The rename itself lives in the directory; make it durable too.
    int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

// A directory that cannot be opened gives the same empty list as an empty one. readdir promises no
// order, hence the sort, which compares bytes.
std::vector<std::string> FileUtils::listDirectory(const std::string& dir) const {
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return names;
    while (struct dirent* entry = ::readdir(d)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        names.emplace_back(entry->d_name);
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

bool FileUtils::removeFile(const std::string& path) const {
    return ::unlink(path.c_str()) == 0;
}

}  // namespace engine
