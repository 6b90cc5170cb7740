// The data file's lock as an open-file-description lock (fcntl F_OFD_SETLK) on the lock file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/file_lock.h"
#include "app/file_lock_reasons.h"

namespace varn {

FileLock FileLock::take(const std::filesystem::path& dataFile) {
    FileLock lock;
    const auto path = lockFileFor(dataFile);
    // Writable by the group too, so that users who share a game folder exclude each other.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0664);
    if (fd < 0) {
        lock.problem_ = detail::cannotLock(path, std::strerror(errno));
        return lock;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        lock.problem_ = detail::cannotLock(path, "通常のファイルではありません");
        return lock;
    }
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;  // the whole file; l_pid stays 0, as these locks require
    int r;
    do {
        r = ::fcntl(fd, F_OFD_SETLK, &fl);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        const int err = errno;
        ::close(fd);
        lock.problem_ = err == EAGAIN || err == EACCES
                            ? std::string(detail::kLockHeldElsewhere)
                            : detail::cannotLock(path, std::strerror(err));
        return lock;
    }
    lock.handle_ = fd;
    return lock;
}

void FileLock::release() {
    if (handle_ == -1) return;
    ::close(static_cast<int>(handle_));  // closing the descriptor drops its lock
    handle_ = -1;
}

}  // namespace varn
