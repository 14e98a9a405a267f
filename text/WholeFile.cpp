#include "text/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "text/Messages.h"

WholeFileWriter::WholeFileWriter(std::string path) : path_(std::move(path)), temporary_(path_ + ".XXXXXX") {
    fd_ = ::mkstemp(temporary_.data());
    if (fd_ < 0) {
        failure_ = SystemErrorText(errno);
        temporary_.clear();  // nothing was created
        return;
    }
    // mkstemp creates the file for its owner only.
    struct stat old {};
    if (::stat(path_.c_str(), &old) == 0) {
        ::fchmod(fd_, old.st_mode & 07777);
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

bool WholeFileWriter::Write(const char* data, std::size_t size) {
    if (failure_) return false;
    for (std::size_t written = 0; written < size;) {
        const ssize_t n = ::write(fd_, data + written, size - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            failure_ = SystemErrorText(errno);
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

std::optional<std::string> WholeFileWriter::Commit() {
    if (failure_) return failure_;
    if (::fsync(fd_) != 0) failure_ = SystemErrorText(errno);
    if (::close(fd_) != 0 && !failure_) failure_ = SystemErrorText(errno);
    fd_ = -1;
    if (!failure_ && std::rename(temporary_.c_str(), path_.c_str()) != 0) failure_ = SystemErrorText(errno);
    if (!failure_) committed_ = true;
    return failure_;
}

std::optional<std::string> WriteWholeFile(const std::string& path, const std::string& bytes) {
    WholeFileWriter writer(path);
    writer.Write(bytes);
    return writer.Commit();
}
