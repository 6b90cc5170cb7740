#include "unitfile/unit_file_io.h"

#include <algorithm>
#include <fstream>

#include "unitfile/file_access.h"

namespace varn {

Result<UnitFileImage> loadUnitImage(const std::filesystem::path& path) {
    auto data = readWholeFile(path, kCompleteFileSize, kMaxUnitFileSize);
    if (!data) return data.error();
    return UnitFileImage{std::move(data.value())};
}

NationNames readNationNamesFromFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::uint8_t header[kHeaderSize] = {};
    if (in) in.read(reinterpret_cast<char*>(header), kHeaderSize);
    const auto got =
        in ? kHeaderSize : static_cast<std::size_t>(std::max<std::streamsize>(0, in.gcount()));
    return nationNamesFromHeader(std::span<const std::uint8_t>(header, got));
}

Status writeUnitImage(const std::filesystem::path& path, const UnitFileImage& image) {
    return writeFileSafely(path, image.bytes, Replace::MustExist);
}

}  // namespace varn
