// The two marks of unfinished work, the title that shows them and the questions that guard them.
#include "editor/edit_keys.h"
#include "editor/main_form.h"
#include "unitfile/nation_names.h"

namespace varn {
namespace {

constexpr const char* kAskConfirm = "データ修正後に確定をしていませんが、確定しますか？";
constexpr const char* kAskWrite = "ユニットデータを、ディスクに書きこみますか？";

}  // namespace

bool keyCanEdit(const KeyPress& key) {
    switch (key.key) {
        case KeyName::Backspace:
        case KeyName::Delete:  // Shift+Delete cuts, Ctrl+Delete deletes a word
            return true;
        case KeyName::Insert:  // Shift+Insert pastes; Ctrl+Insert copies, Insert alone toggles
            return key.shift && !key.control;
        case KeyName::Character:
            // Ctrl with Alt is AltGr, which types; Alt alone opens a menu by its letter; Ctrl
            // alone is a command, of which cut, paste, undo and redo change a box's text.
            if (key.control && key.alt) return true;
            if (key.alt) return false;
            if (key.control)
                return key.letter == 'X' || key.letter == 'V' || key.letter == 'Z' ||
                       key.letter == 'Y';
            return true;
        default:
            return false;
    }
}

bool TVarn_Main::holdsUnitValue(const Control& control) const {
    return fieldForControl(control.name()) != nullptr;
}

bool TVarn_Main::keyEdits(const KeyPress& key, const Control* target) const {
    return keyCanEdit(key) && (!target || holdsUnitValue(*target));
}

void TVarn_Main::FormKeyDown(const KeyPress& key, const Control* target) {
    if (keyEdits(key, target)) sendEditEvent(EditEvent::Changed);
}

void TVarn_Main::FormKeyDown() {
    sendEditEvent(EditEvent::Changed);
}

bool TVarn_Main::sendEditEvent(EditEvent event) {
    const std::string base = kAppTitle;
    constexpr const char* kWritingCommands[] = {"N1", "N2", "N4", "N5", "N6", "PatchImport1",
                                                "PatchExport1"};
    // Every command ends with an event: the history's menu items then name its next steps.
    showHistoryMenu();
    if (readOnly()) {
        setCaption(base + "（参照専用）");
        for (const char* item : kWritingCommands) menu(item).setEnabled(false);
        return true;
    }
    // A file this editor may write after one it could not: the commands come back.
    for (const char* item : kWritingCommands) menu(item).setEnabled(true);
    if (showingUnit) return true;
    // Without an image there is nothing to mark, confirm or write.
    if (!document.loaded() && event != EditEvent::Reset) return true;

    // False when the commit asked for is refused (a value its field cannot take): the form keeps
    // its values, unconfirmed, and whatever was to follow does not happen.
    auto leave = [&] {
        if (pendingConfirm && platform_.askYesNo(kAskConfirm) == Answer::Yes &&
            !commitCurrentUnit())
            return false;
        pendingConfirm = false;
        return true;
    };

    switch (event) {
        case EditEvent::Reset:
            pendingConfirm = pendingWrite = false;
            setCaption(base);
            break;
        case EditEvent::Changed:
            pendingConfirm = pendingWrite = true;
            setCaption(base + " **");
            break;
        case EditEvent::Leaving:
            if (!leave()) return false;
            setCaption(pendingWrite ? base + " *" : base);
            break;
        case EditEvent::Closing:
            if (!leave()) return false;
            setCaption(pendingWrite ? base + " *" : base);
            if (pendingWrite && platform_.askYesNo(kAskWrite) == Answer::Yes && !writeUnitFile()) {
                // The image keeps its unwritten mark so the user can mend the cause and write
                // again.
                setCaption(base + " *");
                return false;
            }
            pendingWrite = false;
            setCaption(base);
            break;
        case EditEvent::Confirmed:
            pendingConfirm = false;
            setCaption(base + " *");
            break;
        case EditEvent::Restored:
            // Back to what the file holds, there is nothing to write.
            pendingConfirm = false;
            pendingWrite = !document.matchesDisk() ||
                           nationCaptions() != nationNamesFromHeader(document.onDiskBytes());
            setCaption(pendingWrite ? base + " *" : base);
            break;
        case EditEvent::Stored:
            pendingWrite = true;
            setCaption(pendingConfirm ? base + " **" : base + " *");
            break;
    }
    return true;
}

}  // namespace varn
