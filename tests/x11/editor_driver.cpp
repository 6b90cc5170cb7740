/*
 * Starts an editor process and drives it through X windows found by process id and title. The
 * constructor launches the child; waitForMainWindow then stores the window in main_, which the
 * clicks, the menu height and the test for other windows all read, so it has to succeed before
 * they are of use. Waiting is polling: the two window waits also stop once the process has ended,
 * so a crash shows up as 0.
 */
#include "x11/editor_driver.h"

#include <fstream>
#include <iterator>

#include "editor/form_arrangement.h"
#include "editor/main_form.h"

namespace varn::x11 {

// process_ is declared before the paths, so it starts out null and is filled in the body, once
// errPath_ is set.
Editor::Editor(const fs::path& folder, const fs::path& runtimeDir, const std::string& name)
    : folder_(fs::absolute(folder).lexically_normal()), errPath_(runtimeDir / (name + ".err")) {
    std::string display;
    if (const char* d = std::getenv("DISPLAY")) display = d;
    std::string leakOptions;
    // Options already in the environment are kept in front, joined by a colon: "verbosity=1"
    // becomes "verbosity=1:suppressions=...".
    if (const char* o = std::getenv("LSAN_OPTIONS")) leakOptions = std::string(o) + ":";
    leakOptions += "suppressions=" VARN_LSAN_SUPPRESSIONS;
    process_ = std::make_unique<Child>(Child::Options{{VARN_EDITOR_PATH},
                                                      folder,
                                                      {{"DISPLAY", display},
                                                       {"QT_QPA_PLATFORM", "xcb"},
                                                       {"XDG_RUNTIME_DIR", runtimeDir.string()},
                                                       {"LSAN_OPTIONS", leakOptions}},
                                                      runtimeDir / (name + ".out"),
                                                      errPath_,
                                                      -1});
}

std::string Editor::errors() const {
    std::ifstream in(errPath_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Editor::titleWith(const std::string& caption, const fs::path& file) const {
    return windowTitle(file.empty() ? folder_ / "Unit.vz4" : file, caption);
}

Window Editor::waitForMainWindow(const std::string& caption, const fs::path& file) {
    // The file's part taken literally, the caption as given.
    std::string named;
    // A folder such as "a.b(1)" has to match itself, so it becomes "a\.b\(1\)"; the caption stays
    // a pattern, and a caller escapes it where needed.
    for (const char c : titleWith("", file)) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) named += '\\';
        named += c;
    }
    const std::string exact = "^" + named + caption + "$";
    waitUntil([&] {
        const std::vector<Window> found = visibleWindows(process_->pid(), exact);
        // Set anew on each poll, so a failed wait leaves 0 here and not an earlier window.
        main_ = found.empty() ? 0 : found.front();
        return main_ != 0 || !process_->running();
    });
    return main_;
}

bool Editor::bringToFront() {
    return main_ != 0 && raiseAndFocus(main_);
}

int Editor::menuBarHeight() const {
    const std::optional<Geometry> g = windowGeometry(main_);
    // What the window has in height beyond the form's client area is the bar: 630 against 600
    // gives 30.
    return g ? g->height - mainFormClientSize().height : 0;
}

bool Editor::clickNextUnit() {
    return clickControl("Unit_Fwd");
}

bool Editor::clickControl(const std::string& name) {
    for (const LayoutItem& item : mainFormLayout()) {
        if (item.name != name) continue;
        // The middle pixel: left 100 and width 21 give 110. The layout counts from below the menu
        // bar, whose height is added to y.
        const int x = item.rect.left + (item.rect.width - 1) / 2;
        const int y = item.rect.top + (item.rect.height - 1) / 2;
        return clickAt(main_, x, y + menuBarHeight());
    }
    return false;
}

bool Editor::openFileMenuByMouse() {
    // "ファイル(&F)" is the first entry of the bar.
    return clickAt(main_, 16, menuBarHeight() / 2);
}

bool Editor::openMenuByKey(char letter) {
    return pressKeys(std::string("alt+") + letter);
}

Window Editor::waitForOtherWindow(const std::string& titleRegex) {
    Window other = 0;
    waitUntil([&] {
        // Until main_ is set, the main window itself counts as another one. Of several matches the
        // last listed is returned.
        for (Window w : visibleWindows(process_->pid(), titleRegex))
            if (w != main_) other = w;
        return other != 0 || !process_->running();
    });
    return other;
}

bool Editor::otherWindowShown(const std::string& titleRegex) const {
    for (Window w : visibleWindows(process_->pid(), titleRegex))
        if (w != main_) return true;
    return false;
}

bool Editor::waitForMainWindowAlone() {
    // Only other windows are looked for, so this is no proof that the main window is still there.
    return waitUntil([&] { return !otherWindowShown(); });
}

}  // namespace varn::x11
