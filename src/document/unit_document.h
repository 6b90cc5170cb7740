#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "app/file_lock.h"
#include "unitfile/nation_names.h"
#include "unitfile/result.h"
#include "unitfile/unit_file_image.h"

namespace varn {

// What one change did to the open file's image, for those who follow it (undo, a journal, change
// marks, other views).
struct DocumentChange {
    enum class Kind {
        Record,       // one unit: before and after are its 471 bytes
        Image,        // the whole image: before or after is empty where there was none
        NationNames,  // the header's name slots: before and after are the 256 header bytes
    };
    Kind kind;
    int unit = -1;  // Record only
    std::vector<std::uint8_t> before;
    std::vector<std::uint8_t> after;
};

// The open unit data file: its image, where it lives on disk, load and write. The image is
// changed only through replaceRecord, replaceImage and setNationNames, and every change that
// alters a byte is announced to each listener, in the order they were added, after it is made.
class UnitDocument {
  public:
    using Listener = std::function<void(const DocumentChange&)>;

    std::filesystem::path unitFilePath;

    bool loaded() const { return image_.has_value(); }
    // The image and its parts; only while loaded.
    const UnitFileImage& image() const;
    std::span<const std::uint8_t> record(int unit) const;

    // Reads the file at unitFilePath into the image; a refused file leaves no image. The right to
    // write the file is taken first and kept until another file is loaded: see writable().
    Status load();
    // Writes the whole image over the file at unitFilePath, safely; refused while not writable().
    Status write();

    // False when the last load could not have the right to write its file (another editor, in
    // this process or any other, holds it, or no lock can be made there); lockProblem() then says
    // why, in Japanese. An image never loaded from a file is writable: its first write takes the
    // right, or is refused.
    bool writable() const { return !lockRefused_; }
    const std::string& lockProblem() const { return lock_.problem(); }

    // True when the file at unitFilePath no longer holds what was last loaded or written there
    // (another editor, a tool or the game changed it since): its bytes are compared by size and
    // hash. A file that is gone or unreadable is left to the write, which reports it.
    bool changedOnDisk() const;

    void replaceRecord(int unit, std::span<const std::uint8_t> bytes);
    void replaceImage(std::optional<UnitFileImage> image);
    // Stores the names into the header's slots by the write's rule.
    void setNationNames(const NationNames& names);

    // Returns an id for removeListener.
    int addListener(Listener listener);
    void removeListener(int id);

    // Fixtures only: the image to set bytes in before anyone looks at them. Announces nothing.
    UnitFileImage& imageForSetup();

  private:
    void announce(const DocumentChange& change) const;

    // What the file held when this document last read or wrote it.
    struct DiskStamp {
        std::filesystem::path path;
        std::size_t size = 0;
        std::uint64_t hash = 0;
    };
    std::optional<DiskStamp> onDisk_;
    bool takeLock();  // for unitFilePath; false when it cannot be had

    std::filesystem::path lockedPath_;
    FileLock lock_;
    bool lockRefused_ = false;
    std::optional<UnitFileImage> image_;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextListener_ = 0;
};

}  // namespace varn
