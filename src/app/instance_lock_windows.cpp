// The single-instance lock as the named mutex itself.
#include <windows.h>

#include "app/instance_lock.h"

namespace varn {

std::filesystem::path InstanceLock::lockFilePath(const std::string&) {
    return {};
}

InstanceLock InstanceLock::acquire(const std::string& name) {
    const std::wstring wide = std::filesystem::path(name).wstring();
    // An existing mutex means another editor runs: keep a handle, never own it.
    if (HANDLE existing = ::OpenMutexW(SYNCHRONIZE, FALSE, wide.c_str()))
        return InstanceLock(reinterpret_cast<std::intptr_t>(existing), true);
    HANDLE created = ::CreateMutexW(nullptr, TRUE, wide.c_str());
    if (!created)
        return InstanceLock(-1, true,
                            "エディターの起動を知らせる名前付きミューテックスを作れません。");
    // Another editor may have created it between the two calls; then this one does not own it.
    const bool raced = ::GetLastError() == ERROR_ALREADY_EXISTS;
    return InstanceLock(reinterpret_cast<std::intptr_t>(created), raced);
}

InstanceLock::~InstanceLock() {
    if (handle_ == -1) return;
    HANDLE h = reinterpret_cast<HANDLE>(handle_);
    if (!readOnly_) ::ReleaseMutex(h);
    ::CloseHandle(h);
}

}  // namespace varn
