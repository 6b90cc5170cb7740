#pragma once

namespace varn {

enum class EditEvent { Reset, Changed, Leaving, Closing, Confirmed };

}  // namespace varn
