#pragma once

#include <cstdint>

namespace varn {

// The colours both views give the same meaning, as red, green and blue.
struct ViewColour {
    std::uint8_t red, green, blue;
};

// Behind a value that differs from the backup's: the main window's boxes and unit list, and the
// cells of the unit table.
inline constexpr ViewColour kChangedTint{0xFF, 0xE4, 0x9C};
// The unit table's row of the unit the main window shows.
inline constexpr ViewColour kShownUnitRow{0xD6, 0xE6, 0xFA};
// The text of a cell of the unit table the user cannot edit (the unit's number; every cell of a
// read-only editor).
inline constexpr ViewColour kUneditableText{0x60, 0x60, 0x60};
// The reason a pasted cell is refused, in the unit table's paste preview.
inline constexpr ViewColour kRefusedText{0xFF, 0x00, 0x00};
// The margin of the enlarged battle picture.
inline constexpr ViewColour kPictureMargin{0x00, 0x80, 0x80};
// Behind a row of the mods' merge grid, by its kind: one mod only, several agreeing, several
// disagreeing, a mod that found another value than the original's (MergeKind).
inline constexpr ViewColour kMergeKindColours[4] = {
    {0xFF, 0xFF, 0xFF}, {0xDD, 0xF2, 0xDD}, {0xFF, 0xE0, 0xB8}, {0xFF, 0xC8, 0xC8}};
// The About window's caution line.
inline constexpr ViewColour kCautionText{0xFF, 0x00, 0x00};

}  // namespace varn
