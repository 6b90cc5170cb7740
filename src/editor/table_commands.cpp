// The unit table's edits and row activation, through the window's own ways.
#include <algorithm>

#include "editor/commands.h"
#include "editor/main_form.h"

namespace varn {

// False means that nothing was stored: the editor is read-only, no data is loaded, the question
// about the shown unit's pending edits was not passed, or make gave nothing. True can also mean
// that the records brought no change.
bool storeTableRecords(TVarn_Main& form, const std::vector<int>& units, const std::string& step,
                       const MakeRecords& make) {
    form.finishComposition();
    if (form.readOnly() || !form.document.loaded()) return false;
    const bool touchesShown =
        std::find(units.begin(), units.end(), form.currentUnit) != units.end();
    // The question comes before make, because the answer may change the very records that make
    // reads.
    if (touchesShown && form.pendingConfirm && !form.sendEditEvent(EditEvent::Leaving))
        return false;
    const auto records = make();
    if (!records) return false;

    // The units that changed, and those of them whose entry in the unit list (the name) did.
    bool changed = false;
    std::vector<int> renamed;
    const int id = form.document.addListener([&](const DocumentChange& c) {
        changed = true;
        for (std::size_t i = 0; i < c.units.size(); ++i) {
            // The records lie back to back in the order of c.units, so that of units[2] starts at
            // 2 * kRecordSize.
            const auto was = c.before.begin() + static_cast<std::ptrdiff_t>(i * kRecordSize);
            const auto now = c.after.begin() + static_cast<std::ptrdiff_t>(i * kRecordSize);
            if (!std::equal(was, was + kTextFieldSize, now)) renamed.push_back(c.units[i]);
        }
    });
    {
        // The block ends the step before the listener is removed.
        const auto scope = form.document.beginStep(step);
        form.document.replaceRecords(*records);
    }
    form.document.removeListener(id);
    if (!changed) return true;

    for (int unit : renamed) form.refreshUnitListItem(unit);
    if (touchesShown) form.showUnit(form.currentUnit);
    form.sendEditEvent(EditEvent::Stored);
    return true;
}

void showUnitFromTable(TVarn_Main& form, int unit) {
    form.finishComposition();
    if (!form.document.loaded() || unit < 0 || unit >= kUnitCount) return;
    ComboList& uno = form.list("Uno");
    // Both are compared, so a list that stands at another entry than the window is still brought
    // into line.
    if (unit == form.currentUnit && uno.index() == unit) return;
    uno.setIndex(unit);
    form.UnoChange();
}

}  // namespace varn
