#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

namespace varn {

// The system-wide single-instance lock "Verdaris_Unit_Editor". The editor that takes it while no
// other editor runs is the writer; every editor started while another runs (even one that is
// itself read-only) is read-only. Held for the whole run; the system drops it when the process
// ends, however it ends.
//
// On Windows it is the named mutex itself. Elsewhere it is an open-file-description lock on a
// file in $XDG_RUNTIME_DIR (or the temporary folder, with the user id in the name): every editor
// holds a shared lock for its whole run, so an exclusive one can only be had while no editor
// runs. An editor that cannot open the lock file runs read-only, since two writers could lose
// each other's work.
class InstanceLock {
  public:
    static InstanceLock acquire(const std::string& name = "Verdaris_Unit_Editor");
    ~InstanceLock();
    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&&) = delete;
    InstanceLock(const InstanceLock&) = delete;

    bool readOnly() const { return readOnly_; }
    // Why the editor is read-only when no other editor is the cause: the lock could not be made
    // or another program keeps it. Empty for a writer and while another editor runs.
    const std::string& problem() const { return problem_; }

    // Where the lock file for name lives (not used on Windows).
    static std::filesystem::path lockFilePath(const std::string& name);

  private:
    InstanceLock(std::intptr_t handle, bool readOnly, std::string problem = {})
        : handle_(handle), readOnly_(readOnly), problem_(std::move(problem)) {}
    std::intptr_t handle_ = -1;  // a file descriptor, or on Windows a HANDLE; -1 for none
    bool readOnly_ = false;
    std::string problem_;
};

}  // namespace varn
