/*
 * Clears three capability bits from the calling thread's effective set and puts the saved set back
 * on destruction, through the raw capget and capset calls.
 */
#include "support/permissions_enforced.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace varn::test {
namespace {

// Bits 1, 2 and 3, so the mask is 14 and lies wholly in data[0], which holds capabilities 0 to 31.
constexpr std::uint32_t kOverrides =
    (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

bool getCaps(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
}

bool setCaps(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

PermissionsEnforced::PermissionsEnforced() {
    if (::geteuid() != 0) {
        active_ = true;
        return;
    }
    __user_cap_data_struct data[2]{};
    if (!getCaps(data)) return;
    saved_[0] = data[0].effective;
    saved_[1] = data[1].effective;
    // The permitted set is left alone, which lets the destructor raise these bits again.
    data[0].effective &= ~kOverrides;
    if (!setCaps(data)) return;
    dropped_ = active_ = true;
}

PermissionsEnforced::~PermissionsEnforced() {
    if (!dropped_) return;
    __user_cap_data_struct data[2]{};
    if (!getCaps(data)) return;
    data[0].effective = saved_[0];
    data[1].effective = saved_[1];
    setCaps(data);
}

}  // namespace varn::test
