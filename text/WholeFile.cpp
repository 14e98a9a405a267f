#include "text/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "text/Messages.h"

std::optional<std::string> WriteWholeFile(const std::string& path, const std::string& bytes) {
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return SystemErrorText(errno);
    // mkstemp creates the file for its owner only.
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0) {
        ::fchmod(fd, old.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }

    std::optional<std::string> failure;
    for (std::size_t written = 0; !failure && written < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno != EINTR) failure = SystemErrorText(errno);
        } else {
            written += static_cast<std::size_t>(n);
        }
    }
    if (!failure && ::fsync(fd) != 0) failure = SystemErrorText(errno);
    if (::close(fd) != 0 && !failure) failure = SystemErrorText(errno);
    if (!failure && std::rename(temporary.c_str(), path.c_str()) != 0) failure = SystemErrorText(errno);
    if (failure) std::remove(temporary.c_str());
    return failure;
}
