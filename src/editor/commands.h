#pragma once

// The window's commands, each named for what it does and asking only the services it needs.
// The window's handlers (N4Click, N1Click, …) are thin entry points to them; other views and
// tools on the same window model call them directly.
#include "platform/choices.h"
#include "platform/clipboard.h"
#include "platform/file_dialogs.h"
#include "platform/questions.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/unit_document.h"

namespace varn {

class TVarn_Main;
class CheckBox;

// Commits the window into the selected unit and marks the image confirmed.
void confirmUnit(TVarn_Main& form);

// Stores the nation names into the header and writes the whole image over the data file; false,
// after telling why, when the write failed.
bool writeUnitData(TVarn_Main& form, Questions& questions);

// Asks for a data file and, when one was chosen and may be opened, offers unfinished work to be
// kept (キャンセル abandons the open) and loads it; a cancelled dialog, a refused file or
// キャンセル changes nothing.
void openUnitFile(TVarn_Main& form, Questions& questions, FileDialogs& dialogs);

// 名前を付けて保存: offers the unconfirmed edit, asks for a file and writes the whole image
// there, which then is the open file with its lock, its own original and journal and the
// settings' file; a cancelled dialog, one of the editor's own files or a failed write changes
// nothing. The open file itself chosen is written as the write command writes it.
void saveUnitFileAs(TVarn_Main& form, Questions& questions, FileDialogs& dialogs);

// Whether a file is one the editor keeps for itself, by its name in any folder and any case: the
// settings "KWCFG.DAT" and "KWTABLE.DAT", every "UNIT_VZ4…" (the settings' file's original and
// journal, each file's original, journal and record, journals kept aside), a data file's lock
// ".NAME.lock" and the copy a write in place keeps, "NAME.before-write-…". Unit data written
// over one is lost or loses what it kept: a journal is deleted after the write it records.
bool isEditorFileName(const std::filesystem::path& file);

// The shown unit to the clipboard as text: the unit text other editors read, or (as text) a line
// for each field that a person reads and posts. The clipboard's unit text, or such lines, into
// the selected slot. A copy is refused, with the reason told, while a number box holds a value
// its field cannot take.
void copyUnit(TVarn_Main& form, Clipboard& clipboard, Questions& questions);
void copyUnitAsText(TVarn_Main& form, Clipboard& clipboard, Questions& questions);
void pasteUnit(TVarn_Main& form, Clipboard& clipboard, Questions& questions);

// Why a file chosen to export into is refused, naming what was to be written there ("パッチ"): it
// is the data file or its original, which no export overwrites. Nothing when it may be written.
std::optional<std::string> exportTargetRefusal(const TVarn_Main& form,
                                               const std::filesystem::path& target,
                                               std::string_view what);

// The image against the backup as a difference file, and a difference file applied to the backup.
void exportDifference(TVarn_Main& form, Questions& questions, FileDialogs& dialogs);
void importDifference(TVarn_Main& form, Questions& questions, FileDialogs& dialogs,
                      ChoiceDialogs& choices);
void importPatch(TVarn_Main& form, Questions& questions, FileDialogs& dialogs,
                 ChoiceDialogs& choices);
void exportPatch(TVarn_Main& form, Questions& questions, FileDialogs& dialogs);
// The changes of the units given (0-based) against the backup as a patch: the unit table's
// command for its chosen rows, captioned so in both views.
inline constexpr const char* kUnitsPatchCaption = "選んだユニットをパッチに書き込む(&T)…";
void exportUnitsPatch(TVarn_Main& form, Questions& questions, FileDialogs& dialogs,
                      const std::vector<int>& units);
// A patch written through the save dialog, never over the backup or the data file; told when
// refused or failed.
struct Patch;
void savePatchFile(TVarn_Main& form, Questions& questions, FileDialogs& dialogs,
                   const Patch& patch);

// Every movement cost up or down by step, within 0 … 99 (a 0 stays 0).
void stepMovement(TVarn_Main& form, int step);

// Takes the last step of the image's history back, or makes the last step taken back again, and
// shows the unit it changed; unconfirmed changes in the window are first offered to be confirmed,
// as before another unit is shown.
void undoChange(TVarn_Main& form);
void redoChange(TVarn_Main& form);

// The unit table's way into the image. The window leaves the shown unit the normal way when the
// edit touches it while it holds an unconfirmed edit (question 1), then make builds the new
// records from the image as it is after that, and they are stored as one change, one step of the
// history named step (Japanese), marked for the write; the window shows the new values of its
// unit at once. False when nothing was stored (read-only, no image, make refused).
using MakeRecords = std::function<std::optional<std::vector<RecordReplacement>>()>;
bool storeTableRecords(TVarn_Main& form, const std::vector<int>& units, const std::string& step,
                       const MakeRecords& make);

// Shows a unit chosen in the table or the change list in the window, leaving the shown one the
// normal way.
void showUnitFromTable(TVarn_Main& form, int unit);

// Asks for a new name of the nation whose box is target.
void renameNation(TVarn_Main& form, CheckBox& target, Questions& questions);

}  // namespace varn
