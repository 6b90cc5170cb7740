#include "qt/picture_reader.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <filesystem>
#include <optional>

#include "pictures/bmp_header.h"
#include "unitfile/file_access.h"

namespace varn {

namespace {

// The largest picture file worth reading: the pixels of the largest picture at 32 bits, and room
// for its header and palette.
constexpr std::size_t kMaxPictureFile =
    std::size_t{kMaxPictureSide} * kMaxPictureSide * 4 + (std::size_t{1} << 20);

QImage decodeBoundedPicture(const std::string& path) {
    auto bytes = readWholeFile(std::filesystem::path(path), 0, kMaxPictureFile);
    if (!bytes) return {};
    QByteArray data(reinterpret_cast<const char*>(bytes.value().data()),
                    static_cast<qsizetype>(bytes.value().size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QSize declared = reader.size();  // from the header, nothing decoded yet
    if (!declared.isValid() || declared.width() <= 0 || declared.height() <= 0 ||
        declared.width() > kMaxPictureSide || declared.height() > kMaxPictureSide)
        return {};
    QImage image = reader.read();
    if (image.isNull() || image.width() > kMaxPictureSide || image.height() > kMaxPictureSide)
        return {};
    return image;
}

// What tells one version of a file from another without reading it.
struct FileStamp {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified;
    bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> stampOf(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path p(path);
    FileStamp stamp{std::filesystem::file_size(p, ec), {}};
    if (ec) return std::nullopt;
    stamp.modified = std::filesystem::last_write_time(p, ec);
    if (ec) return std::nullopt;
    return stamp;
}

}  // namespace

QImage readBoundedPicture(const std::string& path) {
    // The core measures a picture and the preview then draws the same file: the last picture
    // read is kept, as long as the file on disk has not changed, so it is decoded once.
    static std::string lastPath;
    static std::optional<FileStamp> lastStamp;
    static QImage lastImage;
    const std::optional<FileStamp> stamp = stampOf(path);
    if (stamp && path == lastPath && stamp == lastStamp) return lastImage;
    lastPath = path;
    lastStamp = stamp;
    lastImage = stamp ? decodeBoundedPicture(path) : QImage();
    return lastImage;
}

}  // namespace varn
