#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "unitfile/record_layout.h"

namespace varn {

// The whole unit data file in memory, exactly as read; its size never changes after loading.
// Only complete files (at least kCompleteFileSize bytes) are ever loaded, so every record lies
// inside the image.
struct UnitFileImage {
    std::vector<std::uint8_t> bytes;

    std::size_t size() const { return bytes.size(); }
    std::span<std::uint8_t> record(int index) {
        return std::span(bytes).subspan(recordOffset(index), kRecordSize);
    }
    std::span<const std::uint8_t> record(int index) const {
        return std::span(bytes).subspan(recordOffset(index), kRecordSize);
    }
    std::span<std::uint8_t> header() { return std::span(bytes).first(kHeaderSize); }
    std::span<const std::uint8_t> header() const { return std::span(bytes).first(kHeaderSize); }
};

}  // namespace varn
