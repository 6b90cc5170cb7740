// The arguments from the UTF-16 command line (argv holds them in the narrow code page, which
// loses every character outside it), and the standard streams in binary mode. A stream that is a
// console gets its UTF-8 text as UTF-16 characters, so that the console's own code page, which
// other programs in the same window rely on, is never changed.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <streambuf>
#include <string>

#include "cli/process_args.h"
#include "unitfile/path_text.h"

namespace varn::cli {
namespace {

// Writes UTF-8 text to a console with WriteConsoleW; a character split between two writes is
// held back until it is whole.
class ConsoleBuffer : public std::streambuf {
  public:
    explicit ConsoleBuffer(HANDLE console) : console_(console) {}

  protected:
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            pending_ += traits_type::to_char_type(c);
            if (pending_.size() >= kChunk) sync();
        }
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        pending_.append(s, static_cast<std::size_t>(n));
        if (pending_.size() >= kChunk) sync();
        return n;
    }
    int sync() override {
        const int whole = static_cast<int>(wholeCharacters());
        if (whole == 0) return 0;
        const int n = ::MultiByteToWideChar(CP_UTF8, 0, pending_.data(), whole, nullptr, 0);
        std::wstring wide(static_cast<std::size_t>(n), L'\0');
        ::MultiByteToWideChar(CP_UTF8, 0, pending_.data(), whole, wide.data(), n);
        pending_.erase(0, static_cast<std::size_t>(whole));
        for (std::size_t at = 0; at < wide.size();) {
            DWORD written = 0;
            const auto part = static_cast<DWORD>(std::min<std::size_t>(wide.size() - at, kChunk));
            if (!::WriteConsoleW(console_, wide.data() + at, part, &written, nullptr) ||
                written == 0)
                return -1;
            at += written;
        }
        return 0;
    }

  private:
    static constexpr std::size_t kChunk = 8192;

    // The length of pending_ without a last UTF-8 sequence that is not yet whole.
    std::size_t wholeCharacters() const {
        const std::size_t end = pending_.size();
        for (std::size_t back = 1; back <= 3 && back <= end; ++back) {
            const auto byte = static_cast<unsigned char>(pending_[end - back]);
            if ((byte & 0xC0) == 0x80) continue;
            const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
            return length > back ? end - back : end;
        }
        return end;
    }

    HANDLE console_;
    std::string pending_;
};

// A stream that is a console writes through a ConsoleBuffer for the rest of the run, never
// destroyed: the streams are flushed once more after every static object is gone.
void writeWideToConsole(std::ostream& stream, DWORD which) {
    HANDLE handle = ::GetStdHandle(which);
    DWORD mode = 0;
    if (handle && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode))
        stream.rdbuf(new ConsoleBuffer(handle));
}

}  // namespace

std::vector<std::string> processArguments(int, char**) {
    for (FILE* stream : {stdin, stdout, stderr}) _setmode(_fileno(stream), _O_BINARY);
    writeWideToConsole(std::cout, STD_OUTPUT_HANDLE);
    writeWideToConsole(std::cerr, STD_ERROR_HANDLE);
    std::vector<std::string> args;
    int count = 0;
    if (LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i) args.push_back(textOfPath(std::filesystem::path(wide[i])));
        ::LocalFree(wide);
    }
    return args;
}

}  // namespace varn::cli
