// The data file's lock as an exclusive Windows file lock (LockFileEx) on the lock file.
#include <windows.h>

#include <string>

#include "app/file_lock.h"
#include "app/file_lock_reasons.h"

namespace varn {

FileLock FileLock::take(const std::filesystem::path& dataFile) {
    FileLock lock;
    const auto path = lockFileFor(dataFile);
    // Full sharing lets a second editor open the file as well, so a conflict shows up at
    // LockFileEx and gets its own message instead of an open error. OPEN_ALWAYS takes a lock file
    // left from an earlier run as it is: only the lock counts, not the file's existence.
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        std::string why = "エラー ";
        why += std::to_string(::GetLastError());
        lock.problem_ = detail::cannotLock(path, why);
        return lock;
    }
    if (::GetFileType(h) != FILE_TYPE_DISK) {
        ::CloseHandle(h);
        lock.problem_ = detail::cannotLock(path, "通常のファイルではありません");
        return lock;
    }
    OVERLAPPED whole{};
    // The zeroed OVERLAPPED starts the range at offset 0 and the two MAXDWORD halves give the
    // longest length, so even an empty lock file is covered. LOCKFILE_FAIL_IMMEDIATELY keeps
    // take() from waiting.
    if (!::LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                      &whole)) {
        ::CloseHandle(h);
        lock.problem_ = detail::kLockHeldElsewhere;
        return lock;
    }
    // INVALID_HANDLE_VALUE has the same bits as -1 and was turned away above, so a stored handle
    // cannot be mistaken for "none".
    lock.handle_ = reinterpret_cast<long long>(h);
    return lock;
}

void FileLock::release() {
    if (handle_ == -1) return;
    ::CloseHandle(reinterpret_cast<HANDLE>(handle_));  // closing the handle drops its lock
    // Makes a further release() do nothing, as when the destructor runs later.
    handle_ = -1;
}

}  // namespace varn
