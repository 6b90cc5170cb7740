#pragma once

#include <filesystem>

#include "unitfile/nation_names.h"
#include "unitfile/result.h"
#include "unitfile/unit_file_image.h"

namespace varn {

// Files above this size are refused: no unit data file comes near it.
inline constexpr std::size_t kMaxUnitFileSize = std::size_t{64} << 20;

// True for a regular file whose size the load accepts; nothing is read.
bool hasLoadableSize(const std::filesystem::path& path);

// Reads the whole file into a new image. Refuses, with a message naming the file and the reason,
// a file that is missing, not a regular file, shorter than 400 complete records or above 64 MiB.
Result<UnitFileImage> loadUnitImage(const std::filesystem::path& path);

// Writes the whole image over the existing file, safely; the file is never recreated.
Status writeUnitImage(const std::filesystem::path& path, const UnitFileImage& image);

}  // namespace varn
