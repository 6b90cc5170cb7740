#include <array>
#include <map>
#include <ostream>

#include "cli/commands.h"
#include "cli/file_args.h"
#include "cli/joined.h"
#include "cli/unit_check.h"
#include "pictures/picture_catalogue.h"
#include "unitfile/cell_text.h"
#include "unitfile/code_tables.h"
#include "unitfile/field_cells.h"
#include "unitfile/field_check.h"
#include "unitfile/field_codec.h"
#include "unitfile/file_access.h"
#include "unitfile/nation_names.h"
#include "unitfile/path_text.h"

namespace varn::cli {
namespace {

std::string folded(std::string name) {
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return name;
}

void checkRecord(int unit, std::span<const std::uint8_t> r, const PictureFolder* pictures,
                 std::vector<Finding>& out) {
    const bool named = !textField(r.first(kTextFieldSize)).empty();  // as the unit list names it
    for (const FieldDef& def : recordLayout()) {
        auto add = [&](Finding::Kind kind, std::string message) {
            out.push_back(Finding{kind, joined({"unit ", std::to_string(unit), " ", def.key}),
                                  std::move(message)});
        };
        if (auto problem = fieldProblem(r, def)) {
            using P = FieldProblem::Kind;
            add(problem->kind == P::NotShiftJis       ? Finding::Kind::NotShiftJis
                : problem->kind == P::CodeOutsideList ? Finding::Kind::CodeOutsideList
                                                      : Finding::Kind::WiderThanBox,
                std::move(problem->message));
        }
        if (def.encoding == FieldEncoding::StyleCode && named && pictures && pictures->present) {
            const FieldValue v = decodeField(r, def);
            const std::string name =
                joined({"UNIT", threeDigitCode(static_cast<int>(v.number)), ".BMP"});
            if (!pictures->foldedNames.contains(name))
                add(Finding::Kind::NoPicture,
                    joined({"戦闘表示 ", std::to_string(v.number), " の絵 ", name, " が「",
                            textOfPath(pictures->path), "」にありません。"}));
        }
    }
}

// The picture folder of a file: the one given, or the UNIT folder beside the file, each read once.
const PictureFolder* folderFor(std::string_view file, const std::optional<std::string_view>& given,
                               std::map<std::filesystem::path, PictureFolder>& read) {
    std::filesystem::path path;
    if (given) {
        path = pathFromText(*given);
    } else if (isStdio(file)) {
        return nullptr;
    } else if (isLink(pathFromText(file))) {
        // A file named through a link has its pictures beside the file itself, as in the editor.
        path = resolveLinks(pathFromText(file)).parent_path() / "UNIT";
    } else {
        // Beside the file, written with the separator the file's own name uses.
        const std::string name = textOfPath(pathFromText(file).filename());
        path = pathFromText(joined({file.substr(0, file.size() - name.size()), "UNIT"}));
    }
    auto it = read.find(path);
    if (it == read.end()) it = read.emplace(path, readPictureFolder(path)).first;
    return &it->second;
}

// One file's report; its status.
int checkFile(std::string_view file, const PictureFolder* pictures, Io& io) {
    io.out << "== " << file << '\n';
    const auto image = loadUnitInput(file, io, "check");
    if (!image) {
        io.out << "refused: " << image.error().message << '\n';
        return kRefused;
    }
    const std::size_t size = image.value().size();
    if (size > kCompleteFileSize)
        io.out << "note: 400 件のレコードの後ろに " << size - kCompleteFileSize
               << " バイトの余りがあります（エディターは読み書きの際にそのまま残します）。\n";
    if (!pictures)
        io.out
            << "note: 標準入力のファイルには絵のフォルダーがないため、戦闘表示の絵は調べていません"
               "（--pictures で指定できます）。\n";
    else if (!pictures->present)
        io.out << "note: 絵のフォルダー「" << textOfPath(pictures->path)
               << "」がないため、戦闘表示の絵は調べていません。\n";
    const std::vector<Finding> findings = checkImage(image.value(), pictures);
    for (const Finding& f : findings) io.out << f.place << ": " << f.message << '\n';
    io.out << "findings: " << findings.size() << '\n';
    return findings.empty() ? kSuccess : kDifferent;
}

}  // namespace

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

std::vector<Finding> checkImage(const UnitFileImage& image, const PictureFolder* pictures) {
    std::vector<Finding> out;
    for (int unit = 0; unit < kUnitCount; ++unit)
        checkRecord(unit + 1, image.record(unit), pictures, out);
    const NationNames names = nationNamesFromHeader(image.header());
    for (int k = 0; k < kNationCount; ++k) {
        const std::string& name = names[static_cast<std::size_t>(k)];
        if (!isPlainText(name))
            out.push_back(Finding{Finding::Kind::NotShiftJis,
                                  joined({"nation ", std::to_string(k + 1)}),
                                  notShiftJisMessage(name)});
    }
    return out;
}

int runCheck(const Args& args, Io& io) {
    static constexpr std::array<std::string_view, 1> kOptions = {"--pictures"};
    const auto parsed = parseCommandArgs(args, kOptions, "check", io);
    if (!parsed) return kRefused;
    const auto& files = parsed.value().positional;
    if (files.empty()) {
        io.err << "使い方: varn-unit check ファイル… [--pictures フォルダー]\n";
        return kRefused;
    }
    const auto given = parsed.value().value("--pictures");
    std::map<std::filesystem::path, PictureFolder> folders;
    int status = kSuccess;
    for (std::string_view file : files)
        status = std::max(status, checkFile(file, folderFor(file, given, folders), io));
    return status;
}

}  // namespace varn::cli
