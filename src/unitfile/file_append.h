#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "unitfile/result.h"

namespace varn {

// Appends content to the end of an existing regular file and flushes it to disk before it
// returns: once it succeeds, a crash or a power cut keeps those bytes. A failure may leave part
// of the content at the end; a reader of such a file must tell a whole record from a torn one.
Status appendDurably(const std::filesystem::path& path, std::span<const std::uint8_t> content);

// Cuts a file to its first size bytes and flushes it to disk.
Status truncateDurably(const std::filesystem::path& path, std::uintmax_t size);

}  // namespace varn
