#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

#include "platform/geometry.h"
#include "unitfile/result.h"

namespace varn {

// Pictures wider or higher than this are refused before anything decodes them.
inline constexpr int kMaxPictureSide = 4096;

// The longest header parseBmpHeader reads: the file header and the largest info header.
inline constexpr std::size_t kBmpHeaderPrefix = 14 + 124;

// The picture size a Windows bitmap declares, checked against what a decoder will be given: the
// "BM" mark, a known info header, width > 0, height ≠ 0 (negative for top-down rows), both at
// most kMaxPictureSide, 1 … 32 bits per pixel with a compression that fits them, and pixel data
// that starts and, when uncompressed, ends inside the file. prefix is the file's first bytes
// (at most kBmpHeaderPrefix are read); fileSize is the whole file's length. The error's message
// says in a short sentence what is wrong.
Result<PictureSize> parseBmpHeader(std::span<const std::uint8_t> prefix, std::uint64_t fileSize);

// Reads the header of the file at path and checks it with parseBmpHeader.
Result<PictureSize> readBmpSize(const std::filesystem::path& path);

}  // namespace varn
