#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace varn {

struct DocumentChange;

// The image's changes as named steps, for undo and redo. A step keeps, for every part of the
// image it changed (the header, a record, the bytes after the last record), those bytes before
// and after it: at most a few kilobytes for a confirm, whatever the size of the file.
class ChangeHistory {
  public:
    // Steps kept; the oldest go first.
    static constexpr std::size_t kLimit = 1000;
    struct Part {
        // What the bytes are: a part of the image at offset, or the nation names for the next
        // write (PendingNames, packNationNames bytes), which are no part of the image.
        enum class Of { Image, PendingNames };
        Of of;
        std::size_t offset;
        std::vector<std::uint8_t> before;
        std::vector<std::uint8_t> after;
    };
    struct Step {
        std::string name;
        std::vector<Part> parts;  // in the order they were first changed
    };

    // Changes between begin and end form one step; a begin while a step is open joins it. A step
    // that changed nothing is not kept; a new step drops the steps that were undone.
    void begin(std::string name);
    void end();
    bool open() const { return depth_ > 0; }
    // Adds a change of the same-sized image to the open step.
    void add(const DocumentChange& change);
    // Adds a change made outside every step to the last step kept, if any, so that taking that
    // step back restores those bytes too.
    void amend(const DocumentChange& change);

    bool canUndo() const { return !done_.empty(); }
    bool canRedo() const { return !undone_.empty(); }
    const std::string& undoName() const { return done_.back().name; }
    const std::string& redoName() const { return undone_.back().name; }
    // The step to take back or forward, moved to the other side; only when there is one.
    const Step& takeUndo();
    const Step& takeRedo();
    void clear();

  private:
    void addPart(std::size_t offset, const std::uint8_t* before, const std::uint8_t* after,
                 std::size_t size, Part::Of of = Part::Of::Image);

    std::deque<Step> done_;
    std::vector<Step> undone_;
    Step building_;
    int depth_ = 0;
};

}  // namespace varn
