#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/file_lock.h"
#include "document/change_history.h"
#include "unitfile/file_access.h"
#include "unitfile/nation_names.h"
#include "unitfile/result.h"
#include "unitfile/unit_file_image.h"

namespace varn {

// What one change did to the open file's image, for those who follow it (undo, a journal, change
// marks, other views).
struct DocumentChange {
    enum class Kind {
        Record,       // one unit: before and after are its 471 bytes
        Records,      // several units at once (units, ascending): before and after are their
                      // records one after another, 471 bytes each
        Image,        // the whole image: before or after is empty where there was none
        NationNames,  // the header's name slots: before and after are the 256 header bytes
        // The nation names for the next write, which stores them into the header (nationNames());
        // the image is not touched. before and after are packNationNames bytes.
        PendingNames,
    };
    // What made it: an edit by a command; a new base (a load, the first image, the release), after
    // which the history and the recovery journal start over; or the history taking a step back or
    // forward.
    enum class Origin { Edit, Load, Undo, Redo };
    Kind kind;
    int unit = -1;  // Record only
    std::vector<std::uint8_t> before;
    std::vector<std::uint8_t> after;
    Origin origin = Origin::Edit;
    std::vector<int> units = {};  // Records only
};

// A unit's new record, for replaceRecords.
struct RecordReplacement {
    int unit = 0;
    std::vector<std::uint8_t> bytes;  // 471
};

// What a file held when a document last read or wrote it: its size and contentHash.
struct FileStamp {
    std::filesystem::path path;
    std::size_t size = 0;
    std::uint64_t hash = 0;
};

// The open unit data file: its image, where it lives on disk, load and write. The image is
// changed only through replaceRecord, replaceRecords, replaceImage and setNationNames, and every
// change that alters a byte is announced to each listener, in the order they were added, after it
// is made.
// The changes made inside a step (beginStep) are kept as one step of the history, for undo and
// redo; a load, the first image and its release clear the history.
class UnitDocument {
  public:
    using Listener = std::function<void(const DocumentChange&)>;

    // While it lives, every change is part of the step it names; see beginStep.
    class [[nodiscard]] StepScope {
      public:
        explicit StepScope(UnitDocument& d) : d_(&d) {}
        StepScope(StepScope&& o) noexcept : d_(std::exchange(o.d_, nullptr)) {}
        StepScope(const StepScope&) = delete;
        StepScope& operator=(const StepScope&) = delete;
        StepScope& operator=(StepScope&&) = delete;
        ~StepScope() {
            if (d_) d_->history_.end();
        }

      private:
        UnitDocument* d_;
    };

    std::filesystem::path unitFilePath;

    bool loaded() const { return image_.has_value(); }
    // The image and its parts; only while loaded.
    const UnitFileImage& image() const;
    std::span<const std::uint8_t> record(int unit) const;

    // Reads the file at unitFilePath into the image; a refused file leaves no image. The right to
    // write the file is taken first and kept until another file is loaded: see writable().
    Status load();
    // Writes the whole image over the file at unitFilePath, safely; refused while not writable().
    // With the lock held, the file read is written only while the name still stands for it and
    // it holds what was read (refused with ChangedOnDisk), or, with overwriteChanged (the user
    // said so), whatever file is there now; never a link put in its place (IsLink).
    Status write(bool overwriteChanged = false);
    // Writes the whole image to another file, made or replaced whole by the safe write, which
    // then is the open file: its lock is taken first, so a file another editor holds is refused
    // with nothing written, and the lock of the file that was open is let go once it is written.
    Status writeAs(const std::filesystem::path& path);

    // False when the last load could not have the right to write its file (another editor, in
    // this process or any other, holds it, or no lock can be made there); lockProblem() then says
    // why, in Japanese. An image never loaded from a file is writable: its first write takes the
    // right, or is refused.
    bool writable() const { return !lockRefused_; }
    const std::string& lockProblem() const { return lock_.problem(); }

    // What the last load found of a write of the file that ended midway (see
    // interrupted_write.h), in Japanese: what it put back, or, as a problem, what it could not put
    // back or could not, without the right to write, look into; empty when nothing.
    struct LoadNotice {
        std::string text;
        bool problem = false;
    };
    const LoadNotice& loadNotice() const { return loadNotice_; }

    // True when the file at unitFilePath no longer holds what was last loaded or written there
    // (another editor, a tool or the game changed it since), or the name now stands for another
    // file: its identity and bytes are compared. A file that is gone or unreadable, or a link put
    // in its place, is left to the write, which reports it.
    bool changedOnDisk() const;

    void replaceRecord(int unit, std::span<const std::uint8_t> bytes);
    // Several units as one change (a bulk edit, a paste of a range): the units whose bytes differ
    // are announced together as one Records change, nothing when none differs. Each unit at most
    // once.
    void replaceRecords(std::span<const RecordReplacement> records);
    void replaceImage(std::optional<UnitFileImage> image);
    // Stores the names into the header's slots by the write's rule.
    void setNationNames(const NationNames& names);
    // The nation names the next write stores into the header: the header's at a load, and then
    // each name renamed since; a name the header gets by an edit, an undo or a redo is the new one
    // of its slot. Empty while nothing is loaded.
    NationNames nationNames() const;
    // New names for the next write: not a change of the image, but a part of the open step and
    // of the journal, announced as PendingNames; nothing when they are the names held.
    void renameNations(const NationNames& names);

    // The changes made until the scope ends form one step of the history, named for the menu in
    // Japanese ("ユニット 23 の確定"). A step begun inside another joins it; one that changed no
    // byte is not kept. A change made outside every step (the names a write stores) joins the last
    // step kept, so that taking that step back gives the bytes before it exactly.
    StepScope beginStep(std::string name);
    bool canUndo() const { return history_.canUndo(); }
    bool canRedo() const { return history_.canRedo(); }
    // The names of the steps undo and redo would take; only when there is one.
    const std::string& undoName() const { return history_.undoName(); }
    const std::string& redoName() const { return history_.redoName(); }
    // Puts back the bytes of the last step (or makes the last undone step again) and announces it
    // as one change: a Record change when the step changed one unit alone, NationNames when it
    // changed the header alone, Image otherwise. Returns that change, nothing when there is no
    // step to take.
    std::optional<DocumentChange> undo();
    std::optional<DocumentChange> redo();

    // True when the image holds exactly what the file at unitFilePath held when this document last
    // read or wrote it.
    bool matchesDisk() const;
    // That file's stamp; nothing before a load or after a refused one.
    const std::optional<FileStamp>& lastOnDisk() const { return onDisk_; }
    // Those bytes; empty then.
    const std::vector<std::uint8_t>& onDiskBytes() const { return diskBytes_; }

    // Returns an id for removeListener.
    int addListener(Listener listener);
    void removeListener(int id);

    // Fixtures only: the image to set bytes in before anyone looks at them. Announces nothing.
    UnitFileImage& imageForSetup();

  private:
    void announce(const DocumentChange& change) const;
    // Records an edit into the open step, clears the history at a new base, and announces it;
    // a PendingNames change with the names as given, where its bytes hold at most a slot's.
    void made(const DocumentChange& change, const NationNames* exactNames = nullptr);
    std::optional<DocumentChange> take(const ChangeHistory::Step& step, bool back);
    // Keeps nationNames() with a change about to be announced.
    void followNames(const DocumentChange& change, const NationNames* exact = nullptr);
    void stampDisk();

    // What the file held when this document last read or wrote it, and those bytes.
    std::optional<FileStamp> onDisk_;
    std::vector<std::uint8_t> diskBytes_;
    ChangeHistory history_;
    bool loading_ = false;
    bool takeLock();  // for unitFilePath; false when it cannot be had

    // The file the last load read or the last write wrote, its links followed at the load, and
    // which file it was.
    std::filesystem::path filePath_;
    FileIdentity identity_;
    std::filesystem::path lockedPath_;
    FileLock lock_;
    bool lockRefused_ = false;
    LoadNotice loadNotice_;
    std::optional<UnitFileImage> image_;
    // The names renamed for the next write, by slot; a slot without one shows the header's.
    std::array<std::optional<std::string>, kNationCount> renamed_;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextListener_ = 0;
};

}  // namespace varn
