#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editor/chart_model.h"
#include "editor/unit_statistics.h"
#include "platform/file_dialogs.h"
#include "platform/questions.h"

namespace varn {

class TVarn_Main;

// What the chart window does and says, the same in every view (UTF-8).

inline constexpr std::string_view kChartWindowTitle = "グラフ";
inline constexpr std::string_view kChartNoDivisor = "（割らない）";
inline constexpr std::string_view kChartDivided = "÷";
inline constexpr std::string_view kChartAnyFilter = "すべて";

// The captions of the window's controls, by object name, in the order they stand.
struct ChartCaption {
    std::string_view name;
    std::string_view text;
};
inline constexpr std::array<ChartCaption, 14> kChartCaptions = {{
    {"ChartFind", "検索(&F)"},
    {"ChartType", "種別(&E)"},
    {"ChartNation", "所属国(&N)"},
    {"ChartKind", "グラフ(&K)"},
    {"ChartX", "横軸(&X)"},
    {"ChartY", "縦軸(&Y)"},
    {"ChartColour", "色分け(&C)"},
    {"ChartOriginals", "元の値のみ(&O)"},
    {"ChartOpenInTable", "選んだユニットを一覧で開く(&T)"},
    {"ChartExportPng", "PNG で保存(&P)…"},
    {"ChartExportSvg", "SVG で保存(&S)…"},
    {"ChartCopyStatistics", "統計をコピー(&M)"},
    {"ChartStatisticsTitle", "種別ごとの統計"},
    {"ChartClearChoice", "選択を解除(&R)"},
}};
std::string_view chartCaption(std::string_view name);

// What the window starts with: 値段 against 耐久力, by type.
ChartRequest defaultChartRequest();
// Whether the x field's controls, and the colouring's, take part in a kind of chart.
bool chartUsesX(ChartKind kind);
bool chartUsesColouring(ChartKind kind);

// The line under the chart: how many units a drag chose, or how to choose them.
std::string chartChoiceStatus(std::size_t chosen);
// "統計: 値段（除外 1 体）"
std::string statisticsHeading(const StatisticsTable& table);

// The filter the unit table is to show chosen units with: its own while it shows them all, else
// none, so that every chosen unit has its row.
TableFilter tableFilterShowing(const UnitDocument& document, const TableFilter& tableFilter,
                               const std::vector<int>& units);

// The picture saved as a PNG or SVG file where the user chooses (never over the data file or its
// backup); a failed write is told, and nothing half-written is left. No bytes (the painter could
// not make the image) are told before any file is asked for.
enum class ChartFile { Png, Svg };
FileDialogOptions chartFileDialog(ChartFile kind);
void exportChart(TVarn_Main& form, Questions& questions, FileDialogs& dialogs, ChartFile kind,
                 std::span<const std::uint8_t> bytes);

}  // namespace varn
