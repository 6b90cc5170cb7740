#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/choices.h"
#include "platform/questions.h"
#include "transfer/patch_file.h"

namespace varn {

class TVarn_Main;

// Changes brought in from outside (a difference file, a patch), shown unit by unit before they
// are made, and made for the units chosen on top of the edits in the window, as one step.
struct ImportPreview {
    Patch patch;                       // the entries that change the image as it is now
    std::vector<std::size_t> groupOf;  // each entry's group in the list
    std::vector<int> unitOfGroup;      // each group's unit (0-based), -1 for the header's
    ChoiceList list;
    std::size_t conflicts = 0;  // entries whose value before is not the image's
    std::size_t problems = 0;   // entries that make a value no editor writes (MadeProblem)
};

inline constexpr const char* kImportHeads[] = {"ユニット", "項目", "現在", "読み込み後", "注意"};

// The preview of a patch over the form's image: an entry whose value is already the one it
// brings is left out; a conflicting one, or one that makes a value no editor writes, is marked,
// and its unit starts unchosen.
ImportPreview previewImport(const TVarn_Main& form, const Patch& patch, std::string title);

// Makes the chosen groups' changes as one step named step, then shows the same unit again.
// Returns the number of values changed.
std::size_t applyImport(TVarn_Main& form, const ImportPreview& preview,
                        const std::vector<bool>& chosen, const std::string& step);

// Makes the patch's entries in the form's image (over whatever it holds there) as one step named
// step, and shows the same unit again; nothing when they change nothing. The values changed.
std::size_t storePatchAsStep(TVarn_Main& form, const Patch& patch, const std::string& step);

// A patch's value as the lists show it: a coded field with its item, a byte in hex; and the
// place's label (the field's, "国名 3", "バイト 470", …).
std::string shownPatchValue(const PatchPlace& place, const std::string& value);
std::string patchPlaceLabel(const PatchPlace& place);

// The whole import: the preview, the choice, the change and the notice done; a preview that
// changes nothing is told instead. True when anything was changed.
bool importChanges(TVarn_Main& form, ChoiceDialogs& choices, Questions& questions,
                   const Patch& patch, const std::string& title, const std::string& step,
                   std::string_view done);

}  // namespace varn
