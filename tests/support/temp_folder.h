#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace varn::test {

// A fresh folder for one test, made the working directory while it lives; removed afterwards.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // name is UTF-8, as every text the program turns into a path.
    std::filesystem::path operator/(const std::string& name) const;

  private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
void writeText(const std::filesystem::path& path, const std::string& text);
std::vector<std::uint8_t> readBytes(const std::filesystem::path& path);
std::string readText(const std::filesystem::path& path);

}  // namespace varn::test
