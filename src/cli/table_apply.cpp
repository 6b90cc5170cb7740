#include "cli/table_apply.h"

#include <algorithm>
#include <map>
#include <set>

#include "cli/unit_columns.h"
#include "unitfile/cell_text.h"
#include "unitfile/field_cells.h"

namespace varn::cli {
namespace {

// A unit's number as a table writes it: 1 … 400, also as a JSON float ("12.0").
std::optional<int> unitOfCell(std::string_view cell) {
    const std::size_t dot = cell.find('.');
    const std::string_view whole = cell.substr(0, dot);
    if (dot != std::string_view::npos &&
        cell.find_first_not_of('0', dot + 1) != std::string_view::npos)
        return std::nullopt;
    if (whole.empty() || whole.size() > 3 || whole.find_first_not_of("0123456789") != whole.npos)
        return std::nullopt;
    const int n = std::stoi(std::string(whole));
    if (n < 1 || n > kUnitCount) return std::nullopt;
    return n - 1;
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

// A cell as a message quotes it: cut after 80 bytes, never inside a UTF-8 character.
std::string shortened(std::string_view text) {
    constexpr std::size_t kShown = 80;
    if (text.size() <= kShown) return std::string(text);
    std::size_t end = kShown;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end)) + "…";
}

std::string ofObject(std::size_t object) {
    return std::to_string(object) + " 番目のオブジェクト";
}

std::string ofUnit(int unit, std::string_view key) {
    return "（ユニット " + std::to_string(unit + 1) + "、" + std::string(key) + "）";
}

// Applies each row of a table to a copy of the image as the row is read, so that no table is
// kept: the changes and the problems are what remains. It also counts the cells outside ASCII
// that agree with the file (a known column's name, a text as stored, an item text as stored):
// what proves the table's encoding when its bytes could be read two ways.
class TableApplier : public RowSink {
  public:
    TableApplier(const UnitFileImage& image, const LoadOptions& options)
        : edited_(image), options_(options) {}

    // CSV and TSV name their columns once; a JSON object names its own.
    void heading(const std::vector<InCell>& names) override {
        oneHeading_ = true;
        resolveColumns(names, names.empty() ? 1 : names[0].line, 0);
    }

    void row(const InRow& row) override {
        if (!oneHeading_) resolveColumns(row.names, row.line, row.object);
        if (!keepRow(row)) return;
        unnamedCells(row);
        const auto unit = unitOfRow(row);
        if (!unit) return;
        const auto record = edited_.record(*unit);
        before_.assign(record.begin(), record.end());
        // The record as it was before each cell, to tell what a cell changed; kept in step.
        old_ = before_;
        for (std::size_t c : fieldCells_)
            if (c < row.cells.size()) applyField(*unit, *columns_[c]->def, row.cells[c]);
        for (std::size_t c : itemTextCells_)
            if (c < row.cells.size()) applyItemText(*unit, *columns_[c]->def, row.cells[c]);
    }

    // The edited image, for a table without problems.
    UnitFileImage& edited() { return edited_; }
    std::size_t proofs() const { return proofs_; }
    bool sawFile() const { return fileColumn_; }
    bool keptAnyRow() const { return keptRow_; }

    LoadOutcome outcome;

  private:
    void problem(const InCell& cell, std::string column, std::string reason) {
        outcome.problems.add({cell.line, cell.position, std::move(column), std::move(reason)});
    }

    // The column of a row's cell; nothing for a column of no known name and for the unnamed
    // columns a row may fill past the heading's last name.
    const Column* columnAt(std::size_t c) const {
        return c < columns_.size() && columns_[c] ? &*columns_[c] : nullptr;
    }

    void skipped(std::string what) {
        if (skippedNames_.insert(what).second && outcome.skipped.size() < TableProblems::kKept)
            outcome.skipped.push_back(std::move(what));
    }

    // A column without a name is passed over while its cells are empty (a spreadsheet's empty
    // column); a note written in one is read as a cell of no column: refused, or passed over
    // with --ignore-unknown as an unknown column is.
    void unnamedCells(const InRow& row) {
        for (std::size_t c = 0; c < row.cells.size(); ++c) {
            const InCell& cell = row.cells[c];
            if ((c < unnamed_.size() && !unnamed_[c]) || cell.text.empty()) continue;
            const std::string where = "見出しのない " + std::to_string(cell.position) + " 列目";
            if (options_.ignoreUnknown)
                skipped(where);
            else
                problem(cell, "",
                        where + "にセルがあります: " + shortened(cell.text) +
                            "（見出しを付けて --ignore-unknown を使うと読み飛ばします）");
        }
    }

    // The columns a heading (or a JSON object's members) names, in order: nothing for an
    // unknown name or a second name of the same column, each told as a problem, as is a
    // missing unit column.
    void resolveColumns(const std::vector<InCell>& names, std::size_t line, std::size_t object) {
        columns_.clear();
        unnamed_.clear();
        fieldCells_.clear();
        itemTextCells_.clear();
        unitCells_.clear();
        bool haveUnit = false;
        fileColumn_ = false;
        for (const InCell& name : names) {
            unnamed_.push_back(name.text.empty());
            auto column = name.text.empty() ? std::nullopt : columnNamed(name.text);
            if (name.text.empty()) {
                // told at each of its cells that holds something
            } else if (!column) {
                if (options_.ignoreUnknown) {
                    skipped("列「" + name.text + "」");
                } else {
                    problem(name, name.text,
                            "この列名はありません（キーは varn-unit fields で一覧できます。"
                            "ほかの列を読み飛ばすには --ignore-unknown）");
                }
            } else if (!isAscii(name.text)) {
                ++proofs_;
            }
            for (std::size_t c = 0; column && c < columns_.size(); ++c) {
                const auto& earlier = columns_[c];
                if (!earlier || earlier->kind != column->kind || earlier->def != column->def)
                    continue;
                problem(name, columnKey(*column),
                        "同じ列が " + std::to_string(c + 1) + " 番目にもあります");
                column.reset();
            }
            if (column && column->kind == Column::Kind::Unit) haveUnit = true;
            if (column && column->kind == Column::Kind::File) fileColumn_ = true;
            columns_.push_back(column);
        }
        for (std::size_t c = 0; c < columns_.size(); ++c) {
            if (!columns_[c]) continue;
            if (columns_[c]->kind == Column::Kind::Field) fieldCells_.push_back(c);
            if (columns_[c]->kind == Column::Kind::ItemText) itemTextCells_.push_back(c);
            if (columns_[c]->kind == Column::Kind::Unit) unitCells_.push_back(c);
        }
        if (!haveUnit)
            outcome.problems.add({line, 0, "",
                                  object > 0 ? ofObject(object) + "に unit がありません"
                                             : "ユニット番号の列 (unit / ユニット) がありません"});
    }

    // With --file, only the rows of that file count.
    bool keepRow(const InRow& row) {
        if (!options_.file) return true;
        for (std::size_t c = 0; c < row.cells.size(); ++c)
            if (const Column* column = columnAt(c); column && column->kind == Column::Kind::File) {
                if (row.cells[c].text != *options_.file) return false;
                keptRow_ = true;
                return true;
            }
        return false;
    }

    std::optional<int> unitOfRow(const InRow& row) {
        std::optional<int> unit;
        for (std::size_t c : unitCells_) {
            if (c >= row.cells.size()) continue;
            const InCell& cell = row.cells[c];
            unit = unitOfCell(cell.text);
            if (!unit) {
                problem(cell, std::string(kUnitKey),
                        "ユニット番号は 1～400 です: " + shortened(cell.text) +
                            (row.object > 0 ? "（" + ofObject(row.object) + "）" : ""));
                continue;
            }
            // A JSON object is told by its place in the array: a one-line file has one line.
            const auto [it, fresh] =
                placeOfUnit_.emplace(*unit, row.object > 0 ? row.object : row.line);
            if (!fresh) {
                std::string reason = "ユニット " + std::to_string(*unit + 1) + " は " +
                                     (row.object > 0 ? ofObject(it->second)
                                                     : std::to_string(it->second) + " 行目") +
                                     "にもあります";
                if (fileColumn_ && !options_.file)
                    reason += "（いくつものファイルの表なら --file でファイルを 1 つ選んでください）";
                problem(cell, std::string(kUnitKey), reason);
                unit.reset();
            }
        }
        return unit;
    }

    void applyField(int unit, const FieldDef& def, const InCell& cell) {
        const auto record = edited_.record(unit);
        const CellOptions cellOptions{options_.limit, options_.thousands || cell.quoted,
                                      options_.round};
        if (auto reason = applyCell(record, def, cell.text, cellOptions)) {
            problem(cell, std::string(def.key),
                    *reason + ": " + shortened(cell.text) + ofUnit(unit, def.key));
            return;
        }
        if (fieldBytesEqual(old_, record, def)) {
            if (def.encoding == FieldEncoding::Text && !isAscii(cell.text)) ++proofs_;
            return;
        }
        Change change{unit, &def, formatCell(old_, def), formatCell(record, def)};
        if (def.encoding == FieldEncoding::Text && looksRetyped(change.before, cell.text)) {
            const std::string reason = "表計算ソフトが変えた文字かもしれません: " + change.before +
                                       " → " + change.after + ofUnit(unit, def.key);
            if (options_.strictText) {
                problem(cell, std::string(def.key), reason);
                std::copy(old_.begin(), old_.end(), record.begin());
                return;
            }
            outcome.warnings.add({cell.line, cell.position, std::string(def.key), reason});
            change.retyped = true;
        }
        outcome.changes.push_back(std::move(change));
        std::copy(record.begin(), record.end(), old_.begin());
    }

    // A readable column counts where its code cell is unchanged, or agrees with it.
    void applyItemText(int unit, const FieldDef& def, const InCell& cell) {
        const auto record = edited_.record(unit);
        const std::string shown = formatItemText(before_, def);
        if (cell.text == shown) {
            if (!isAscii(cell.text)) ++proofs_;
            return;
        }
        const std::string key = std::string(def.key) + std::string(kItemTextSuffix);
        const auto code = codeOfItemText(def, cell.text);
        if (!code) {
            problem(cell, key,
                    "一覧にない項目です: " + shortened(cell.text) +
                        ofUnit(unit, key) + "。項目: " + itemTexts(def));
            return;
        }
        const bool codeChanged = record[def.offset] != before_[def.offset];
        if (codeChanged) {
            if (record[def.offset] != *code)
                problem(cell, key,
                        std::string(def.key) + " と " + key + " が食い違っています: " +
                            std::to_string(record[def.offset]) + " と " + cell.text +
                            ofUnit(unit, def.key));
            return;
        }
        if (applyCell(record, def, std::to_string(*code))) return;  // listed codes always apply
        if (fieldBytesEqual(old_, record, def)) return;
        outcome.changes.push_back({unit, &def, formatCell(old_, def), formatCell(record, def)});
        std::copy(record.begin(), record.end(), old_.begin());
    }

    UnitFileImage edited_;
    const LoadOptions& options_;
    bool oneHeading_ = false;
    bool fileColumn_ = false;
    bool keptRow_ = false;
    std::vector<std::optional<Column>> columns_;
    std::vector<char> unnamed_;  // by column: the heading gives it no name
    // The cells of the Field, ItemText and Unit columns, in order.
    std::vector<std::size_t> fieldCells_, itemTextCells_, unitCells_;
    std::map<int, std::size_t> placeOfUnit_;  // by unit: its row's line, or JSON object
    std::set<std::string> skippedNames_;
    std::vector<std::uint8_t> before_;
    std::vector<std::uint8_t> old_;
    std::size_t proofs_ = 0;
};

struct Applied {
    LoadOutcome outcome;
    UnitFileImage edited;
    std::size_t proofs = 0;
};

Applied applyText(std::string_view text, TableFormat format, const LoadOptions& options,
                  const UnitFileImage& image) {
    TableApplier applier(image, options);
    const TableProblems reading = readTableRows(text, format, applier);
    Applied applied{std::move(applier.outcome), std::move(applier.edited()), applier.proofs()};
    applied.outcome.problems.add(reading);
    if (options.file && !applier.keptAnyRow() && applied.outcome.problems.empty())
        applied.outcome.problems.add(
            {0, 0, "",
             applier.sawFile() ? "file の列が「" + *options.file + "」の行がありません"
                               : "--file を使うには表に file（ファイル）の列が必要です"});
    return applied;
}

LoadOutcome refusedFor(std::string reason) {
    LoadOutcome outcome;
    outcome.problems.add({0, 0, "", std::move(reason)});
    return outcome;
}

// The first text the two readings would write differently, as an example for the question.
std::string bothReadings(const LoadOutcome& utf8, const LoadOutcome& cp932) {
    for (const Change& a : utf8.changes) {
        if (a.def->encoding != FieldEncoding::Text) continue;
        for (const Change& b : cp932.changes)
            if (b.unit == a.unit && b.def == a.def && b.after != a.after)
                return "（例: ユニット " + std::to_string(a.unit + 1) + " の " +
                       std::string(a.def->key) + " は UTF-8 なら「" + a.after +
                       "」、CP932 なら「" + b.after + "」）";
    }
    return "";
}

constexpr const char* kNameEncoding =
    "--encoding utf-8 か --encoding cp932 で表の文字コードを指定してください";

}  // namespace

LoadOutcome applyTable(std::string_view bytes, TableFormat format, const LoadOptions& options,
                       UnitFileImage& image) {
    if (format == TableFormat::Xlsx) {  // a workbook's texts are UTF-8 by its own rules
        Applied applied = applyText(bytes, format, options, image);
        if (applied.outcome.problems.empty()) image = std::move(applied.edited);
        return std::move(applied.outcome);
    }
    std::optional<TableEncoding> encoding = options.encoding;
    if (const auto mark = byteOrderMarkOf(bytes)) {
        const bool utf16 = mark->encoding != TableEncoding::Utf8;
        const bool agrees = !encoding || *encoding == mark->encoding ||
                            (utf16 && *encoding != TableEncoding::Utf8 &&
                             *encoding != TableEncoding::Cp932);
        if (!agrees)
            return refusedFor("表の先頭の BOM は " +
                              std::string(tableEncodingName(mark->encoding)) +
                              " の印ですが、--encoding は " +
                              std::string(tableEncodingName(*encoding)) + " です");
        encoding = mark->encoding;
    }
    std::vector<TableEncoding> readings;
    if (encoding) {
        readings = {*encoding};
    } else if (bytes.find('\0') != std::string_view::npos) {
        return refusedFor(
            "表に NUL バイトがあります。BOM のない UTF-16 の表なら --encoding utf-16 を指定して"
            "ください");
    } else if (isAscii(bytes)) {
        readings = {TableEncoding::Utf8};
    } else {
        const auto badUtf8 = firstInvalidUtf8(bytes);
        const auto badCp932 = firstInvalidCp932(bytes);
        if (badUtf8 && badCp932)
            return refusedFor("表の文字コードが分かりません: UTF-8 としても（" +
                              std::to_string(*badUtf8 + 1) + " バイト目）Shift-JIS (CP932) としても（" +
                              std::to_string(*badCp932 + 1) + " バイト目）読めません");
        if (!badUtf8) readings.push_back(TableEncoding::Utf8);
        if (!badCp932) readings.push_back(TableEncoding::Cp932);
    }

    std::vector<Applied> tried;
    for (TableEncoding reading : readings) {
        auto text = decodeTable(bytes, reading);
        if (!text) return refusedFor(text.error().message);
        // A pair of bytes that is no CP932 character: the table is not CP932 after all.
        if (readings.size() > 1 && reading == TableEncoding::Cp932 &&
            text.value().find("\xEF\xBF\xBD") != std::string::npos)
            continue;
        tried.push_back(applyText(text.value(), format, options, image));
        tried.back().outcome.encoding = reading;
    }
    if (tried.size() > 1) {
        // Valid UTF-8 that is plausible CP932 too: the stored texts tell which it is, unless both
        // readings write the same bytes (what differs is in columns passed over).
        const bool same = tried[0].outcome.problems.empty() && tried[1].outcome.problems.empty() &&
                          tried[0].edited.bytes == tried[1].edited.bytes;
        const bool utf8 = same || (tried[0].proofs > 0 && tried[1].proofs == 0);
        const bool cp932 = tried[1].proofs > 0 && tried[0].proofs == 0;
        if (!utf8 && !cp932)
            return refusedFor(
                std::string("表は UTF-8 としても Shift-JIS (CP932) としても読め、どちらで読んでも"
                            "ユニットデータの文字と") +
                (tried[0].proofs > 0 ? "合うセルがあるため" : "合うセルがないため") +
                "、文字コードを決められません" + bothReadings(tried[0].outcome, tried[1].outcome) +
                "。" + kNameEncoding);
        tried.erase(tried.begin() + (utf8 ? 1 : 0));
    }
    Applied& chosen = tried.front();
    if (chosen.outcome.problems.empty()) image = std::move(chosen.edited);
    return std::move(chosen.outcome);
}

}  // namespace varn::cli
