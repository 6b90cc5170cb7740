/*
 * Shares between the platforms the lock file's naming, the failure text and the passing of both
 * handles from one owner to the next.
 */
#include "app/file_lock.h"

#include <utility>

#include "app/file_lock_reasons.h"
#include "unitfile/file_access.h"
#include "unitfile/path_text.h"

namespace varn {

std::string detail::cannotLock(const std::filesystem::path& lockFile, const std::string& why) {
    std::string text = "ユニットデータの書き込み用のロック「";
    text += textOfPath(lockFile.filename());
    text += "」を作れません。（";
    text += why;
    text += "）";
    return text;
}

std::filesystem::path FileLock::lockFileFor(const std::filesystem::path& dataFile) {
    const std::filesystem::path real = resolveLinks(dataFile);
    // UTF-8 on both sides keeps a Japanese name intact: /d/a.dat gives /d/.a.dat.lock.
    std::u8string name = u8".";
    name += real.filename().u8string();
    name += u8".lock";
    return real.parent_path() / name;
}

FileLock::~FileLock() {
    release();
}

// The -1 left in the source keeps its destructor from closing the handles taken over.
FileLock::FileLock(FileLock&& other) noexcept
    : handle_(std::exchange(other.handle_, -1)),
      fileHandle_(std::exchange(other.fileHandle_, -1)),
      problem_(std::move(other.problem_)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        // Handles overwritten without this would stay open, and their locks held, until the
        // process ends.
        release();
        handle_ = std::exchange(other.handle_, -1);
        fileHandle_ = std::exchange(other.fileHandle_, -1);
        problem_ = std::move(other.problem_);
    }
    return *this;
}

}  // namespace varn
