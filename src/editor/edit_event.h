#pragma once

namespace varn {

// Restored: a step of the history was undone or redone.
enum class EditEvent { Reset, Changed, Leaving, Closing, Confirmed, Restored };

}  // namespace varn
