// What varn-unit check reports of an image, and whether its bytes are unit data at all: the
// command and the editor's open look at a file by the same rules.
#include "document/unit_check.h"

#include "pictures/picture_catalogue.h"
#include "unitfile/cell_text.h"
#include "unitfile/code_tables.h"
#include "unitfile/field_cells.h"
#include "unitfile/field_check.h"
#include "unitfile/field_codec.h"
#include "unitfile/nation_names.h"
#include "unitfile/path_text.h"

namespace varn {
namespace {

// Only ASCII a to z are raised, whatever the locale, and every other byte stays as it is:
// "unit005.bmp" becomes "UNIT005.BMP".
std::string folded(std::string name) {
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return name;
}

// unit is the number shown to the user, counted from 1. One field can give two findings, since the
// picture look-up runs even when fieldProblem has already reported it.
void checkRecord(int unit, std::span<const std::uint8_t> r, const PictureFolder* pictures,
                 std::vector<Finding>& out) {
    const bool named = !textField(r.first(kTextFieldSize)).empty();  // as the unit list names it
    for (const FieldDef& def : recordLayout()) {
        auto add = [&](Finding::Kind kind, std::string message) {
            out.push_back(Finding{kind, "unit " + std::to_string(unit) + " " + std::string(def.key),
                                  std::move(message), unit});
        };
        if (auto problem = fieldProblem(r, def)) {
            using P = FieldProblem::Kind;
            // The last branch takes every remaining kind, so a kind added to FieldProblem would be
            // reported as WiderThanBox until it gets a case here.
            add(problem->kind == P::NotShiftJis       ? Finding::Kind::NotShiftJis
                : problem->kind == P::CodeOutsideList ? Finding::Kind::CodeOutsideList
                                                      : Finding::Kind::WiderThanBox,
                std::move(problem->message));
        }
        // Without a folder to look in, every named unit would be reported, so a null or absent
        // folder skips the look-up.
        if (def.encoding == FieldEncoding::StyleCode && named && pictures && pictures->present) {
            const FieldValue v = decodeField(r, def);
            // Spelled in capitals because foldedNames holds folded names; a lower-case letter here
            // would never match.
            const std::string name =
                "UNIT" + threeDigitCode(static_cast<int>(v.number)) + ".BMP";
            if (!pictures->foldedNames.contains(name))
                add(Finding::Kind::NoPicture,
                    "戦闘表示 " + std::to_string(v.number) + " の絵 " + name + " が「" +
                        textOfPath(pictures->path) + "」にありません。");
        }
    }
}

}  // namespace

// The error_code overload keeps a failed query from throwing: the folder then counts as absent and
// its set stays empty.
PictureFolder readPictureFolder(const std::filesystem::path& path) {
    PictureFolder folder;
    folder.path = path;
    std::error_code ec;
    folder.present = std::filesystem::is_directory(path, ec);
    if (folder.present)
        for (std::string& name : folderEntryNames(path))
            folder.foldedNames.insert(folded(std::move(name)));
    return folder;
}

// Records are indexed from 0 but reported from 1. Nation findings leave unit at 0, which keeps
// them out of unitsWithForeignBytes.
std::vector<Finding> checkImage(const UnitFileImage& image, const PictureFolder* pictures) {
    std::vector<Finding> out;
    for (int unit = 0; unit < kUnitCount; ++unit)
        checkRecord(unit + 1, image.record(unit), pictures, out);
    const NationNames names = nationNamesFromHeader(image.header());
    for (int k = 0; k < kNationCount; ++k) {
        const std::string& name = names[static_cast<std::size_t>(k)];
        if (!isPlainText(name))
            out.push_back(Finding{Finding::Kind::NotShiftJis,
                                  (std::string("nation ") + std::to_string(k + 1)),
                                  notShiftJisMessage(name)});
    }
    return out;
}

// The set counts a unit once however many of its fields are bad: two findings for unit 12 and one
// for unit 30 give 2.
int unitsWithForeignBytes(const std::vector<Finding>& findings) {
    std::unordered_set<int> units;
    for (const Finding& f : findings)
        if (f.unit > 0 &&
            (f.kind == Finding::Kind::NotShiftJis || f.kind == Finding::Kind::CodeOutsideList))
            units.insert(f.unit);
    return static_cast<int>(units.size());
}

// Strictly more than half: of 400 units, 200 still pass as unit data and 201 do not.
bool plainlyNotUnitData(const std::vector<Finding>& findings) {
    return unitsWithForeignBytes(findings) > kUnitCount / 2;
}

}  // namespace varn
