#pragma once

// The window's commands, each named for what it does and asking only the services it needs.
// The window's handlers (N4Click, N1Click, …) are thin entry points to them; other views and
// tools on the same window model call them directly.
#include "platform/clipboard.h"
#include "platform/file_dialogs.h"
#include "platform/questions.h"

namespace varn {

class TVarn_Main;
class CheckBox;

// Commits the window into the selected unit and marks the image confirmed.
void confirmUnit(TVarn_Main& form);

// Stores the nation names into the header and writes the whole image over the data file; false,
// after telling why, when the write failed.
bool writeUnitData(TVarn_Main& form, Questions& questions);

// Offers unfinished work to be kept, asks for a data file (keeping the current one on cancel)
// and loads it.
void openUnitFile(TVarn_Main& form, FileDialogs& dialogs);

// The shown unit to the clipboard as text; the clipboard's unit text into the selected slot.
void copyUnit(TVarn_Main& form, Clipboard& clipboard);
void pasteUnit(TVarn_Main& form, Clipboard& clipboard, Questions& questions);

// The image against the backup as a difference file, and a difference file applied to the backup.
void exportDifference(TVarn_Main& form, Questions& questions, FileDialogs& dialogs);
void importDifference(TVarn_Main& form, Questions& questions, FileDialogs& dialogs);

// Every movement cost up or down by step, within 0 … 99 (a 0 stays 0).
void stepMovement(TVarn_Main& form, int step);

// Takes the last step of the image's history back, or makes the last step taken back again, and
// shows the unit it changed; unconfirmed changes in the window are first offered to be confirmed,
// as before another unit is shown.
void undoChange(TVarn_Main& form);
void redoChange(TVarn_Main& form);

// Asks for a new name of the nation whose box is target.
void renameNation(TVarn_Main& form, CheckBox& target, Questions& questions);

}  // namespace varn
