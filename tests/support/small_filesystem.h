#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace varn::test {

// A RAM file system of a few pages mounted on a folder while the object lives, to fill a disk
// for real. The mount lives in a mount namespace of this process alone, so it vanishes with the
// process whatever happens. Mounting needs CAP_SYS_ADMIN; without it mounted() is false and
// reason() says why.
class SmallFilesystem {
  public:
    SmallFilesystem(const std::filesystem::path& folder, std::size_t bytes);
    ~SmallFilesystem();
    SmallFilesystem(const SmallFilesystem&) = delete;
    SmallFilesystem& operator=(const SmallFilesystem&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& reason() const { return reason_; }

  private:
    std::filesystem::path folder_;
    bool mounted_ = false;
    std::string reason_;
};

}  // namespace varn::test
