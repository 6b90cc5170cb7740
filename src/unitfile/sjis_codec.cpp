#include "unitfile/sjis_codec.h"

#include <algorithm>
#include <cerrno>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace varn {
namespace {

bool isAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

#ifndef _WIN32
// One converter per direction and thread, opened on first use; iconv_open is costly.
class Converter {
  public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts all of in; returns false at the first sequence that cannot be converted, with
    // consumed set to the number of input bytes converted before it.
    bool convert(std::string_view in, std::string& out, std::size_t& consumed) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char buffer[1024];
        while (srcLeft > 0) {
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            std::size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            out.append(buffer, static_cast<std::size_t>(dst - buffer));
            if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
                consumed = in.size() - srcLeft;
                return false;
            }
        }
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        consumed = in.size();
        return true;
    }

  private:
    iconv_t cd_;
};

Converter& fromSjis() {
    thread_local Converter c("UTF-8", "CP932");
    return c;
}
Converter& toSjis() {
    thread_local Converter c("CP932", "UTF-8");
    return c;
}
#endif

}  // namespace

#ifndef _WIN32
std::string decodeSjis(std::string_view bytes) {
    if (isAscii(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() * 3 / 2);
    while (!bytes.empty()) {
        std::size_t consumed = 0;
        if (fromSjis().convert(bytes, out, consumed)) break;
        out += "\xEF\xBF\xBD";
        bytes.remove_prefix(std::min(bytes.size(), consumed + 1));
    }
    return out;
}

std::optional<std::string> encodeSjis(std::string_view utf8) {
    if (isAscii(utf8)) return std::string(utf8);
    std::string out;
    std::size_t consumed = 0;
    if (!toSjis().convert(utf8, out, consumed)) return std::nullopt;
    if (decodeSjis(out) != utf8) return std::nullopt;
    return out;
}
#else
std::string decodeSjis(std::string_view bytes) {
    if (isAscii(bytes) || bytes.empty()) return std::string(bytes);
    int wlen =
        MultiByteToWideChar(932, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(wlen), L'\0');
    MultiByteToWideChar(932, 0, bytes.data(), static_cast<int>(bytes.size()), w.data(), wlen);
    int len = WideCharToMultiByte(CP_UTF8, 0, w.data(), wlen, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(len), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), wlen, out.data(), len, nullptr, nullptr);
    return out;
}

std::optional<std::string> encodeSjis(std::string_view utf8) {
    if (isAscii(utf8) || utf8.empty()) return std::string(utf8);
    int wlen = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                   static_cast<int>(utf8.size()), nullptr, 0);
    if (wlen <= 0) return std::nullopt;
    std::wstring w(static_cast<std::size_t>(wlen), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), wlen);
    BOOL lossy = FALSE;
    int len =
        WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, w.data(), wlen, nullptr, 0, nullptr, &lossy);
    if (lossy || len <= 0) return std::nullopt;
    std::string out(static_cast<std::size_t>(len), '\0');
    WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, w.data(), wlen, out.data(), len, nullptr,
                        nullptr);
    if (decodeSjis(out) != utf8) return std::nullopt;
    return out;
}
#endif

}  // namespace varn
