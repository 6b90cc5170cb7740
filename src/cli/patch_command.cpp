// Patches: a mod's changes field by field, readable JSON, checked against the file they are
// applied to and merged with other mods (transfer/patch_file.h).
#include <array>
#include <ostream>

#include "cli/commands.h"
#include "cli/file_args.h"
#include "cli/unit_columns.h"
#include "cli/write_lock.h"
#include "transfer/patch_file.h"
#include "unitfile/path_text.h"
#include "unitfile/unit_file_io.h"

namespace varn::cli {
namespace {

constexpr const char* kUsage =
    "使い方: varn-unit patch make 元のファイル 変更後のファイル -o 出力.json\n"
    "        varn-unit patch apply ファイル パッチ.json… -o 出力 [--force]\n"
    "        varn-unit patch merge パッチ.json… -o 出力.json [--prefer later|earlier]\n"
    "        varn-unit patch show パッチ.json\n";

// Returns the refusal status so that a caller can print the usage and leave in one statement;
// refuse does the same for a single message.
int usage(Io& io) {
    io.err << kUsage;
    return kRefused;
}

int refuse(Io& io, std::string_view sub, std::string_view message) {
    io.err << "varn-unit patch " << sub << ": " << message << "\n";
    return kRefused;
}

// A failed read is passed on with its own message, while a parse error gets the file's name in
// front, so that the user can tell which of several patches is at fault.
Result<Patch> readPatchInput(std::string_view name, Io& io) {
    auto bytes = readWholeInput(name, io.in, 0, kMaxPatchFileSize);
    if (!bytes) return bytes.error();
    auto patch = readPatch(std::string_view(reinterpret_cast<const char*>(bytes.value().data()),
                                            bytes.value().size()));
    if (!patch) return Error{patch.error().code, std::string(name) + ": " + patch.error().message};
    return patch;
}

// Passes the characters on as bytes; output must already have been chosen with chooseOutput.
Status writeText(const Output& output, Io& io, const std::string& text) {
    return writeOutput(output, io.out,
                       std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

int runMake(const ParsedArgs& p, Io& io) {
    const auto out = p.value("-o");
    // The first positional is the word "make" itself, so three of them mean two files.
    if (p.positional.size() != 3 || !out) return usage(io);
    // Checked before anything is read or written, because writing the patch over one of the
    // compared files would destroy it. An output that does not exist yet, or "-", passes.
    if (sameFile(*out, p.positional[1]) || sameFile(*out, p.positional[2]))
        return refuse(io, "make", "出力先が比べるファイルです。パッチの出力先には、別のファイルを指定してください。");
    const Output output = chooseOutput(*out);
    auto original = loadUnitInput(p.positional[1], io, "patch make");
    if (!original) return refuse(io, "make", original.error().message);
    auto modded = loadUnitInput(p.positional[2], io, "patch make");
    if (!modded) return refuse(io, "make", modded.error().message);
    // The order sets the direction: the first image supplies the values before, the second those
    // after.
    auto patch = makePatch(original.value().bytes, modded.value().bytes);
    if (!patch) return refuse(io, "make", patch.error().message);
    const Status written = writeText(output, io, patchText(patch.value()));
    if (!written) return refuse(io, "make", written.error().message);
    (isStdio(*out) ? io.err : io.out) << patch.value().entries.size() << " 件の変更を " << *out
                                      << " に書きました。\n";
    return kSuccess;
}

// "unit 22 hp: 43 -> 45" as diff writes a change.
std::string changeLine(const PatchPlace& place, std::string_view before, std::string_view after) {
    return placeText(place) + ": " + std::string(before) + " -> " + std::string(after);
}

// Applies the patches in the order given, each to the result of the one before. If the first turns
// 43 into 45, a second made from 43 is checked against 45 and can conflict. The result stays in
// memory until all patches have been applied.
int runApply(const ParsedArgs& p, Io& io, bool force) {
    const auto out = p.value("-o");
    if (p.positional.size() < 3 || !out) return usage(io);
    const std::string_view file = p.positional[1];
    // Only the patches are compared with the output; naming the data file itself is allowed and
    // patches it in place.
    for (std::size_t i = 2; i < p.positional.size(); ++i)
        if (sameFile(*out, p.positional[i]))
            return refuse(io, "apply", "出力先がパッチのファイルです。別のファイルを指定してください。");
    // The file written, the data file itself or another existing one, is held as load holds it
    // from before the read: not under an editor that has it open for writing, unless --force.
    const auto lock = lockForWriting(*out, force, "patch apply", io);
    if (!lock) return kRefused;
    const Output output = chooseOutput(*out);
    auto image = loadUnitInput(file, io, "patch apply");
    if (!image) return refuse(io, "apply", image.error().message);
    std::vector<std::uint8_t> bytes = image.value().bytes;
    std::size_t changed = 0, conflicts = 0;
    for (std::size_t i = 2; i < p.positional.size(); ++i) {
        const std::string_view name = p.positional[i];
        auto patch = readPatchInput(name, io);
        if (!patch) return refuse(io, "apply", patch.error().message);
        PatchApplication a = applyPatch(bytes, patch.value(), force);
        // A patch made from another file is only noted, not refused; the conflicts listed next
        // decide whether it fits.
        if (!a.sameOriginal)
            io.err << "varn-unit patch apply: note: " << name
                   << " は別のファイルから作られたパッチです。値ごとに、元の値と同じか確かめて当てます。\n";
        for (const PatchConflict& c : a.conflicts)
            io.err << "varn-unit patch apply: " << name << ": " << placeText(c.entry.place)
                   << ": パッチの元の値 " << c.entry.before << "、ファイルの値 "
                   << c.found << "、パッチの値 "
                   << c.entry.after << (force ? "（--force で当てました）" : "") << "\n";
        // The totals run over all patches, and bytes takes the new image so that the next patch
        // starts from it.
        conflicts += a.conflicts.size();
        changed += a.changed;
        bytes = std::move(a.image);
    }
    // Tested after the loop, so that one run lists the conflicts of all the patches instead of
    // stopping at the first. With --force they have been listed and counted, but the write goes
    // ahead.
    if (conflicts > 0 && !force)
        return refuse(io, "apply",
                      std::to_string(conflicts) +
                          " 件の変更で、パッチの元の値がファイルの値と違います。何も書き込みませんでした。"
                          "--force を付けると、それでも当てます。");
    const Status written = writeOutput(output, io.out, bytes);
    if (!written) return refuse(io, "apply", written.error().message);
    (isStdio(*out) ? io.err : io.out) << changed << " 件の変更を " << *out << " に書き込みました。\n";
    return kSuccess;
}

int runMerge(const ParsedArgs& p, Io& io) {
    const auto out = p.value("-o");
    // Two positionals are enough: the word "merge" and a single patch.
    if (p.positional.size() < 2 || !out) return usage(io);
    // None means that a conflict blocks the output; --prefer replaces it with a rule for settling
    // conflicts.
    MergeWinner winner = MergeWinner::None;
    if (const auto prefer = p.value("--prefer")) {
        if (*prefer == "later")
            winner = MergeWinner::Later;
        else if (*prefer == "earlier")
            winner = MergeWinner::Earlier;
        else
            return refuse(io, "merge", "--prefer は later か earlier です: " + std::string(*prefer));
    }
    const Output output = chooseOutput(*out);
    std::vector<Patch> patches;
    for (std::size_t i = 1; i < p.positional.size(); ++i) {
        // The comparison can sit inside the loop because nothing is written until all patches have
        // been read and merged.
        if (sameFile(*out, p.positional[i]))
            return refuse(io, "merge", "出力先がまとめるパッチです。別のファイルを指定してください。");
        auto patch = readPatchInput(p.positional[i], io);
        if (!patch) return refuse(io, "merge", patch.error().message);
        patches.push_back(std::move(patch.value()));
    }
    auto merge = mergePatches(patches, winner);
    if (!merge) return refuse(io, "merge", merge.error().message);
    // Conflicts are listed whether or not a winner was chosen, so a preference never settles one
    // silently.
    for (const MergeConflict& c : merge.value().conflicts) {
        io.err << "varn-unit patch merge: " << placeText(c.place) << ": 元 " << c.before;
        // patches[0] was read from the second positional, so an index into patches needs 1 added
        // to find its name: index 2 is p.positional[3].
        for (const auto& [index, value] : c.values)
            io.err << "、" << p.positional[index + 1] << " " << value;
        // c.winner is read only when a preference was given; without one no patch has won.
        if (winner != MergeWinner::None) io.err << " → " << p.positional[c.winner + 1] << " の値";
        io.err << "\n";
    }
    const std::size_t conflicts = merge.value().conflicts.size();
    // Unsettled conflicts return kDifferent, not kRefused, so that a script can tell them from bad
    // arguments or a failed read. This comes before the write, so the output is left as it was.
    if (conflicts > 0 && winner == MergeWinner::None) {
        io.err << "varn-unit patch merge: " << conflicts
               << " か所で、パッチの値が食い違います。何も書き込みませんでした。"
                  "--prefer later（後のパッチを優先）か --prefer earlier（前のパッチを優先）で選べます。\n";
        return kDifferent;
    }
    const Status written = writeText(output, io, patchText(merge.value().merged));
    if (!written) return refuse(io, "merge", written.error().message);
    (isStdio(*out) ? io.err : io.out) << merge.value().merged.entries.size() << " 件の変更を "
                                      << *out << " に書きました（食い違い " << conflicts
                                      << " か所）。\n";
    return kSuccess;
}

// Needs only the patch, not the data file: the size and hash printed are those recorded in the
// patch for its original.
int runShow(const ParsedArgs& p, Io& io) {
    if (p.positional.size() != 2) return usage(io);
    auto patch = readPatchInput(p.positional[1], io);
    if (!patch) return refuse(io, "show", patch.error().message);
    io.out << "original: " << patch.value().original.size << " bytes, sha256 "
           << patch.value().original.sha256 << "\n";
    // Entries are printed in the order the patch holds them, and the total follows even when there
    // are none.
    for (const PatchEntry& e : patch.value().entries)
        io.out << changeLine(e.place, e.before, e.after) << "\n";
    io.out << "changes: " << patch.value().entries.size() << "\n";
    return kSuccess;
}

}  // namespace

int runPatch(const Args& args, Io& io) {
    Args rest = args;
    // --force takes no value, so it has to be removed before parseArgs, which would refuse it as
    // unknown.
    const bool force = takeSwitch(rest, "--force");
    static constexpr std::array<std::string_view, 2> kOptions = {"-o", "--prefer"};
    const auto parsed = parseArgs(rest, kOptions);
    // parseArgs is used directly so that the message can name the subcommand. No positionals exist
    // after a failure, so the first raw word stands in.
    if (!parsed) return refuse(io, rest.empty() ? "" : rest[0], parsed.error().message);
    const ParsedArgs& p = parsed.value();
    // The subcommand stays in the list as positional 0, which is why the functions below take
    // their files from 1 on.
    const std::string_view sub = p.positional.empty() ? "" : p.positional[0];
    int inputsFromStdin = 0;
    // Each "-" adds 1. "apply - -" counts 2 and is refused, as the second read would find the
    // input used up. An output given as "-o -" is an option value and is not counted.
    for (std::size_t i = 1; i < p.positional.size(); ++i) inputsFromStdin += isStdio(p.positional[i]);
    if (inputsFromStdin > 1) return refuse(io, sub, "標準入力 (-) から読めるのは一つだけです。");
    // --force has a meaning only for apply; elsewhere it gets the usage text instead of being
    // ignored.
    if (force && sub != "apply") return usage(io);
    if (sub == "make") return runMake(p, io);
    if (sub == "apply") return runApply(p, io, force);
    if (sub == "merge") return runMerge(p, io);
    if (sub == "show") return runShow(p, io);
    return usage(io);
}

}  // namespace varn::cli
