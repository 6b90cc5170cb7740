#pragma once

#include <QImage>
#include <string>

namespace varn {

// Reads a picture whose header declares a size of 1 … kMaxPictureSide in both directions; a null
// image for anything else, for a file that is no picture, and for one that does not decode. The
// path is the file system's own bytes: the file is read by the core and only its bytes reach Qt,
// so a folder whose name is not UTF-8 serves as well as any other.
QImage readBoundedPicture(const std::string& path);

}  // namespace varn
