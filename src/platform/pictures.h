#pragma once

#include <optional>
#include <string>

#include "platform/geometry.h"

namespace varn {

class PictureLoader {
  public:
    virtual ~PictureLoader() = default;
    // Loads a picture file to learn its own size; nothing when it cannot be read as a picture.
    virtual std::optional<PictureSize> loadPicture(const std::string& path) = 0;
};

}  // namespace varn
