#pragma once

#include <cstdint>

namespace varn::test {

// Makes file permissions count for this thread while the object lives. Root passes every
// permission check, so as root the capabilities that override them (CAP_DAC_OVERRIDE,
// CAP_DAC_READ_SEARCH, CAP_FOWNER) leave the effective set and come back afterwards; for any other
// user permissions count anyway.
class PermissionsEnforced {
  public:
    PermissionsEnforced();
    ~PermissionsEnforced();
    PermissionsEnforced(const PermissionsEnforced&) = delete;
    PermissionsEnforced& operator=(const PermissionsEnforced&) = delete;

    // False only when running as root and the capabilities could not be dropped.
    bool active() const { return active_; }

  private:
    bool active_ = false;
    bool dropped_ = false;
    std::uint32_t saved_[2] = {0, 0};
};

}  // namespace varn::test
