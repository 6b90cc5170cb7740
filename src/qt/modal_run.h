#pragma once

class QDialog;

namespace varn {

// Runs a modal dialog and gives the keys back to the window that had them before it opened (a
// box asked from the unit table goes back to the table, not to the main window that owns the
// box). A window manager most often gives them to the dialog's parent instead, and without one
// no window has them at all: Alt and the other keys of that window would then do nothing.
int runModal(QDialog& dialog);

}  // namespace varn
