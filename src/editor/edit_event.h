#pragma once

namespace varn {

// Restored: a step of the history was undone or redone.
// Stored: the image took a change made beside the window (the unit table); the write is pending,
// and an unconfirmed edit of the window stays unconfirmed.
enum class EditEvent { Reset, Changed, Leaving, Closing, Confirmed, Restored, Stored };

}  // namespace varn
