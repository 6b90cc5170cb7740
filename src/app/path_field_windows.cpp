// The path field as the short (8.3) form of the path.
#include <windows.h>

#include <filesystem>

#include "app/path_field.h"
#include "unitfile/sjis_codec.h"

namespace varn {
namespace {

// Going through u8string gives UTF-8 on this system, where a path's plain string() would use the
// active code page.
std::string utf8Of(const std::wstring& wide) {
    const std::u8string u8 = std::filesystem::path(wide).u8string();
    return std::string(u8.begin(), u8.end());
}

}  // namespace

std::string encodePathField(std::string_view path) {
    if (path.empty()) return {};
    const std::wstring full =
        std::filesystem::path(std::u8string(path.begin(), path.end())).wstring();
    // Asked without a buffer, the call gives the size including the ending null; the second call
    // gives the length without it. For a short form of 8 characters n is 9 and got is 8, and the
    // resize drops the spare null. A got of n or more means the path grew between the calls, so
    // the buffer is not used.
    const DWORD n = ::GetShortPathNameW(full.c_str(), nullptr, 0);
    if (n == 0) return {};
    std::wstring shortForm(n, L'\0');
    const DWORD got = ::GetShortPathNameW(full.c_str(), shortForm.data(), n);
    if (got == 0 || got >= n) return {};
    shortForm.resize(got);
    // A short form that encodeSjis cannot express gives an empty field, as a missing file does.
    return encodeSjis(utf8Of(shortForm)).value_or(std::string());
}

std::string decodePathField(std::string_view field) {
    return decodeSjis(field);
}

std::string decodeUtf8PathField(std::string_view field) {
    if (field.empty()) return {};
    // The conversion only tests the field: MB_ERR_INVALID_CHARS makes it give 0 for malformed
    // UTF-8, and the field's own bytes are returned.
    const int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, field.data(),
                                        static_cast<int>(field.size()), nullptr, 0);
    return n > 0 ? std::string(field) : std::string();
}

std::filesystem::path longPathForm(const std::filesystem::path& path) {
    const std::wstring given = path.wstring();
    const DWORD n = ::GetLongPathNameW(given.c_str(), nullptr, 0);
    if (n == 0) return path;
    std::wstring longForm(n, L'\0');
    const DWORD got = ::GetLongPathNameW(given.c_str(), longForm.data(), n);
    if (got == 0 || got >= n) return path;
    longForm.resize(got);
    return std::filesystem::path(longForm);
}

}  // namespace varn
