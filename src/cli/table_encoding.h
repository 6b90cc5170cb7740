#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "unitfile/result.h"

namespace varn::cli {

// The encodings a table comes in: UTF-8, Shift-JIS as Windows writes it (code page 932, what
// Japanese Excel's "CSV (コンマ区切り)" saves) and UTF-16 ("Unicode テキスト").
enum class TableEncoding { Utf8, Cp932, Utf16Le, Utf16Be };

// "utf-8", "cp932" (also "shift-jis", "sjis"), "utf-16" (little-endian, as Windows writes it),
// "utf-16le", "utf-16be"; nothing for any other name. Case does not matter.
std::optional<TableEncoding> tableEncodingNamed(std::string_view name);
std::string_view tableEncodingName(TableEncoding encoding);

// The encoding a byte order mark at the start of bytes names, and the mark's size.
struct ByteOrderMark {
    TableEncoding encoding;
    std::size_t size;
};
std::optional<ByteOrderMark> byteOrderMarkOf(std::string_view bytes);

bool isAscii(std::string_view bytes);
// Where the first byte is that UTF-8 forbids (a stray, overlong or surrogate form); nothing for
// valid UTF-8.
std::optional<std::size_t> firstInvalidUtf8(std::string_view bytes);
// Where the first byte is that cannot be CP932: a byte no character starts with, or a lead byte
// without a trail byte. Nothing when every byte has its place (a "plausible" CP932 text).
std::optional<std::size_t> firstInvalidCp932(std::string_view bytes);

// The text (without its byte order mark) as UTF-8; refused, naming the encoding and the place
// of the first byte it cannot read, when it is not that encoding.
Result<std::string> decodeTable(std::string_view bytes, TableEncoding encoding);
// A table written in UTF-8 as bytes of encoding; refused naming the first character it cannot
// hold.
Result<std::string> encodeTable(std::string_view utf8, TableEncoding encoding);

}  // namespace varn::cli
