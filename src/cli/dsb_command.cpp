// Difference files (.dsb) of the editor: NOT (backup XOR image), exactly the image's size, made
// and applied by the same functions and with the same checks as the editor's export and import.
#include <array>
#include <ostream>

#include "cli/commands.h"
#include "cli/file_args.h"
#include "cli/image_diff.h"
#include "cli/unit_columns.h"
#include "cli/write_lock.h"
#include "transfer/change_check.h"
#include "transfer/difference_file.h"
#include "unitfile/unit_file_io.h"

namespace varn::cli {

namespace {

constexpr const char* kUsage =
    "使い方: varn-unit dsb make BACKUP FILE -o OUT.dsb [--force]\n"
    "        varn-unit dsb apply BACKUP IN.dsb -o OUT [--force]\n"
    "        varn-unit dsb show BACKUP IN.dsb [--format text|csv|json]\n";

int usage(Io& io) {
    io.err << kUsage;
    return kRefused;
}

int refuse(Io& io, std::string_view sub, std::string_view message) {
    io.err << "varn-unit dsb " << sub << ": " << message << "\n";
    return kRefused;
}

// The values a difference file makes that no editor would, each on a line of its own: the mark of
// a file made on another original than the backup it is applied to.
void listProblemsMade(const std::vector<MadeProblem>& made, Io& io) {
    for (const MadeProblem& p : made) io.err << "  " << madeProblemLine(p) << "\n";
}

constexpr const char* kOtherOriginal =
    " 件の値が、どのエディターも書かない値になります。この差分ファイルは、別の元データで作られた"
    "ものかもしれません";

// The backup and the difference file of apply and show, and the image they give: the image is
// the difference file's size, of which the backup must hold at least as many bytes.
struct Applied {
    std::vector<std::uint8_t> backup;  // its first n bytes
    std::vector<std::uint8_t> image;
};

Result<Applied> applyInputs(std::string_view backupName, std::string_view dsbName, Io& io) {
    auto difference = readWholeInput(dsbName, io.in, kCompleteFileSize, kMaxUnitFileSize);
    if (!difference) return difference.error();
    const std::size_t n = difference.value().size();
    auto backup = readInputPrefix(backupName, io.in, n);
    if (!backup) return backup.error();
    auto image = applyDifference(backup.value(), difference.value(), n);
    return Applied{std::move(backup.value()), std::move(*image)};
}

int runMake(const ParsedArgs& p, bool force, Io& io) {
    const auto out = p.value("-o");
    if (p.positional.size() != 3 || !out) return usage(io);
    const std::string_view backupName = p.positional[1], fileName = p.positional[2];
    // The backup and the data file are what every difference is measured against and applied to.
    if (sameFile(*out, backupName) || sameFile(*out, fileName))
        return refuse(io, "make",
                      "出力先がバックアップまたはユニットデータのファイルです。"
                      "差分ファイルの出力先には、別のファイルを指定してください。");
    const auto lock = lockForWriting(*out, force, "dsb make", io);
    if (!lock) return kRefused;
    const Output output = chooseOutput(*out);
    auto image = loadUnitInput(fileName, io, "dsb make");
    if (!image) return refuse(io, "make", image.error().message);
    auto backup = readInputPrefix(backupName, io.in, image.value().size());
    if (!backup) return refuse(io, "make", backup.error().message);
    const auto difference = makeDifference(backup.value(), image.value().bytes);
    const Status written = writeOutput(output, io.out, *difference);
    if (!written) return refuse(io, "make", written.error().message);
    return kSuccess;
}

int runApply(const ParsedArgs& p, bool force, Io& io) {
    const auto out = p.value("-o");
    if (p.positional.size() != 3 || !out) return usage(io);
    const std::string_view backupName = p.positional[1], dsbName = p.positional[2];
    if (sameFile(*out, backupName) || sameFile(*out, dsbName))
        return refuse(
            io, "apply",
            "出力先がバックアップまたは差分ファイルです。別のファイルを指定してください。");
    // An existing output may be a data file an editor holds: its lock is taken before anything
    // is read, and kept until it is written.
    const auto lock = lockForWriting(*out, force, "dsb apply", io);
    if (!lock) return kRefused;
    const Output output = chooseOutput(*out);
    auto applied = applyInputs(backupName, dsbName, io);
    if (!applied) return refuse(io, "apply", applied.error().message);
    const auto made = problemsMade(applied.value().backup, applied.value().image);
    if (!made.empty()) {
        io.err << "varn-unit dsb apply: " << made.size() << kOtherOriginal
               << (force ? "（--force のため書き込みます）:\n"
                         : "。何も書き込みません（--force で書き込みます）:\n");
        listProblemsMade(made, io);
        if (!force) return kRefused;
    }
    const Status written = writeOutput(output, io.out, applied.value().image);
    if (!written) return refuse(io, "apply", written.error().message);
    return kSuccess;
}

int runShow(const ParsedArgs& p, Io& io) {
    if (p.positional.size() != 3) return usage(io);
    const auto format = formatOption(p, "dsb show", io);
    if (!format) return kRefused;
    auto applied = applyInputs(p.positional[1], p.positional[2], io);
    if (!applied) return refuse(io, "show", applied.error().message);
    const Comparison c = compareImages(applied.value().backup, applied.value().image);
    writeComparison(io.out, c, *format, p.positional[1], p.positional[2]);
    const auto made = problemsMade(applied.value().backup, applied.value().image);
    if (!made.empty()) {
        io.err << "varn-unit dsb show: " << made.size() << kOtherOriginal << ":\n";
        listProblemsMade(made, io);
    }
    return c.same() ? kSuccess : kDifferent;
}

}  // namespace

int runDsb(const Args& args, Io& io) {
    static constexpr std::array<std::string_view, 2> kOptions = {"-o", "--format"};
    Args rest = args;
    const bool force = takeSwitch(rest, "--force");
    const auto parsed = parseArgs(rest, kOptions);
    if (!parsed) return refuse(io, args.empty() ? "" : args[0], parsed.error().message);
    const ParsedArgs& p = parsed.value();
    const std::string_view sub = p.positional.empty() ? "" : p.positional[0];
    int inputsFromStdin = 0;
    for (std::size_t i = 1; i < p.positional.size(); ++i)
        inputsFromStdin += isStdio(p.positional[i]);
    if (inputsFromStdin > 1) return refuse(io, sub, "標準入力 (-) から読めるのは一つだけです。");
    if (sub == "make") return runMake(p, force, io);
    if (sub == "apply") return runApply(p, force, io);
    if (sub == "show") return runShow(p, io);
    return usage(io);
}

}  // namespace varn::cli
