// The data file's lock as exclusive Windows file locks (LockFileEx): on a range of the data file
// past any end it can have, so that no read or write of the file meets it, and on the lock file.
#include <windows.h>

#include <string>

#include "app/file_lock.h"
#include "app/file_lock_reasons.h"
#include "unitfile/file_access.h"

namespace varn {
namespace {

// Far past the end of any data file; the range locked there is one byte.
constexpr DWORD kPastEndHigh = 0x7FFFFFFF;

// Locks lengthLow + lengthHigh * 2^32 bytes from offsetHigh * 2^32.
bool lockExclusive(HANDLE h, DWORD offsetHigh, DWORD lengthLow, DWORD lengthHigh) {
    OVERLAPPED at{};
    at.OffsetHigh = offsetHigh;
    return ::LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, lengthLow,
                        lengthHigh, &at) != 0;
}

// The data file itself, locked: its handle; nothing when it cannot be opened; held is false when
// another holds it. It is opened sharing everything, so that the game and a replacement go on.
HANDLE lockDataFile(const std::filesystem::path& real, bool& heldElsewhere) {
    heldElsewhere = false;
    const HANDLE h = ::CreateFileW(real.c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return h;
    if (::GetFileType(h) != FILE_TYPE_DISK) {
        ::CloseHandle(h);
        return INVALID_HANDLE_VALUE;
    }
    if (lockExclusive(h, kPastEndHigh, 1, 0)) return h;
    heldElsewhere = ::GetLastError() == ERROR_LOCK_VIOLATION || ::GetLastError() == ERROR_IO_PENDING;
    ::CloseHandle(h);
    return INVALID_HANDLE_VALUE;
}

}  // namespace

FileLock FileLock::take(const std::filesystem::path& dataFile) {
    FileLock lock;
    const std::filesystem::path real = resolveLinks(dataFile);
    bool heldElsewhere = false;
    const HANDLE file = lockDataFile(real, heldElsewhere);
    if (heldElsewhere) {
        lock.problem_ = detail::kLockHeldElsewhere;
        return lock;
    }
    if (file != INVALID_HANDLE_VALUE) lock.fileHandle_ = reinterpret_cast<long long>(file);
    const auto path = lockFileFor(real);
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT,
                             nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        std::string why = "エラー ";
        why += std::to_string(::GetLastError());
        lock.problem_ = detail::cannotLock(path, why);
        lock.release();
        return lock;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileType(h) != FILE_TYPE_DISK || !::GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))) {
        ::CloseHandle(h);
        lock.problem_ = detail::cannotLock(path, "通常のファイルではありません");
        lock.release();
        return lock;
    }
    if (!lockExclusive(h, 0, MAXDWORD, MAXDWORD)) {  // the whole lock file
        ::CloseHandle(h);
        lock.problem_ = detail::kLockHeldElsewhere;
        lock.release();
        return lock;
    }
    lock.handle_ = reinterpret_cast<long long>(h);
    return lock;
}

void FileLock::follow(const std::filesystem::path& dataFile) {
    if (!held()) return;
    bool heldElsewhere = false;
    const HANDLE file = lockDataFile(resolveLinks(dataFile), heldElsewhere);
    if (file == INVALID_HANDLE_VALUE) return;  // the same file, still locked through the old handle
    if (fileHandle_ != -1) ::CloseHandle(reinterpret_cast<HANDLE>(fileHandle_));
    fileHandle_ = reinterpret_cast<long long>(file);
}

void FileLock::release() {
    // Closing a handle drops its locks.
    if (handle_ != -1) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
    if (fileHandle_ != -1) ::CloseHandle(reinterpret_cast<HANDLE>(fileHandle_));
    handle_ = fileHandle_ = -1;
}

}  // namespace varn
