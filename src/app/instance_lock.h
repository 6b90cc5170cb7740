#pragma once

#include <string>

namespace varn {

// The system-wide single-instance lock "Verdaris_Unit_Editor". The editor that takes it while no
// other editor runs is the writer; every editor started while another runs (even one that is
// itself read-only) is read-only. Held for the whole run; the system drops it when the process
// ends, however it ends.
class InstanceLock {
public:
    static InstanceLock acquire(const std::string& name = "Verdaris_Unit_Editor");
    ~InstanceLock();
    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&&) = delete;
    InstanceLock(const InstanceLock&) = delete;

    bool readOnly() const { return readOnly_; }

private:
    InstanceLock(int handle, bool readOnly) : handle_(handle), readOnly_(readOnly) {}
    int handle_ = -1;
    bool readOnly_ = false;
};

}  // namespace varn
