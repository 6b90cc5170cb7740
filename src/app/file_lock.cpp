#include "app/file_lock.h"

#include <cerrno>
#include <cstring>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace varn {
namespace {

constexpr const char* kHeldElsewhere =
    "このユニットデータは、別のエディターが書き込み用に開いています。";

std::string cannotLock(const std::filesystem::path& lockFile, const std::string& why) {
    std::string text = "ユニットデータの書き込み用のロック「";
    text += lockFile.filename().string();
    text += "」を作れません。（";
    text += why;
    text += "）";
    return text;
}

}  // namespace

std::filesystem::path FileLock::lockFileFor(const std::filesystem::path& dataFile) {
    std::string name = ".";
    name += dataFile.filename().string();
    name += ".lock";
    return dataFile.parent_path() / name;
}

FileLock::~FileLock() {
    release();
}

FileLock::FileLock(FileLock&& other) noexcept
    : handle_(std::exchange(other.handle_, -1)), problem_(std::move(other.problem_)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        handle_ = std::exchange(other.handle_, -1);
        problem_ = std::move(other.problem_);
    }
    return *this;
}

#ifdef _WIN32

FileLock FileLock::take(const std::filesystem::path& dataFile) {
    FileLock lock;
    const auto path = lockFileFor(dataFile);
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        lock.problem_ = cannotLock(path, "エラー " + std::to_string(::GetLastError()));
        return lock;
    }
    OVERLAPPED whole{};
    if (!::LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                      &whole)) {
        ::CloseHandle(h);
        lock.problem_ = kHeldElsewhere;
        return lock;
    }
    lock.handle_ = reinterpret_cast<long long>(h);
    return lock;
}

void FileLock::release() {
    if (handle_ == -1) return;
    ::CloseHandle(reinterpret_cast<HANDLE>(handle_));  // closing the handle drops its lock
    handle_ = -1;
}

#else

FileLock FileLock::take(const std::filesystem::path& dataFile) {
    FileLock lock;
    const auto path = lockFileFor(dataFile);
    // Writable by the group too, so that users who share a game folder exclude each other.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0664);
    if (fd < 0) {
        lock.problem_ = cannotLock(path, std::strerror(errno));
        return lock;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        lock.problem_ = cannotLock(path, "通常のファイルではありません");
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
        lock.problem_ = err == EAGAIN || err == EACCES ? std::string(kHeldElsewhere)
                                                       : cannotLock(path, std::strerror(err));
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

#endif

}  // namespace varn
