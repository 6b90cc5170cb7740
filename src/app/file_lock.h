#pragma once

#include <filesystem>
#include <string>

namespace varn {

// The right to write one data file, held for as long as this object lives and dropped by the
// system when the process ends, however it ends. It belongs to the file, not to a name of it: an
// exclusive lock on the data file itself (flock, or on Windows a lock past its end, which no
// read or write meets), so that links, second names, mounts and a deleted lock file cannot go
// round it; and one on the lock file beside it, which earlier editors take and which keeps the
// name held while a write replaces the file by a new one. Two editors of the same file, whatever
// their environment, never both hold it; locks of open files, so two holders in one process
// exclude each other as two processes do.
class FileLock {
  public:
    FileLock() = default;  // holds nothing
    // Tries once, without waiting. When the lock cannot be had, problem() says why, in Japanese.
    // A link named is followed: the lock is the file's it names.
    static FileLock take(const std::filesystem::path& dataFile);
    // After a write put a new file in the place of the one locked (a replacement), locks that new
    // file too; the lock file stays held meanwhile.
    void follow(const std::filesystem::path& dataFile);
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return handle_ != -1 || fileHandle_ != -1; }
    const std::string& problem() const { return problem_; }

    // The lock file of a data file: ".NAME.lock" in the folder of the file it stands for.
    static std::filesystem::path lockFileFor(const std::filesystem::path& dataFile);

  private:
    void release();
    long long handle_ = -1;      // the lock file's: a file descriptor, or on Windows a HANDLE
    long long fileHandle_ = -1;  // the data file's; -1 for none
    std::string problem_;
};

}  // namespace varn
