/*
 * Applies a table of values to a unit data file and writes the result over the file or to another
 * output. runLoad settles all options first, then takes the lock, reads the data and the table,
 * and applies the table to the image in memory. A problem in the table ends the run before the
 * write, so a file is either written with all the changes or left alone. A dry run follows the
 * same path without a lock and prints the changes instead of writing them.
 */
#include <algorithm>
#include <ostream>

#include "cli/commands.h"
#include "cli/file_args.h"
#include "cli/table_apply.h"
#include "cli/table_io.h"
#include "cli/unit_columns.h"
#include "cli/write_lock.h"
#include "unitfile/file_access.h"
#include "unitfile/path_text.h"
#include "unitfile/unit_file_io.h"

namespace varn::cli {
namespace {

constexpr std::size_t kMaxTableSize = std::size_t{64} << 20;
constexpr std::size_t kMaxListedProblems = 20;

// Lists problems (or warnings) by their place in the table, the first twenty of them.
void tellList(const TableProblems& problems, std::string_view table, Io& io) {
    // This is a copy, so sorting leaves the caller's list in its own order.
    auto byPlace = problems.kept();
    // Sorts by line, then by position: (3,1), (2,5), (2,4) comes out as (2,4), (2,5), (3,1). Being
    // stable, it keeps several problems of one cell in the order they were found.
    std::stable_sort(byPlace.begin(), byPlace.end(), [](const auto& a, const auto& b) {
        return a.line != b.line ? a.line < b.line : a.position < b.position;
    });
    for (std::size_t i = 0; i < byPlace.size() && i < kMaxListedProblems; ++i) {
        const TableProblem& p = byPlace[i];
        io.err << "varn-unit load: " << table << ':';
        // A line or position of 0 means the problem has none and is left out. With both, the start
        // reads like "units.csv:12:3(hp):".
        if (p.line > 0) io.err << p.line << ':';
        if (p.position > 0)
            io.err << p.position << (p.column.empty() ? "" : '(' + p.column + ')') << ':';
        io.err << ' ' << p.reason << '\n';
    }
}

void tellProblems(const TableProblems& problems, std::string_view table, Io& io) {
    tellList(problems, table, io);
    // The test also guards the subtraction, which is unsigned and would wrap for fewer than
    // twenty. With 25 problems, 20 are listed and 5 are told as a number.
    if (problems.count() > kMaxListedProblems)
        io.err << "varn-unit load: ほかに " << problems.count() - kMaxListedProblems
               << " 件の問題があります。\n";
    io.err << "varn-unit load: " << problems.count()
           << " 件の問題があるため、何も書き込みませんでした。\n";
}

void tellNotes(const LoadOutcome& outcome, std::string_view table, Io& io) {
    // Skipped columns are told even when there are no warnings, so this has to come before the
    // early return.
    for (const std::string& column : outcome.skipped)
        io.err << "varn-unit load: " << table << ": " << column << "は読み飛ばしました。\n";
    if (outcome.warnings.empty()) return;
    tellList(outcome.warnings, table, io);
    io.err << "varn-unit load: 表計算ソフトが数値・日付・式として読み替えた文字かもしれないセルが "
           << outcome.warnings.count()
           << " 件あります。そのまま書き込みます（--strict-text で拒否します）。\n";
}

}  // namespace

int runLoad(const Args& args, Io& io) {
    // takeSwitch works on this copy. The switches must be gone before parseCommandArgs, which
    // knows only options with a value and would refuse them.
    Args rest = args;
    const bool dryRun = takeSwitch(rest, "--dry-run");
    const bool force = takeSwitch(rest, "--force");
    LoadOptions options;
    // Numbers within each field's limit, as the editor takes them, unless told otherwise.
    if (takeSwitch(rest, "--past-limit")) options.limit = CellLimit::FieldWidth;
    options.ignoreUnknown = takeSwitch(rest, "--ignore-unknown");
    options.thousands = takeSwitch(rest, "--thousands");
    options.round = takeSwitch(rest, "--round");
    options.strictText = takeSwitch(rest, "--strict-text");
    constexpr std::string_view kValued[] = {"--from", "--format", "-o", "--encoding", "--file"};
    const auto parsedArgs = parseCommandArgs(rest, kValued, "load", io);
    if (!parsedArgs) return kRefused;
    const ParsedArgs& parsed = parsedArgs.value();
    const auto from = parsed.value("--from");
    if (parsed.positional.size() != 1 || !from) {
        io.err << "varn-unit load: 使い方: varn-unit load ファイル --from 表 [--format 形式] "
                  "[--encoding 文字コード] [--file 名前] [--dry-run] [--force] [--past-limit] "
                  "[-o 出力]\n";
        return kRefused;
    }
    const std::string_view file = parsed.positional[0];
    const std::string_view tableName = *from;
    const auto out = parsed.value("-o");
    // Standard input has no file to replace, so it needs -o; a dry run is exempt because it writes
    // nothing.
    if (isStdio(file) && !out && !dryRun) {
        io.err << "varn-unit load: 標準入力のデータには -o で出力先を指定してください。\n";
        return kRefused;
    }
    // Standard input can be read only once, so it cannot serve as both data and table.
    if (isStdio(file) && isStdio(tableName)) {
        io.err << "varn-unit load: データと表の両方を標準入力から読むことはできません。\n";
        return kRefused;
    }
    // --format replaces what the extension says, and an unknown one is refused rather than falling
    // back to the extension. A table from standard input has no extension to go by.
    std::optional<TableFormat> format = tableFormatOfPath(tableName);
    if (const auto f = parsed.value("--format")) {
        format = tableFormatNamed(*f);
        if (!format) {
            io.err << "varn-unit load: 形式は csv、tsv、json、xlsx のどれかです: " << *f << "\n";
            return kRefused;
        }
    }
    if (!format) {
        io.err << "varn-unit load: 表の形式が拡張子 (.csv .tsv .txt .json .xlsx) から分かりません。"
                  "--format で指定してください。\n";
        return kRefused;
    }
    if (const auto e = parsed.value("--encoding")) {
        options.encoding = tableEncodingNamed(*e);
        if (!options.encoding) {
            io.err << "varn-unit load: 文字コードは utf-8、cp932、utf-16 のどれかです: " << *e
                   << "\n";
            return kRefused;
        }
    }
    if (const auto f = parsed.value("--file")) options.file = std::string(*f);

    // -o writes another file (or the standard output for "-"); without it the file itself is
    // replaced, never recreated. Whichever file is written is locked before anything is read, so
    // that no editor or other load writes it between this read and this write.
    const bool toOut = out.has_value();
    // A dry run gets an empty FileLock, so the test below passes without anything being locked.
    // The lock lives until runLoad returns and so covers the write as well.
    const auto lock = dryRun ? std::optional<FileLock>(FileLock())
                             : lockForWriting(toOut ? *out : file, force, "load", io);
    if (!lock) return kRefused;
    // The output is chosen only once the lock is held, and before any input is read.
    const std::optional<Output> output = toOut ? std::optional(chooseOutput(*out)) : std::nullopt;
    // The file as read, which the write checks is still there, unchanged.
    std::optional<IdentifiedBytes> asRead;
    // The error is only a starting value; both branches below assign image.
    Result<UnitFileImage> image = Error{ErrorCode::NotFound, ""};
    // A dry run writes nothing: it reads as every reader does, told of a file left half-written.
    if (toOut || dryRun) {
        image = loadUnitInput(file, io, "load");
    } else {
        // Links are resolved so that the file they lead to is the one read, and the write resolves
        // the same name again.
        auto read = readIdentifiedFile(resolveLinks(pathFromText(file)), kCompleteFileSize,
                                       kMaxUnitFileSize);
        if (read) {
            // The bytes are copied, not moved: applyTable changes the image, while asRead keeps
            // the old content for the write to compare with. The copy must come before the move on
            // the next line.
            image = UnitFileImage{read.value().bytes};
            asRead = std::move(read.value());
        } else {
            image = read.error();
        }
    }
    if (!image) {
        io.err << "varn-unit load: " << image.error().message << "\n";
        return kRefused;
    }
    // The minimum of 0 lets an empty table through to applyTable, which decides what it means.
    const auto tableBytes = readWholeInput(tableName, io.in, 0, kMaxTableSize);
    if (!tableBytes) {
        io.err << "varn-unit load: " << tableBytes.error().message << "\n";
        return kRefused;
    }
    const std::vector<std::uint8_t>& bytes = tableBytes.value();
    // applyTable edits the image in place. If it reports problems, the image is dropped unwritten.
    const LoadOutcome outcome =
        applyTable(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                   *format, options, image.value());
    if (!outcome.problems.empty()) {
        tellProblems(outcome.problems, tableName, io);
        return kRefused;
    }
    tellNotes(outcome, tableName, io);

    if (dryRun) {
        // Units count from 0 in memory and from 1 in the listing, so unit 21 is shown as 22.
        for (const Change& c : outcome.changes)
            io.out << c.unit + 1 << '\t' << c.def->key << '\t' << c.before << " → " << c.after
                   << (c.retyped ? "\t（表計算ソフトの読み替え？）" : "") << '\n';
        io.out << outcome.changes.size() << " 件の変更（書き込みはしていません）\n";
        return kSuccess;
    }
    // Only an in-place load may stop here. With -o an unchanged copy is still written, because the
    // user asked for that output.
    if (!out && outcome.changes.empty()) {
        io.out << "変更はありません。" << file << " はそのままです。\n";
        return kSuccess;
    }
    Status written = Ok{};
    // asRead is set only on the in-place path, so it may be dereferenced only in the second
    // branch, where its identity and old bytes go along with the new content.
    if (toOut) {
        written = writeOutput(*output, io.out, image.value().bytes);
    } else if (auto done = writeIdentifiedFile(resolveLinks(pathFromText(file)),
                                               image.value().bytes, asRead->identity,
                                               asRead->bytes);
               !done) {
        written = done.error();
    }
    // On success the report goes to stderr if the data went to standard output, so that the
    // message does not end up inside the data.
    if (!written) {
        io.err << "varn-unit load: " << written.error().message << "\n";
        return kRefused;
    }
    (toOut && isStdio(*out) ? io.err : io.out) << outcome.changes.size() << " 件の変更を "
                                               << (toOut ? *out : file) << " に書き込みました。\n";
    return kSuccess;
}

}  // namespace varn::cli
