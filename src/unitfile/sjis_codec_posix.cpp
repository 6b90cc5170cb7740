// The CP932 conversion through iconv.
#include <iconv.h>

#include <cerrno>

#include "unitfile/sjis_conversion.h"

namespace varn::detail {
namespace {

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

}  // namespace

bool sjisToUtf8(std::string_view in, std::string& out, std::size_t& consumed) {
    thread_local Converter c("UTF-8", "CP932");
    return c.convert(in, out, consumed);
}

bool utf8ToSjis(std::string_view in, std::string& out) {
    thread_local Converter c("CP932", "UTF-8");
    std::size_t consumed = 0;
    return c.convert(in, out, consumed);
}

}  // namespace varn::detail
