#pragma once

namespace varn {

// Writing: the write command: unfinished work offered to be confirmed and written; a No to the
// write leaves it pending. Closing (the window closes, another file is opened) offers the same
// with キャンセル, which abandons the command.
// Restored: a step of the history was undone or redone.
// Stored: the image took a change made beside the window (the unit table); the write is pending,
// and an unconfirmed edit of the window stays unconfirmed.
enum class EditEvent { Reset, Changed, Leaving, Closing, Confirmed, Restored, Stored, Writing };

}  // namespace varn
