/*
 * Supplies the chart window's texts, its starting request and its small decisions, and saves the
 * finished picture. Nothing is kept between calls: each answer is worked out from the arguments
 * and constant tables. Saving takes image bytes that are already made, asks for a target, checks
 * it and only then writes. Failures go to the Questions object, each ending with the line that
 * says the chart was not saved.
 */
#include "editor/chart_actions.h"

#include <algorithm>
#include <filesystem>

#include "editor/commands.h"
#include "editor/main_form.h"
#include "unitfile/file_access.h"
#include "unitfile/path_text.h"

namespace varn {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNotSaved = "\nグラフは保存されていません。";

}  // namespace

// An unknown name gives an empty view. The others point into the constant table and stay valid.
std::string_view chartCaption(std::string_view name) {
    for (const ChartCaption& c : kChartCaptions)
        if (c.name == name) return c.text;
    return {};
}

ChartRequest defaultChartRequest() {
    ChartRequest r;
    r.x = {fieldForControl("Uhp"), nullptr};
    r.y = {fieldForControl("Uprice"), nullptr};
    return r;
}

bool chartUsesX(ChartKind kind) {
    return kind == ChartKind::Scatter;
}

bool chartUsesColouring(ChartKind kind) {
    return kind != ChartKind::Boxes;
}

std::string chartChoiceStatus(std::size_t chosen) {
    if (chosen == 0)
        return "ドラッグで囲んだユニットを選べます。クリックでそのユニットを表示します。";
    return std::to_string(chosen) + " 体を選んでいます。";
}

std::string statisticsHeading(const StatisticsTable& table) {
    std::string heading = "種別ごとの統計: " + table.fieldLabel;
    if (table.leftOut > 0)
        heading += "（割る値が 0 の " + std::to_string(table.leftOut) + " 体を除く）";
    return heading;
}

// The binary search needs filteredUnits in ascending order. One missing unit drops the whole
// filter: if it shows 3, 7 and 9, choosing 3 and 8 gives an empty filter. No units at all keep the
// filter.
TableFilter tableFilterShowing(const UnitDocument& document, const TableFilter& tableFilter,
                               const std::vector<int>& units) {
    const std::vector<int> shown = filteredUnits(document, tableFilter);
    const bool all = std::all_of(units.begin(), units.end(), [&shown](int unit) {
        return std::binary_search(shown.begin(), shown.end(), unit);
    });
    return all ? tableFilter : TableFilter{};
}

FileDialogOptions chartFileDialog(ChartFile kind) {
    if (kind == ChartFile::Png) return {"ChartSaveDialog", "PNG 画像|*.png", "png", {}};
    return {"ChartSaveDialog", "SVG 画像|*.svg", "svg", {}};
}

void exportChart(TVarn_Main& form, Questions& questions, FileDialogs& dialogs, ChartFile kind,
                 std::span<const std::uint8_t> bytes) {
    // A painter that could not make its image gives none: an empty file is no picture.
    if (bytes.empty())
        return questions.error("グラフの画像を作れませんでした。" + std::string(kNotSaved));
    const auto chosen = dialogs.saveFileDialog(chartFileDialog(kind));
    // Cancelling the dialog is not an error, so nothing is said.
    if (!chosen) return;
    const fs::path target = pathFromText(*chosen);
    // Checked before the write, as writeFileSafely is told to replace a file that exists.
    if (const auto refused = exportTargetRefusal(form, target, "グラフ"))
        return questions.error(*refused + kNotSaved);
    const Status written = writeFileSafely(target, bytes, Replace::CreateOrReplace);
    if (!written) questions.error(written.error().message + kNotSaved);
}

}  // namespace varn
