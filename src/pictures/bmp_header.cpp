/*
 * Reads a BMP picture's size from the start of its file and refuses headers that do not hold
 * together, without decoding pixels. readBmpSize fetches the file's size and a prefix, and
 * parseBmpHeader checks them step by step, each read covered by a length test before it.
 */
#include "pictures/bmp_header.h"

#include <algorithm>
#include <cstdlib>

#include "unitfile/file_access.h"

namespace varn {
namespace {

constexpr std::size_t kFileHeaderSize = 14;

std::uint32_t u16(std::span<const std::uint8_t> b, std::size_t at) {
    // Low byte first: 0x36, 0x01 gives 0x0136, or 310. The caller has to make sure both bytes
    // exist.
    return static_cast<std::uint32_t>(b[at] | (b[at + 1] << 8));
}

std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) {
    return u16(b, at) | (u16(b, at + 2) << 16);
}

Error notBitmap() {
    return Error{ErrorCode::InvalidContent, "BMP 形式の画像ではありません。"};
}
Error unsupported() {
    return Error{ErrorCode::InvalidContent, "この形式の BMP 画像には対応していません。"};
}
Error truncated() {
    return Error{ErrorCode::TooShort, "ファイルが途中で切れています。"};
}

bool knownInfoHeader(std::uint32_t size) {
    // 12 is the core header with 16-bit sides; the longer ones share the layout of the 40-byte
    // header at their start, so parseBmpHeader reads them alike.
    return size == 12 || size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

bool compressionFits(std::uint32_t compression, std::uint32_t bits, bool topDown) {
    switch (compression) {
        case 0:
            return true;  // uncompressed
        // The format allows run-length data only with rows stored bottom-up.
        case 1:
            return bits == 8 && !topDown;  // RLE8
        case 2:
            return bits == 4 && !topDown;  // RLE4
        case 3:
            return bits == 16 || bits == 32;  // bit fields
        default:
            return false;
    }
}

}  // namespace

Result<PictureSize> parseBmpHeader(std::span<const std::uint8_t> prefix, std::uint64_t fileSize) {
    prefix =
        prefix.first(static_cast<std::size_t>(std::min<std::uint64_t>(prefix.size(), fileSize)));
    if (prefix.size() < 2 || prefix[0] != 'B' || prefix[1] != 'M') return notBitmap();
    if (prefix.size() < kFileHeaderSize + 4) return truncated();
    const std::uint32_t pixelOffset = u32(prefix, 10);
    const std::uint32_t infoSize = u32(prefix, 14);
    if (!knownInfoHeader(infoSize)) return unsupported();
    // Nothing beyond the first 40 bytes of the info header is read, so a longer header need not
    // lie wholly in the prefix.
    if (prefix.size() < kFileHeaderSize + std::min<std::uint32_t>(infoSize, 40)) return truncated();

    std::int64_t width, height;
    std::uint32_t planes, bits, compression = 0;
    if (infoSize == 12) {
        width = u16(prefix, 18);
        height = u16(prefix, 20);
        planes = u16(prefix, 22);
        bits = u16(prefix, 24);
    } else {
        width = static_cast<std::int32_t>(u32(prefix, 18));
        // Read as signed, because a negative height marks rows stored from the top down.
        height = static_cast<std::int32_t>(u32(prefix, 22));
        planes = u16(prefix, 26);
        bits = u16(prefix, 28);
        compression = u32(prefix, 30);
    }
    const bool topDown = height < 0;
    // The 64-bit value lets even the lowest 32-bit height be negated without overflow.
    const std::int64_t rows = std::llabs(height);
    if (width <= 0 || rows == 0)
        return Error{ErrorCode::InvalidContent, "画像の幅か高さが 0 です。"};
    if (width > kMaxPictureSide || rows > kMaxPictureSide)
        return Error{ErrorCode::TooLarge, "画像が大きすぎます（幅、高さとも " +
                                              std::to_string(kMaxPictureSide) +
                                              " ピクセルまで）。"};
    const bool knownDepth =
        bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    if (planes != 1 || !knownDepth || !compressionFits(compression, bits, topDown))
        return unsupported();

    if (pixelOffset < kFileHeaderSize + infoSize || pixelOffset >= fileSize) return truncated();
    // Run-length data has no length that follows from the sides, so only the other two kinds are
    // measured against the file.
    if (compression == 0 || compression == 3) {
        // Rows are padded to 4 bytes: 10 pixels of 24 bits are 240 bits, and 271 / 32 * 4 gives 32
        // bytes.
        const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
        if (pixelOffset + rowBytes * static_cast<std::uint64_t>(rows) > fileSize)
            return truncated();
    }
    return PictureSize{static_cast<int>(width), static_cast<int>(rows)};
}

Result<PictureSize> readBmpSize(const std::filesystem::path& path) {
    std::error_code ec;
    const std::uint64_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        const bool folder = std::filesystem::is_directory(path, ec);
        return Error{ErrorCode::NotRegularFile,
                     folder ? "フォルダーです。" : "通常のファイルではありません。"};
    }
    auto prefix = readFilePrefix(
        path, static_cast<std::size_t>(std::min<std::uint64_t>(size, kBmpHeaderPrefix)));
    if (!prefix) return prefix.error();
    // Passes the whole file's size, as the pixel data is checked against that and not against the
    // prefix.
    return parseBmpHeader(prefix.value(), size);
}

}  // namespace varn
