// The two marks of unfinished work, the title that shows them and the questions that guard them.
#include "editor/main_form.h"
#include "unitfile/nation_names.h"

namespace varn {
namespace {

constexpr const char* kAskConfirm = "データ修正後に確定をしていませんが、確定しますか？";
constexpr const char* kAskWrite = "ユニットデータを、ディスクに書きこみますか？";

}  // namespace

bool TVarn_Main::sendEditEvent(EditEvent event) {
    const std::string base = kAppTitle;
    constexpr const char* kWritingCommands[] = {"N1", "N2", "N4", "N5", "N6"};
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

    auto leave = [&] {
        if (pendingConfirm && platform_.askYesNo(kAskConfirm) == Answer::Yes) commitCurrentUnit();
        pendingConfirm = false;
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
            leave();
            setCaption(pendingWrite ? base + " *" : base);
            break;
        case EditEvent::Closing:
            leave();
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
