#include <algorithm>
#include <charconv>
#include <map>
#include <ostream>
#include <set>

#include "cli/commands.h"
#include "cli/file_args.h"
#include "cli/table_io.h"
#include "cli/unit_columns.h"
#include "cli/write_lock.h"
#include "unitfile/file_access.h"
#include "unitfile/field_cells.h"
#include "unitfile/path_text.h"
#include "unitfile/unit_file_io.h"

namespace varn::cli {
namespace {

constexpr std::size_t kMaxTableSize = std::size_t{64} << 20;
constexpr std::size_t kMaxListedProblems = 20;

struct Change {
    int unit;  // 0-based
    const FieldDef* def;
    std::string before;
    std::string after;
};

// What applying a table to an image finds: the changes, or the problems that refuse it all.
struct LoadOutcome {
    std::vector<Change> changes;
    std::vector<TableProblem> problems;
};

std::optional<int> unitOfCell(std::string_view cell) {
    int n = 0;
    const auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), n);
    if (cell.empty() || ec != std::errc() || end != cell.data() + cell.size() || n < 1 ||
        n > kUnitCount)
        return std::nullopt;
    return n - 1;
}

// The columns a heading (or a JSON object's members) names, in order: nothing for an unknown
// name or a second name of the same column, each told as a problem, as is a missing unit column.
std::vector<std::optional<Column>> resolveColumns(const std::vector<InCell>& names,
                                                  std::size_t line,
                                                  std::vector<TableProblem>& problems) {
    std::vector<std::optional<Column>> columns;
    bool haveUnit = false;
    for (const InCell& name : names) {
        auto column = columnNamed(name.text);
        if (!column)
            problems.push_back({name.line, name.position, name.text,
                                "この列名はありません（キーは varn-unit fields で一覧できます）"});
        for (std::size_t c = 0; column && c < columns.size(); ++c) {
            const auto& earlier = columns[c];
            if (!earlier || earlier->kind != column->kind || earlier->def != column->def) continue;
            if (column->kind == Column::Kind::Unit || column->kind == Column::Kind::Field) {
                problems.push_back({name.line, name.position, columnKey(*column),
                                    "同じ列が " + std::to_string(c + 1) + " 番目にもあります"});
                column.reset();
            }
        }
        if (column && column->kind == Column::Kind::Unit) haveUnit = true;
        columns.push_back(column);
    }
    if (!haveUnit)
        problems.push_back({line, 0, "", "ユニット番号の列 (unit / ユニット) がありません"});
    return columns;
}

// Whether the bytes a field is stored in (its own and its copies) are the same in both records.
bool fieldBytesEqual(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b,
                     const FieldDef& def) {
    if (!std::equal(a.begin() + def.offset, a.begin() + def.offset + fieldSize(def),
                    b.begin() + def.offset))
        return false;
    for (int k = 0; k < def.alsoCount; ++k) {
        const std::size_t at = def.alsoLowByteAt[static_cast<std::size_t>(k)];
        if (a[at] != b[at]) return false;
    }
    return true;
}

// Applies each row of a table to a copy of the image as the row is read, so that no table is
// kept: the changes and the problems are what remains.
class TableApplier : public RowSink {
  public:
    TableApplier(const UnitFileImage& image, CellLimit limit) : edited_(image), limit_(limit) {}

    // CSV and TSV name their columns once; a JSON object names its own.
    void heading(const std::vector<InCell>& names) override {
        oneHeading_ = true;
        columns_ = resolveColumns(names, names.empty() ? 1 : names[0].line, outcome.problems);
    }

    void row(const InRow& row) override {
        if (!oneHeading_) columns_ = resolveColumns(row.names, row.line, outcome.problems);
        std::optional<int> unit;
        for (std::size_t c = 0; c < row.cells.size(); ++c) {
            const InCell& cell = row.cells[c];
            if (!columns_[c] || columns_[c]->kind != Column::Kind::Unit) continue;
            unit = unitOfCell(cell.text);
            if (!unit) {
                outcome.problems.push_back({cell.line, cell.position, std::string(kUnitKey),
                                            "ユニット番号は 1～400 です: " + cell.text});
                continue;
            }
            const auto [it, fresh] = lineOfUnit_.emplace(*unit, row.line);
            if (!fresh) {
                outcome.problems.push_back({cell.line, cell.position, std::string(kUnitKey),
                                            "ユニット " + cell.text + " は " +
                                                std::to_string(it->second) + " 行目にもあります"});
                unit.reset();
            }
        }
        if (!unit) return;
        const auto record = edited_.record(*unit);
        // The record as it was before each cell, to tell what a cell changed; kept in step.
        old_.assign(record.begin(), record.end());
        for (std::size_t c = 0; c < row.cells.size(); ++c) {
            if (!columns_[c] || columns_[c]->kind != Column::Kind::Field) continue;
            const FieldDef& def = *columns_[c]->def;
            const InCell& cell = row.cells[c];
            if (auto reason = applyCell(record, def, cell.text, limit_)) {
                outcome.problems.push_back(
                    {cell.line, cell.position, std::string(def.key), *reason});
                continue;
            }
            if (!fieldBytesEqual(old_, record, def)) {
                outcome.changes.push_back(
                    {*unit, &def, formatCell(old_, def), formatCell(record, def)});
                std::copy(record.begin(), record.end(), old_.begin());
            }
        }
    }

    // The edited image, for a table without problems.
    UnitFileImage& edited() { return edited_; }

    LoadOutcome outcome;

  private:
    UnitFileImage edited_;
    CellLimit limit_;
    bool oneHeading_ = false;
    std::vector<std::optional<Column>> columns_;
    std::map<int, std::size_t> lineOfUnit_;
    std::vector<std::uint8_t> old_;
};

// Applies every row of the table to image. The image is changed only when no problem is found.
LoadOutcome applyTable(std::string_view text, TableFormat format, UnitFileImage& image,
                       CellLimit limit) {
    TableApplier applier(image, limit);
    std::vector<TableProblem> reading = readTableRows(text, format, applier);
    LoadOutcome outcome = std::move(applier.outcome);
    outcome.problems.insert(outcome.problems.end(), reading.begin(), reading.end());
    if (outcome.problems.empty()) image = std::move(applier.edited());
    return outcome;
}

void tellProblems(const std::vector<TableProblem>& problems, std::string_view table, Io& io) {
    auto byPlace = problems;
    std::stable_sort(byPlace.begin(), byPlace.end(), [](const auto& a, const auto& b) {
        return a.line != b.line ? a.line < b.line : a.position < b.position;
    });
    for (std::size_t i = 0; i < byPlace.size() && i < kMaxListedProblems; ++i) {
        const TableProblem& p = byPlace[i];
        io.err << "varn-unit load: " << table << ':' << p.line << ':';
        if (p.position > 0) io.err << p.position << '(' << p.column << "):";
        io.err << ' ' << p.reason << '\n';
    }
    if (byPlace.size() > kMaxListedProblems)
        io.err << "varn-unit load: ほかに " << byPlace.size() - kMaxListedProblems
               << " 件の問題があります。\n";
    io.err << "varn-unit load: " << byPlace.size()
           << " 件の問題があるため、何も書き込みませんでした。\n";
}

}  // namespace

int runLoad(const Args& args, Io& io) {
    Args rest = args;
    const bool dryRun = takeSwitch(rest, "--dry-run");
    const bool force = takeSwitch(rest, "--force");
    // Numbers within each field's limit, as the editor takes them, unless told otherwise.
    const CellLimit limit =
        takeSwitch(rest, "--past-limit") ? CellLimit::FieldWidth : CellLimit::DigitCap;
    constexpr std::string_view kValued[] = {"--from", "--format", "-o"};
    const auto parsedArgs = parseCommandArgs(rest, kValued, "load", io);
    if (!parsedArgs) return kRefused;
    const ParsedArgs& parsed = parsedArgs.value();
    const auto from = parsed.value("--from");
    if (parsed.positional.size() != 1 || !from) {
        io.err << "varn-unit load: 使い方: varn-unit load ファイル --from 表 [--format 形式] "
                  "[--dry-run] [--force] [--past-limit] [-o 出力]\n";
        return kRefused;
    }
    const std::string_view file = parsed.positional[0];
    const std::string_view tableName = *from;
    const auto out = parsed.value("-o");
    if (isStdio(file) && !out && !dryRun) {
        io.err << "varn-unit load: 標準入力のデータには -o で出力先を指定してください。\n";
        return kRefused;
    }
    if (isStdio(file) && isStdio(tableName)) {
        io.err << "varn-unit load: データと表の両方を標準入力から読むことはできません。\n";
        return kRefused;
    }
    std::optional<TableFormat> format = tableFormatOfPath(tableName);
    if (const auto f = parsed.value("--format")) {
        format = tableFormatNamed(*f);
        if (!format) {
            io.err << "varn-unit load: 形式は csv、tsv、json のどれかです: " << *f << "\n";
            return kRefused;
        }
    }
    if (!format) {
        io.err << "varn-unit load: 表の形式が拡張子 (.csv .tsv .txt .json) から分かりません。"
                  "--format で指定してください。\n";
        return kRefused;
    }

    // -o writes another file (or the standard output for "-"); without it the file itself is
    // replaced, never recreated. Whichever file is written is locked before anything is read, so
    // that no editor or other load writes it between this read and this write.
    const bool toOut = out.has_value();
    const auto lock = dryRun ? std::optional<FileLock>(FileLock())
                             : lockForWriting(toOut ? *out : file, force, "load", io);
    if (!lock) return kRefused;
    // The file as read, which the write checks is still there, unchanged.
    std::optional<IdentifiedBytes> asRead;
    Result<UnitFileImage> image = Error{ErrorCode::NotFound, ""};
    if (toOut) {
        image = loadUnitInput(file, io, "load");
    } else {
        auto read = readIdentifiedFile(resolveLinks(pathFromText(file)), kCompleteFileSize,
                                       kMaxUnitFileSize);
        if (read) {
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
    const auto tableBytes = readWholeInput(tableName, io.in, 0, kMaxTableSize);
    if (!tableBytes) {
        io.err << "varn-unit load: " << tableBytes.error().message << "\n";
        return kRefused;
    }
    const std::vector<std::uint8_t>& bytes = tableBytes.value();
    const LoadOutcome outcome =
        applyTable(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                   *format, image.value(), limit);
    if (!outcome.problems.empty()) {
        tellProblems(outcome.problems, tableName, io);
        return kRefused;
    }

    if (dryRun) {
        for (const Change& c : outcome.changes)
            io.out << c.unit + 1 << '\t' << c.def->key << '\t' << c.before << " → " << c.after
                   << '\n';
        io.out << outcome.changes.size() << " 件の変更（書き込みはしていません）\n";
        return kSuccess;
    }
    if (!out && outcome.changes.empty()) {
        io.out << "変更はありません。" << file << " はそのままです。\n";
        return kSuccess;
    }
    Status written = Ok{};
    if (toOut) {
        written = writeOutput(*out, io.out, image.value().bytes);
    } else if (auto done = writeIdentifiedFile(resolveLinks(pathFromText(file)),
                                               image.value().bytes, asRead->identity,
                                               asRead->bytes);
               !done) {
        written = done.error();
    }
    if (!written) {
        io.err << "varn-unit load: " << written.error().message << "\n";
        return kRefused;
    }
    (toOut && isStdio(*out) ? io.err : io.out) << outcome.changes.size() << " 件の変更を "
                                               << (toOut ? *out : file) << " に書き込みました。\n";
    return kSuccess;
}

}  // namespace varn::cli
