/*
 * Sets up the main window's model and ties it to the open document. The constructor builds the
 * controls, binds each layout field to its control, connects the handlers and then listens for
 * document changes; the destructor takes that listener away. Named accessors such as edit() and
 * menu() go through find() and a checked cast, and the wiring itself uses them, so the controls
 * must exist first. The title is put together from the open file's path and the caption, and the
 * view hears of window changes through onWindowUpdate.
 */
#include "editor/main_form.h"

#include <cassert>

#include "app/path_field.h"
#include "unitfile/path_text.h"

namespace varn {

TVarn_Main::TVarn_Main(UnitDocument& doc, Platform& platform, bool readOnly)
    : readOnlyInstance(readOnly), document(doc), platform_(platform) {
    // Has to come first: the field binding and wireHandlers below look controls up by name.
    buildControls();
    for (const FieldDef& def : recordLayout()) {
        bound_.push_back({&def, find(def.control)});
        // A text field holds 40 bytes and its NUL.
        if (def.encoding == FieldEncoding::Text) edit(def.control).maxBytes = kTextFieldSize - 1;
    }
    wireHandlers();
    watchUnconfirmed();
    showHistoryMenu();
    documentListener_ =
        document.addListener([this](const DocumentChange& c) { followChangeMarks(c); });
}

// The listener captures this, and the document outlives the window, so it would otherwise be
// called on a destroyed form.
TVarn_Main::~TVarn_Main() {
    document.removeListener(documentListener_);
}

Control* TVarn_Main::find(std::string_view name) {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

namespace {
template <class T>
T& as(Control* c) {
    // The kind tag is compared before the static_cast, which checks nothing itself; asking for
    // "Uno" through edit() stops here.
    assert(c != nullptr && c->kind() == T::kKind);
    return static_cast<T&>(*c);
}
}  // namespace

EditBox& TVarn_Main::edit(std::string_view name) {
    return as<EditBox>(find(name));
}
CheckBox& TVarn_Main::check(std::string_view name) {
    return as<CheckBox>(find(name));
}
ComboList& TVarn_Main::list(std::string_view name) {
    return as<ComboList>(find(name));
}
PushButton& TVarn_Main::button(std::string_view name) {
    return as<PushButton>(find(name));
}
MenuItem& TVarn_Main::menu(std::string_view name) {
    return as<MenuItem>(find(name));
}
ImageBox& TVarn_Main::imageBox(std::string_view name) {
    return as<ImageBox>(find(name));
}
PageControl& TVarn_Main::page(std::string_view name) {
    return as<PageControl>(find(name));
}

std::string windowTitle(const std::filesystem::path& openFile, const std::string& caption) {
    if (openFile.empty()) return caption;
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(openFile, ec);
    // When no absolute path can be formed, the path is shown as it was given rather than losing
    // the title.
    if (ec) full = openFile;
    full = longPathForm(full.lexically_normal());
    return textOfPath(full.filename()) + " (" + textOfPath(full.parent_path()) + ") - " + caption;
}

void TVarn_Main::setCaption(std::string utf8) {
    // The file's part is looked up again only when another file is open.
    const std::filesystem::path open =
        document.loaded() ? document.unitFilePath : std::filesystem::path();
    if (open != titledFile_) {
        titledFile_ = open;
        // With an empty caption the result ends in " - ", so the caption can be appended directly.
        // With no file open it is empty, and the title is the caption alone.
        titleFilePart_ = windowTitle(open, "");
    }
    // Built before utf8 is moved from below. The early return spares the view an update when
    // neither text changed.
    std::string title = titleFilePart_ + utf8;
    if (window_.caption == utf8 && window_.title == title) return;
    window_.caption = std::move(utf8);
    window_.title = std::move(title);
    if (onWindowUpdate) onWindowUpdate();
}

void TVarn_Main::setGeometry(int left, int top, int width, int height) {
    window_.left = left;
    window_.top = top;
    window_.width = width;
    window_.height = height;
    if (onWindowUpdate) onWindowUpdate();
}

void TVarn_Main::setShowHints(bool on) {
    window_.showHints = on;
    if (onWindowUpdate) onWindowUpdate();
}

void TVarn_Main::wireHandlers() {
    // Only boxes with a cap get the digit rule. The handler keeps a reference to its box, which
    // holds because a deque does not move its elements when more are appended.
    for (EditBox& box : edits_)
        if (box.cap() > 0) box.onChange = [this, &box] { applyDigitRule(box); };

    // Every list choice and check box toggle counts as an edit; the value is read at commit.
    auto changed = [this] { sendEditEvent(EditEvent::Changed); };
    for (CheckBox& box : checks_) box.onClick = changed;
    for (ComboList& l : lists_) l.onUserChoose = changed;
    // A command finishes what an input method is composing before it runs.
    auto command = [this](void (TVarn_Main::*run)()) {
        // Wraps a handler so that finishComposition() runs first; the text being composed is then
        // in its box when the handler reads the controls.
        return [this, run] {
            finishComposition();
            (this->*run)();
        };
    };
    // These two replace the plain "changed" handler set in the loop above, so they must stay after
    // it.
    list("Uno").onUserChoose = command(&TVarn_Main::UnoChange);
    list("Ustyle").onUserChoose = command(&TVarn_Main::UstyleChange);

    button("Unit_Rev").onClick = command(&TVarn_Main::Unit_RevClick);
    button("Unit_Fwd").onClick = command(&TVarn_Main::Unit_FwdClick);
    button("GrpUp").onMouseDown = command(&TVarn_Main::GrpUpMouseDown);
    button("GrpDown").onMouseDown = command(&TVarn_Main::GrpDownMouseDown);
    button("MoveUp").onClick = command(&TVarn_Main::MoveUpClick);
    button("MoveDown").onClick = command(&TVarn_Main::MoveDownClick);
    imageBox("Unit_Image").onClick = command(&TVarn_Main::Unit_ImageClick);

    menu("File1").onClick = command(&TVarn_Main::File1Click);
    menu("N2").onClick = command(&TVarn_Main::N2Click);
    menu("SaveAs1").onClick = command(&TVarn_Main::SaveAs1Click);
    menu("N5").onClick = command(&TVarn_Main::N5Click);
    menu("N6").onClick = command(&TVarn_Main::N6Click);
    menu("PatchImport1").onClick = command(&TVarn_Main::PatchImportClick);
    menu("CopyText1").onClick = command(&TVarn_Main::CopyTextClick);
    menu("PatchExport1").onClick = command(&TVarn_Main::PatchExportClick);
    menu("Exit1").onClick = command(&TVarn_Main::Exit1Click);
    menu("N4").onClick = command(&TVarn_Main::N4Click);
    menu("Undo1").onClick = command(&TVarn_Main::Undo1Click);
    menu("Redo1").onClick = command(&TVarn_Main::Redo1Click);
    menu("Copy1").onClick = command(&TVarn_Main::Copy1Click);
    menu("Changes1").onClick = command(&TVarn_Main::ChangesClick);
    menu("Mods1").onClick = command(&TVarn_Main::ModsClick);
    menu("N1").onClick = command(&TVarn_Main::N1Click);
    menu("S1").onClick = command(&TVarn_Main::S1Click);
    menu("N8").onClick = command(&TVarn_Main::N8Click);
    menu("N3").onClick = command(&TVarn_Main::N3Click);
}

}  // namespace varn
