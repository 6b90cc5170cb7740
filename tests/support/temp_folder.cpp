/*
 * Gives each test its own working directory and puts the old one back afterwards, with helpers to
 * write and read whole files there. The constructor remembers the current directory, claims an
 * unused name, restricts the folder and only then enters it. The destructor goes the other way: it
 * leaves, unlocks and deletes.
 */
#include "support/temp_folder.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "unitfile/path_text.h"

namespace varn::test {

TempFolder::TempFolder() : previous_(std::filesystem::current_path()) {
    // A new name of the system's temporary folder, for this user alone (as mkdtemp makes one).
    std::random_device seed;
    std::mt19937_64 names(seed());
    const auto temp = std::filesystem::temp_directory_path();
    for (int tries = 0; tries < 100 && path_.empty(); ++tries) {
        auto candidate = temp / ("varn-test-" + std::to_string(names() % 1'000'000'000'000ULL));
        // create_directory returns false when the folder already exists, so a name taken by
        // another test leads to another try, up to 100.
        if (std::filesystem::create_directory(candidate)) path_ = std::move(candidate);
    }
    if (path_.empty()) throw std::runtime_error("no new temporary folder");
    // replace drops all group and other permissions, which add would leave in place.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    std::filesystem::current_path(path_);
}

TempFolder::~TempFolder() {
    // Errors go into ec because a destructor must not throw.
    std::error_code ec;
    // Left before deletion, as Windows does not remove a process's current directory.
    std::filesystem::current_path(previous_, ec);
    // Tests may leave folders read-only; make them removable again.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    // The loop unlocks a folder before increment steps into it, so nested locked folders are
    // reached too.
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempFolder::operator/(const std::string& name) const {
    return path_ / pathFromText(name);
}

void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    // Binary mode keeps Windows from turning each "\n" into "\r\n", so the file holds exactly the
    // bytes given.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

void writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::vector<std::uint8_t> readBytes(const std::filesystem::path& path) {
    // A file that cannot be opened reads as empty, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace varn::test
