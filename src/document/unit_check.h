#pragma once

#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

#include "unitfile/unit_file_image.h"

namespace varn {

// The names in a battle picture folder, letter case folded as the editor's look-up folds it.
struct PictureFolder {
    std::filesystem::path path;
    bool present = false;                         // a folder is there
    std::unordered_set<std::string> foldedNames;  // "UNIT005.BMP", …
};
PictureFolder readPictureFolder(const std::filesystem::path& path);

// What a modder should look at in an image the editor opens.
struct Finding {
    enum class Kind {
        NotShiftJis,  // a text with a byte that is not part of a valid Shift-JIS character
        CodeOutsideList,
        NoPicture,     // a named unit's style has no UNITnnn.BMP in the picture folder
        WiderThanBox,  // a stored number with more digits than the window's box takes
    };
    Kind kind;
    std::string place;    // "unit 12 name", "nation 3"
    std::string message;  // Japanese
    int unit = 0;         // 1 … 400; 0 for a nation name
};

// Every finding of an image, units first (1 … 400, fields in the window's order), then the nation
// names. Pictures are looked up only when pictures is given and present.
std::vector<Finding> checkImage(const UnitFileImage& image, const PictureFolder* pictures);

// The units whose texts are not Shift-JIS or whose codes are outside their lists. When they are
// most of the file, the bytes are plainly something else (a text table, a picture): a modded
// file has a few such units, never hundreds.
int unitsWithForeignBytes(const std::vector<Finding>& findings);
bool plainlyNotUnitData(const std::vector<Finding>& findings);

}  // namespace varn
