#pragma once

#include <filesystem>
#include <string>

namespace varn {

// The right to write one data file: an exclusive lock on a lock file beside it, held for as long
// as this object lives and dropped by the system when the process ends, however it ends. Two
// editors of the same file, whatever their environment, never both hold it. An open-file-
// description lock (a Windows file lock there), so two holders in one process exclude each other
// as two processes do.
class FileLock {
  public:
    FileLock() = default;  // holds nothing
    // Tries once, without waiting. When the lock cannot be had, problem() says why, in Japanese.
    static FileLock take(const std::filesystem::path& dataFile);
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return handle_ != -1; }
    const std::string& problem() const { return problem_; }

    // The lock file of a data file: ".NAME.lock" in the data file's folder.
    static std::filesystem::path lockFileFor(const std::filesystem::path& dataFile);

  private:
    void release();
    long long handle_ = -1;  // a file descriptor, or on Windows a HANDLE; -1 for none
    std::string problem_;
};

}  // namespace varn
