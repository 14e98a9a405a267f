#include "text/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>


WholeFileWriter::WholeFileWriter(std::string path, SystemErrorWords words)
    : path_(std::move(path)), words_(std::move(words)), temporary_(path_ + ".XXXXXX") {
    fd_ = ::mkstemp(temporary_.data());
    if (fd_ < 0) {
        failure_ = words_(errno);
        temporary_.clear();  // nothing was created
        return;
    }
    // mkstemp creates the file for its owner only. A file that is there
    // keeps its mode, unless its mode keeps us from reading it: a file the
    // program cannot use is not made unusable again.
    struct stat old {};
    if (::stat(path_.c_str(), &old) == 0 && ::access(path_.c_str(), R_OK) == 0) {
        ::fchmod(fd_, old.st_mode & 0777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd_, 0666 & ~mask);
    }
}

WholeFileWriter::~WholeFileWriter() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !temporary_.empty()) std::remove(temporary_.c_str());
}

bool WholeFileWriter::write(const char* data, std::size_t size) {
    if (failure_) return false;
    for (std::size_t written = 0; written < size;) {
        const ssize_t n = ::write(fd_, data + written, size - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            failure_ = words_(errno);
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

bool WholeFileWriter::close() {
    if (failure_) return false;
    if (::fsync(fd_) != 0) failure_ = words_(errno);
    if (::close(fd_) != 0 && !failure_) failure_ = words_(errno);
    fd_ = -1;
    return !failure_;
}

std::optional<std::string> WholeFileWriter::commit() {
    if (close() && std::rename(temporary_.c_str(), path_.c_str()) != 0) failure_ = words_(errno);
    if (!failure_) committed_ = true;
    return failure_;
}

std::optional<std::string> WholeFileWriter::commitWithoutReplacing(bool& exists) {
    exists = false;
    if (!close()) return failure_;
    int result = ::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, path_.c_str(), RENAME_NOREPLACE);
    if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without the no-replace rename: a hard link is
        // refused just as atomically when the name is taken.
        result = ::link(temporary_.c_str(), path_.c_str());
        if (result == 0) std::remove(temporary_.c_str());
    }
    if (result != 0) {
        exists = errno == EEXIST;
        failure_ = words_(errno);
        return failure_;
    }
    committed_ = true;
    return std::nullopt;
}

std::optional<std::string> writeWholeFile(const std::string& path, const std::string& bytes, SystemErrorWords words) {
    WholeFileWriter writer(path, std::move(words));
    writer.write(bytes);
    return writer.commit();
}

std::optional<std::string> pathThroughLinks(const std::string& path) {
    namespace fs = std::filesystem;
    constexpr int maxHops = 40;  // as the kernel's own limit on a path's links
    fs::path current = path;
    for (int hops = 0; hops < maxHops; ++hops) {
        std::error_code error;
        if (!fs::is_symlink(current, error)) return current.string();
        const fs::path next = fs::read_symlink(current, error);
        if (error) return current.string();
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return std::nullopt;
}
