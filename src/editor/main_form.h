#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/table_settings.h"
#include "document/recovery_journal.h"
#include "document/unit_document.h"
#include "editor/controls.h"
#include "editor/edit_event.h"
#include "editor/edit_keys.h"
#include "platform/platform.h"
#include "unitfile/nation_names.h"
#include "unitfile/record_layout.h"
#include "unitfile/unit_file_image.h"

namespace varn {

inline constexpr const char* kAppTitle = "リアルタイムヴェルダリスユニットエディター";
inline constexpr std::size_t kClipboardRecordSize = 472;

struct WindowState {
    std::string caption = kAppTitle;  // UTF-8: the program's name and the marks of unfinished work
    std::string title = kAppTitle;    // UTF-8: what the title bar shows, see windowTitle
    int left = 271;
    int top = 125;
    int width = 773;
    int height = 502;
    bool showHints = false;
};

// The main window's title: the open data file's name and folder before the caption, in the usual
// desktop form ("Unit.vz4 (/home/a/varn) - リアルタイムヴェルダリスユニットエディター *"), a
// relative path taken from the working folder, short names spelled out (longPathForm); the caption
// alone while no file is open (empty).
std::string windowTitle(const std::filesystem::path& openFile, const std::string& caption);

// What the program entry hands to the start-up: the command line's one argument, and where the
// installed default settings file (empty when not installed) and the user's settings folder are.
struct StartOptions {
    std::optional<std::filesystem::path> argument;  // a data file or a game folder
    std::filesystem::path installedSettings;
    std::filesystem::path userSettingsFolder;
};

// The main window as a model: every named control, the program-wide state and the handlers.
// The Qt window is a view of it. Handlers are implemented beside the concept they serve.
class ModMerge;

class TVarn_Main {
  public:
    // The document is the open data file the window edits; it must outlive the window.
    TVarn_Main(UnitDocument& document, Platform& platform, bool readOnlyInstance);
    ~TVarn_Main();
    TVarn_Main(const TVarn_Main&) = delete;
    TVarn_Main& operator=(const TVarn_Main&) = delete;

    // Controls by name; asking for a name the window lacks is a programming error.
    EditBox& edit(std::string_view name);
    CheckBox& check(std::string_view name);
    ComboList& list(std::string_view name);
    PushButton& button(std::string_view name);
    MenuItem& menu(std::string_view name);
    ImageBox& imageBox(std::string_view name);
    PageControl& page(std::string_view name);
    Control* find(std::string_view name);
    const std::deque<EditBox>& edits() const { return edits_; }
    const std::deque<CheckBox>& checks() const { return checks_; }
    const std::deque<ComboList>& lists() const { return lists_; }
    const std::deque<PushButton>& buttons() const { return buttons_; }
    const std::deque<MenuItem>& menus() const { return menus_; }

    // The window's caption, place, size and hint option, and a hook for the view. The title
    // follows the caption and the file open when the caption is set.
    const WindowState& window() const { return window_; }
    void setCaption(std::string utf8);
    void setGeometry(int left, int top, int width, int height);
    void setShowHints(bool on);
    std::function<void()> onWindowUpdate;
    std::function<void()> onClose;  // the view closes the real window
    // What an input method is still composing goes into the box it is composed in before any
    // command runs (a confirm, another unit, a write, a menu or table command, the close), so that
    // none of it is lost or lands in another unit. The view commits its focused box's composition.
    std::function<void()> onFinishComposition;
    void finishComposition() {
        if (onFinishComposition) onFinishComposition();
    }

    // Program-wide state.
    const bool readOnlyInstance;
    // Another editor ran when this one started: its window stands aside from the saved place.
    // Only a second editor of the same data file is read-only, through that file's lock.
    bool besideAnotherEditor = false;
    // Read-only: this editor started while another ran, or another editor holds its data file.
    bool readOnly() const {
        return readOnlyInstance || (document.loaded() && !document.writable());
    }
    bool quitAtStart = false;
    std::filesystem::path workingDir;
    std::filesystem::path settingsPath;
    // The open file's own original, beside the settings; set at each load.
    std::filesystem::path backupPath;
    bool suppressNewUnitWarning = false;
    bool pendingConfirm = false;
    bool pendingWrite = false;
    bool showingUnit = false;
    int currentUnit = 0;
    std::string unmatchedStyleText;
    std::filesystem::path pictureDir;
    std::array<std::uint8_t, kClipboardRecordSize> ClipboardRecord{};
    UnitDocument& document;  // the image and the data file's path
    // The open file's journal of changes not yet written, beside the settings; writers only.
    std::filesystem::path journalPath;
    std::unique_ptr<RecoveryJournal> journal;

    // Start-up, settings and closing.
    void FormCreate(const StartOptions& options = {});
    void FormActivate();
    // False when the window stays open: キャンセル was chosen, or a write asked for failed.
    bool FormCloseQuery();
    void Exit1Click();
    void S1Click();
    void N8Click();
    void saveSettings();
    // Writes the unit table's settings beside the settings file, when they differ from what it
    // holds; nothing for a read-only editor.
    void saveTableSettings(const TableSettings& settings);
    // Offers the changes an earlier run left unwritten, then journals this run's; writers only.
    void startJournal();
    // The window's values not yet confirmed, as the shown unit's record would hold them; nothing
    // when there are none or they make the record it holds.
    std::optional<std::vector<std::uint8_t>> unconfirmedRecord() const;
    // After each edit event and each change of a field's control: the unconfirmed values are
    // journalled and tinted as other changes are.
    void followUnconfirmed();
    // The session ends (logout, shutdown): like a close answered No, keeping the journal.
    void endSession();

    // Edit state and title.
    // Returns false when the command that sent it stops: a write it asked for failed, a commit
    // it asked for was refused, or キャンセル was chosen.
    bool sendEditEvent(EditEvent event);

    // The unit data file.
    bool locateUnitFile();
    bool loadUnitFile();
    bool writeUnitFile();
    // The first twelve nation boxes show the document's nation names (UnitDocument::nationNames).
    void showNationNames();
    void File1Click();
    void N2Click();
    void SaveAs1Click();

    // Unit list and navigation.
    void fillUnitList();
    void refreshUnitListItem(int unit);
    // Commits the window into the shown unit's record; false, after telling why, when a number
    // box holds a value its field cannot take (refusedNumber), and then nothing is stored.
    bool commitCurrentUnit();
    void UnoChange();
    void Unit_RevClick();
    void Unit_FwdClick();
    void N4Click();
    // The key preview: a key that can change a value marks the unit (keyEdits). Without a key:
    // text that arrived (a typed character, an input method's or a pad's text), which always does.
    void FormKeyDown(const KeyPress& key, const Control* target = nullptr);
    void FormKeyDown();
    // Whether a key going to target (nullptr when the view cannot tell) edits: one that can
    // change a value (keyCanEdit), sent to a control that holds one of the unit's values. A key
    // in the unit list only picks a unit, whose question follows if the shown one was edited.
    bool keyEdits(const KeyPress& key, const Control* target) const;
    bool holdsUnitValue(const Control& control) const;

    // Showing and committing.
    void showUnit(int index);
    // Shows record (471 bytes) as unit index, whatever the image holds for it.
    void showUnitAs(int index, std::span<const std::uint8_t> record);
    void commitUnit(std::span<std::uint8_t> destination) const;
    // The message naming the first number box whose value lies past its field's limit (one the
    // shown record does not already hold); nothing when every value may be committed.
    std::optional<std::string> refusedNumber() const;

    // Field rules.
    // What the user typed or pasted into a box, as its whole new text (Shift-JIS): a number box
    // takes full-width digits as digits and refuses any other character (typedDigits); false when
    // refused, and the box keeps its text.
    bool typeInto(EditBox& box, std::string sjis);
    void applyDigitRule(EditBox& box);
    void updatePriceTotalHint();

    // The marks of what differs from the backup: the shown unit's controls and the unit list.
    // Finds the open file's own original and journal (made at its first load) and reads the
    // original; what keeps the marks off is said once for each file.
    void readBackupForMarks();
    // The file on disk now holds what the document last wrote: remembered beside its original.
    void fileWritten();
    void showChangeMarks();
    void showListMarks();
    bool unitDiffersFromBackup(int unit) const;
    // The backup's value of one field of a unit as the window shows it, when the unit's value
    // differs from it; nothing when it is the same or there is no backup to compare with.
    std::optional<std::string> backupValueIfChanged(int unit, const FieldDef& def) const;
    // What a control or a table cell of that field says of it then: "元の値: " and the backup's
    // value; "" when the value is the backup's.
    std::string originalValueNote(int unit, const FieldDef& def) const;
    bool changeMarksOn() const { return backupImage_.has_value(); }
    // The backup as read at the last load; nothing when there is none to compare with.
    const std::optional<std::vector<std::uint8_t>>& backupImage() const { return backupImage_; }
    // 表示 → 変更一覧: the view opens the window of every change against the backup.
    std::function<void()> onShowChangeList;
    void ChangesClick();
    // ファイル → MOD の組み合わせ: the view runs the window that merges mods (editor/mod_merge.h)
    // over the merge started on the original, with the services its commands ask.
    std::function<void(ModMerge& merge, Questions& questions, FileDialogs& dialogs)> onShowModMerge;
    void ModsClick();

    // The image's history: undo, redo and their menu items.
    void Undo1Click();
    void Redo1Click();
    void showHistoryMenu();

    // Bulk movement step and nation names.
    void MoveUpClick();
    void MoveDownClick();
    void N7Click(CheckBox& target);

    // Clipboard and difference file.
    void Copy1Click();
    void N1Click();
    void N5Click();
    void N6Click();
    void CopyTextClick();
    void PatchImportClick();
    void PatchExportClick();

    // Pictures and the secondary windows.
    void buildPictureCatalogue();
    void refreshPicturePreview();
    void UstyleChange();
    void GrpUpMouseDown();
    void GrpDownMouseDown();
    void Unit_ImageClick();
    void N3Click();

  private:
    // Tells the user of a link found where one of the editor's own files was to be written.
    void reportLink(const Status& written);
    void buildControls();
    void wireHandlers();
    void watchUnconfirmed();
    template <class T, class... Args>
    T& add(std::deque<T>& store, Args&&... args);

    Platform& platform_;
    WindowState window_;
    std::deque<EditBox> edits_;
    std::deque<CheckBox> checks_;
    std::deque<ComboList> lists_;
    std::deque<PushButton> buttons_;
    std::deque<MenuItem> menus_;
    std::deque<ImageBox> images_;
    std::deque<PageControl> pages_;
    std::unordered_map<std::string_view, Control*> byName_;

    // The layout's fields bound to their controls, resolved once.
    struct BoundField {
        const FieldDef* def;
        Control* control;
    };
    std::vector<BoundField> bound_;

    void followChangeMarks(const DocumentChange& change);
    std::optional<std::vector<std::uint8_t>> backupImage_;  // the backup, for the marks
    // The unit's record in the backup; only while there is one.
    std::span<const std::uint8_t> backupRecord(int unit) const;
    std::filesystem::path marksNotedFor_;  // the file whose marks' note was said
    // The place read from the settings, while the window stands aside from it unmoved.
    std::optional<std::pair<int, int>> savedPlace_;
    // The file the title names, and its part of the title.
    std::filesystem::path titledFile_;
    std::string titleFilePart_;
    int documentListener_ = -1;
};

// A field's value as the window shows it, in UTF-8 (a list's item text, "チェックあり" …).
std::string shownValueText(std::span<const std::uint8_t> record, const FieldDef& def);

}  // namespace varn
