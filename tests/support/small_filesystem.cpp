/*
 * Mounts a tmpfs of limited size on a folder and detaches it on destruction. The process first
 * enters a private mount namespace; if that or the mount fails, the object stays unmounted and
 * keeps the system's reason.
 */
#include "support/small_filesystem.h"

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>

namespace varn::test {
namespace {

// Moves this process into a mount namespace of its own, once.
bool privateMounts(std::string& reason) {
    // -1 is untried, 0 failed and 1 done; a failure is remembered with its reason and not tried
    // again.
    static int result = -1;
    static std::string why;
    if (result < 0) {
        // A new namespace can still share its mounts with the old one; MS_PRIVATE, set recursively
        // from the root, stops later mounts from spreading there.
        result = ::unshare(CLONE_NEWNS) == 0 &&
                 ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        if (!result) why = std::string("unshare/mount: ") + std::strerror(errno);
    }
    reason = why;
    return result == 1;
}

}  // namespace

SmallFilesystem::SmallFilesystem(const std::filesystem::path& folder, std::size_t bytes)
    : folder_(folder) {
    std::filesystem::create_directories(folder);
    if (!privateMounts(reason_)) return;
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        reason_ = std::string("mount tmpfs: ") + std::strerror(errno);
        return;
    }
    mounted_ = true;
}

SmallFilesystem::~SmallFilesystem() {
    // MNT_DETACH takes the mount away even while files in it are open.
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
}

}  // namespace varn::test
