// The data file's lock: flock(2) on the data file itself, and an open-file-description lock
// (fcntl F_OFD_SETLK) on the lock file beside it.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/file_lock.h"
#include "app/file_lock_reasons.h"
#include "unitfile/file_access.h"

namespace varn {
namespace {

// The data file itself, locked: its descriptor; -1 when it cannot be locked (no such regular file,
// or a file system without flock); -2 when another holds it.
int lockDataFile(const std::filesystem::path& real) {
    const int fd = ::open(real.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    int r;
    do {
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    if (r == 0) return fd;
    const int err = errno;
    ::close(fd);
    return err == EWOULDBLOCK ? -2 : -1;
}

// A lock file made in a folder its group may write is the group's to take as well: it gets the
// folder's group and the group's write permission, whatever this user's umask.
void shareWithFolderGroup(int fd, const std::filesystem::path& folder) {
    struct stat dir {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &dir) != 0 || !(dir.st_mode & S_IWGRP)) return;
    (void)!::fchown(fd, uid_t(-1), dir.st_gid);
    (void)!::fchmod(fd, 0664);
}

// The lock file, made when missing; -1 with errno when it cannot be opened for writing.
int openLockFile(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0664);
    if (fd >= 0) {
        shareWithFolderGroup(fd, path.parent_path());
        return fd;
    }
    if (errno != EEXIST) return -1;
    return ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
}

}  // namespace

FileLock FileLock::take(const std::filesystem::path& dataFile) {
    FileLock lock;
    const std::filesystem::path real = resolveLinks(dataFile);
    const int file = lockDataFile(real);
    if (file == -2) {
        lock.problem_ = detail::kLockHeldElsewhere;
        return lock;
    }
    lock.fileHandle_ = file;
    const auto path = lockFileFor(real);
    const int fd = openLockFile(path);
    if (fd < 0) {
        // A lock file this user may not write (made by an earlier editor with another user's
        // umask) leaves the data file's own lock, which is enough.
        if (lock.fileHandle_ >= 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
            return lock;
        lock.problem_ = detail::cannotLock(path, std::strerror(errno));
        lock.release();
        return lock;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        lock.problem_ = detail::cannotLock(path, "通常のファイルではありません");
        lock.release();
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
        lock.release();
        return lock;
    }
    lock.handle_ = fd;
    return lock;
}

void FileLock::follow(const std::filesystem::path& dataFile) {
    if (!held()) return;
    const int file = lockDataFile(resolveLinks(dataFile));
    if (file < 0) return;  // the same file, still locked through the old descriptor
    if (fileHandle_ >= 0) ::close(static_cast<int>(fileHandle_));
    fileHandle_ = file;
}

void FileLock::release() {
    // Closing a descriptor drops its lock.
    if (handle_ != -1) ::close(static_cast<int>(handle_));
    if (fileHandle_ != -1) ::close(static_cast<int>(fileHandle_));
    handle_ = fileHandle_ = -1;
}

}  // namespace varn
