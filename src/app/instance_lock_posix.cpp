// The single-instance lock as an open-file-description lock on a file of this user.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "app/instance_lock.h"

namespace varn {

namespace {

bool setLock(int fd, short type) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;  // the whole file
    fl.l_pid = 0;  // required for open-file-description locks
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) return true;
        if (errno != EINTR) return false;
    }
}

std::string lockFileProblem(const std::filesystem::path& path, const std::string& reason) {
    return "エディターのロックファイル「" + path.string() + "」" + reason;
}

// The lock file, opened for reading and writing; -1 when it cannot be used, with the reason. A
// file that is not a regular file of this user (planted in a shared temporary folder) is not
// used.
int openLockFile(const std::filesystem::path& path, std::string& problem) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        problem =
            lockFileProblem(path, "を開けません（" + std::string(std::strerror(errno)) + "）。");
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
        ::close(fd);
        problem = lockFileProblem(path, "は、このユーザーの通常のファイルではないため使えません。");
        return -1;
    }
    return fd;
}

}  // namespace

std::filesystem::path InstanceLock::lockFilePath(const std::string& name) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) {
        const std::filesystem::path dir(runtime);
        std::error_code ec;
        if (dir.is_absolute() && std::filesystem::is_directory(dir, ec))
            return dir / (name + ".lock");
    }
    std::error_code ec;
    std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    if (ec) temp = "/tmp";
    return temp / (name + "-" + std::to_string(::getuid()) + ".lock");
}

InstanceLock InstanceLock::acquire(const std::string& name) {
    const std::filesystem::path path = lockFilePath(name);
    std::string problem;
    const int fd = openLockFile(path, problem);
    if (fd < 0) return InstanceLock(-1, true, problem);
    if (setLock(fd, F_WRLCK)) {
        // Turned into a shared lock at once and atomically, so that an editor starting meanwhile
        // either waits for it or finds it shared; never does it find no lock at all.
        setLock(fd, F_RDLCK);
        return InstanceLock(fd, false);
    }
    // Another editor holds the lock, shared or still exclusive while it converts: wait for the
    // shared form and keep it, so that editors started after this one are read-only too. The wait
    // is bounded: a lock some other program keeps exclusive never stops the start, which then
    // goes on read-only.
    for (int tries = 0; tries < 100; ++tries) {
        if (setLock(fd, F_RDLCK)) return InstanceLock(fd, true);
        ::usleep(10'000);
    }
    return InstanceLock(fd, true, lockFileProblem(path, "を他のプログラムが使用中です。"));
}

InstanceLock::~InstanceLock() {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

}  // namespace varn
