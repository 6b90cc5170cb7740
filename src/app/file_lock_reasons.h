#pragma once

#include <filesystem>
#include <string>

// Why a data file's lock could not be had: the same Japanese texts on every system
// (file_lock_posix.cpp, file_lock_windows.cpp).
namespace varn::detail {

inline constexpr const char* kLockHeldElsewhere =
    "このユニットデータは、別のエディターが書き込み用に開いています。";

// The lock file could not be made or opened, for the reason why.
std::string cannotLock(const std::filesystem::path& lockFile, const std::string& why);

}  // namespace varn::detail
