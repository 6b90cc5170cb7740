#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace varn {

// A path from a text as users, command lines and settings give it, and back: UTF-8 on Windows
// (where the path itself is UTF-16), the path's own bytes elsewhere. The plain std::string
// constructor and string() of std::filesystem::path would use a narrow code page on Windows and
// lose every character outside it.
inline std::filesystem::path pathFromText(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string textOfPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace varn
