/*
 * Moves the single-instance lock, leaving -1 in the source so that its destructor closes nothing.
 */
#include "app/instance_lock.h"

namespace varn {

InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : handle_(other.handle_), readOnly_(other.readOnly_), problem_(std::move(other.problem_)) {
    other.handle_ = -1;
}

}  // namespace varn
