/*
 * Reports on unit data files one after another: each is paired with a picture folder, loaded, run
 * through checkImage and printed with its findings and their count. runCheck parses the arguments
 * and holds what the files share, the picture folders already read and the listing handed to each
 * load. A refused file does not end the run; its status is merged with those of the others.
 */
#include <array>
#include <map>
#include <ostream>

#include "cli/commands.h"
#include "cli/file_args.h"
#include "cli/joined.h"
#include "document/unit_check.h"
#include "pictures/picture_catalogue.h"
#include "unitfile/cell_text.h"
#include "unitfile/code_tables.h"
#include "unitfile/field_cells.h"
#include "unitfile/field_codec.h"
#include "unitfile/file_access.h"
#include "unitfile/interrupted_write.h"
#include "unitfile/nation_names.h"
#include "unitfile/path_text.h"

namespace varn::cli {
namespace {

// The picture folder of a file: the one given, or the UNIT folder beside the file, each read once.
const PictureFolder* folderFor(std::string_view file, const std::optional<std::string_view>& given,
                               std::map<std::filesystem::path, PictureFolder>& read) {
    std::filesystem::path path;
    if (given) {
        path = pathFromText(*given);
    } else if (isStdio(file)) {
        // Null means that no folder can be worked out for standard input. checkFile words this
        // differently from a folder that was looked for and is not there.
        return nullptr;
    } else if (isLink(pathFromText(file))) {
        // A file named through a link has its pictures beside the file itself, as in the editor.
        path = resolveLinks(pathFromText(file)).parent_path() / "UNIT";
    } else {
        // Beside the file, written with the separator the file's own name uses.
        const std::string name = textOfPath(pathFromText(file).filename());
        // The name is cut off by its length in bytes: "data/Unit.vz4" loses 8 of its 13 and leaves
        // "data/", giving "data/UNIT", while a bare "Unit.vz4" gives "UNIT". This needs textOfPath
        // to return the name in the same bytes as the argument.
        path = pathFromText(joined({file.substr(0, file.size() - name.size()), "UNIT"}));
    }
    // Elements of a std::map keep their address when others are added, so pointers returned for
    // earlier files stay valid.
    auto it = read.find(path);
    if (it == read.end()) it = read.emplace(path, readPictureFolder(path)).first;
    return &it->second;
}

// One file's report; its status.
int checkFile(std::string_view file, const PictureFolder* pictures, CopyListing& listing,
              Io& io) {
    io.out << "== " << file << '\n';
    // The refusal is part of the report, so it goes to the standard output under the file's
    // heading and not to the error stream.
    const auto image = loadUnitInput(file, io, "check", &listing);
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
    CopyListing listing;
    // The statuses rise with gravity, so the maximum is the gravest: files giving 1, 2 and 0 end
    // the run with 2.
    int status = kSuccess;
    for (std::string_view file : files)
        status = std::max(status, checkFile(file, folderFor(file, given, folders), listing, io));
    return status;
}

}  // namespace varn::cli
