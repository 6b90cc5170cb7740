// The window driven by bytes: each byte pair picks a user action (a key, typing into a box, a
// click, a pick from a list, a menu command, a rename, a paste) and the answers to the questions
// the action asks come from the bytes too. Whatever the order, nothing may crash, the image keeps
// its size, a read-only editor never changes it, the title shows the edit marks, and every number
// box holds only what its digit rule lets through.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "document/unit_document.h"
#include "editor/main_form.h"
#include "fuzz_check.h"
#include "support/random_bytes.h"
#include "transfer/clipboard_text.h"
#include "unitfile/nation_names.h"

namespace {

using namespace varn;

// Hands out the input strictly from front to back: actions, targets and answers all draw on the
// one position, so the same input replays the same run. The bytes are borrowed and must outlive
// the object.
class Script {
  public:
    Script(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ >= size_; }
    // Past the end this gives 0 instead of failing, so an action cut off halfway still completes,
    // with the zero case of whatever asked.
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    // The first byte read is a length, folded into 0 to `most` and then shortened to what is left.
    // With text(6), a length byte of 9 asks for 9 % 7 = 2 characters.
    std::string text(std::size_t most) {
        const std::size_t wanted = byte() % (most + 1);
        // The remainder is taken after byte() has moved the position past the length byte; taken
        // earlier, it would count one byte too many.
        const std::size_t n = std::min(wanted, size_ - at_);
        std::string s(reinterpret_cast<const char*>(data_ + at_), n);
        at_ += n;
        return s;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Answers from the script; file dialogs are always cancelled, so nothing is read or written
// outside the image.
class ScriptedAnswers : public Platform {
  public:
    explicit ScriptedAnswers(Script& s) : s_(s) {}
    Answer askYesNo(std::string_view) override {
        const int a = s_.byte() % 3;
        // A used-up script reads as 0, which means Yes here and in askYesNoCancel, so questions at
        // the end of a run are agreed to.
        return a == 0 ? Answer::Yes : a == 1 ? Answer::No : Answer::Closed;
    }
    Answer askYesNoCancel(std::string_view) override {
        const int a = s_.byte() % 4;
        return a == 0   ? Answer::Yes
               : a == 1 ? Answer::No
               : a == 2 ? Answer::Cancel
                        : Answer::Closed;
    }
    void notice(std::string_view) override {}
    void error(std::string_view) override {}
    std::optional<std::string> openFileDialog(const FileDialogOptions&) override { return {}; }
    std::optional<std::string> saveFileDialog(const FileDialogOptions&) override { return {}; }
    std::string inputBox(std::string_view, std::string_view, std::string_view d,
                         std::size_t) override {
        // One byte value in four accepts the suggested text, also once the script is used up; the
        // others type up to 24 arbitrary bytes.
        return s_.byte() % 4 == 0 ? std::string(d) : s_.text(24);
    }
    std::optional<std::string> clipboardText() override {
        // Four kinds of clipboard: no text, what the form itself last copied (empty before the
        // first copy), arbitrary bytes behind the right marker, and arbitrary bytes alone. Random
        // input would hardly ever hit the marker by itself.
        switch (s_.byte() % 4) {
            case 0:
                return std::nullopt;
            case 1:
                return clipboard;
            case 2:
                return std::string(kUnitTextMarker) + s_.text(64);
            default:
                return s_.text(64);
        }
    }
    void setClipboardText(std::string_view t) override { clipboard = std::string(t); }
    std::optional<PictureSize> loadPicture(const std::string&) override { return {}; }
    Point mousePosition() override { return {}; }
    void showEnlargedPicture(const std::string&, const Rect&) override {}
    void showAbout(const Point&) override {}

    std::string clipboard;

  private:
    Script& s_;
};

// Folds the byte into the number of controls, so 12 with five controls picks index 2. A disabled
// or hidden control gives null, since a user could not reach it, and the caller then skips the
// action without reading its further bytes.
template <class T>
T* pick(const std::deque<T>& controls, std::uint8_t b) {
    if (controls.empty()) return nullptr;
    T* c = const_cast<T*>(&controls[b % controls.size()]);
    return c->enabled() && c->visible() ? c : nullptr;
}

// Holds between actions, not in the middle of one. `original` is the image as first loaded, and a
// read-only form must still match it byte for byte.
void checkInvariants(TVarn_Main& form, const std::vector<std::uint8_t>& original) {
    const std::string& title = form.window().caption;
    FUZZ_CHECK(title.starts_with(kAppTitle));
    if (form.document.loaded()) {
        FUZZ_CHECK(form.document.image().size() == original.size());
        FUZZ_CHECK(form.list("Uno").count() == kUnitCount);
        FUZZ_CHECK(form.currentUnit >= 0 && form.currentUnit < kUnitCount);
        if (form.readOnlyInstance) FUZZ_CHECK(form.document.image().bytes == original);
        // An unconfirmed edit takes precedence over an unwritten one: with both pending the title
        // carries the double mark, and the single mark is asked for only when nothing waits for
        // confirmation.
        if (!form.readOnlyInstance && form.pendingConfirm) FUZZ_CHECK(title.ends_with(" **"));
        if (!form.readOnlyInstance && !form.pendingConfirm && form.pendingWrite)
            FUZZ_CHECK(title.ends_with(" *") && !title.ends_with(" **"));
    }
    for (const EditBox& box : form.edits()) {
        // Boxes without a positive cap have no digit rule, and a box still showing its kept wide
        // text may exceed it. For the others a cap of 3 lets "042" and an empty text pass, but not
        // "1234" or "4a".
        if (box.cap() <= 0 || (!box.keptWideText().empty() && box.text() == box.keptWideText()))
            continue;
        FUZZ_CHECK(static_cast<int>(box.text().size()) <= box.cap());
        FUZZ_CHECK(std::all_of(box.text().begin(), box.text().end(),
                               [](char c) { return c >= '0' && c <= '9'; }));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Script script(data, size);
    // Shares the script by reference, so the answers consume bytes between the actions. The script
    // is declared first and so outlives the platform and the form.
    ScriptedAnswers platform(script);
    const bool readOnly = script.byte() % 4 == 0;
    UnitDocument formDocument;
    TVarn_Main form(formDocument, platform, readOnly);
    form.document.unitFilePath = "/nonexistent/varn-fuzz/Unit.vz4";
    form.pictureDir = "/nonexistent/varn-fuzz/UNIT";
    form.suppressNewUnitWarning = script.byte() % 2 == 0;

    // A loaded file, as at the end of the start-up sequence.
    const std::vector<std::uint8_t> original = test::randomBytes(kCompleteFileSize, script.byte());
    // The form gets a copy; `original` stays untouched for the comparisons in checkInvariants.
    form.document.replaceImage(UnitFileImage{original});
    const NationNames names = nationNamesFromHeader(form.document.image().header());
    for (int k = 1; k <= kNationCount; ++k)
        form.check("Unat_" + std::to_string(k)).setCaption(names[static_cast<std::size_t>(k - 1)]);
    form.fillUnitList();
    form.list("Uno").setIndex(0);
    form.showUnit(0);
    form.sendEditEvent(EditEvent::Reset);
    // Checks the starting state too, so a later failure can be put down to an action.
    checkInvariants(form, original);

    // The end of the script is tested only between steps, so a last lone action byte runs with
    // target 0. The limit of 200 bounds the time one input can take.
    for (int step = 0; step < 200 && !script.done(); ++step) {
        const std::uint8_t action = script.byte();
        const std::uint8_t which = script.byte();
        switch (action % 9) {
            case 0:
                form.FormKeyDown();
                break;
            case 1:
                if (EditBox* box = pick(form.edits(), which)) {
                    form.FormKeyDown();  // typing goes through the window's key preview
                    box->setText(box->text() + script.text(6));
                }
                break;
            case 2:
                if (EditBox* box = pick(form.edits(), which)) box->setText(script.text(8));
                break;
            case 3:
                if (CheckBox* c = pick(form.checks(), which)) c->userToggle();
                break;
            case 4:
                // The extra value makes room for -1, no choice. With three items, byte 7 gives 7 %
                // 4 - 1 = 2, the last item, and byte 4 gives -1; an empty list can only get -1.
                if (ComboList* l = pick(form.lists(), which))
                    l->userChoose(static_cast<int>(script.byte() % (l->count() + 1)) - 1);
                break;
            case 5:
                if (PushButton* b = pick(form.buttons(), which)) {
                    // Press before click, the order a mouse produces; either handler may be unset.
                    if (b->onMouseDown) b->onMouseDown();
                    if (b->onClick) b->onClick();
                }
                break;
            case 6:
                if (MenuItem* m = pick(form.menus(), which)) {
                    // Closing ends the run unless a write asked for on the way failed.
                    if (m->name() == "Exit1") {
                        if (form.FormCloseQuery()) return 0;
                    } else if (m->onClick) {
                        m->onClick();
                    }
                }
                break;
            case 7:
                // Calls the handler directly, without the enabled and visible test of pick. The
                // remainder comes before the + 1, so the names run from 1 to kNationCount.
                form.N7Click(form.check("Unat_" + std::to_string(which % kNationCount + 1)));
                break;
            case 8:
                if (form.imageBox("Unit_Image").onClick) form.imageBox("Unit_Image").onClick();
                break;
        }
        checkInvariants(form, original);
    }
    return 0;
}
