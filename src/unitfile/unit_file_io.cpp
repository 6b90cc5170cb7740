/*
 * Reads a unit data file into memory and writes it back with its bytes unchanged; the load and the
 * size probe share the same two limits.
 */
#include "unitfile/unit_file_io.h"

#include "unitfile/file_access.h"

namespace varn {

Result<UnitFileImage> loadUnitImage(const std::filesystem::path& path) {
    auto data = readWholeFile(path, kCompleteFileSize, kMaxUnitFileSize);
    if (!data) return data.error();
    return UnitFileImage{std::move(data.value())};
}

Status writeUnitImage(const std::filesystem::path& path, const UnitFileImage& image) {
    return writeFileSafely(path, image.bytes, Replace::MustExist);
}

bool hasLoadableSize(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    const auto size = std::filesystem::file_size(path, ec);
    // A size that could not be read fails on ec before its value counts.
    return !ec && size >= kCompleteFileSize && size <= kMaxUnitFileSize;
}

}  // namespace varn
