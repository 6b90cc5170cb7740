/*
 * Holds the copied state a chart is drawn from and turns pointer positions and the export into
 * calls on the model and the main window's commands. take fills the snapshot that source and
 * statistics read, so it has to run first and again after a change. Hovering and clicking both go
 * through hitTest on the picture.
 */
#include "editor/chart_session.h"

#include <algorithm>

#include "editor/chart_actions.h"
#include "editor/chart_svg.h"
#include "editor/commands.h"
#include "editor/main_form.h"

namespace varn {

void ChartSnapshot::take(TVarn_Main& form, std::vector<int> units, const TableFilter& filter,
                         ChartRequest& request) {
    image_.clear();
    original_.clear();
    if (form.document.loaded()) {
        image_ = form.document.image().bytes;
        if (const auto& backup = form.backupImage(); backup && backup->size() == image_.size())
            original_ = *backup;
    }
    // The spans are set only after both copies are done, because assigning to a vector can move
    // its storage and would leave an earlier span dangling.
    source_.image = image_;
    source_.original = original_;
    if (image_.empty()) units.clear();
    // The binary search below needs this order.
    std::sort(units.begin(), units.end());
    source_.units = std::move(units);
    source_.filter = filter;
    source_.nationNames = form.document.nationNames();
    const auto& shown = source_.units;
    std::erase_if(request.selected, [&shown](int unit) {
        return !std::binary_search(shown.begin(), shown.end(), unit);
    });
}

StatisticsTable ChartSnapshot::statistics(const ChartRequest& request) const {
    // Without an original, a request for the originals alone falls back to the image now.
    const auto values = request.originalsOnly && !original_.empty()
                            ? std::span<const std::uint8_t>(original_)
                            : std::span<const std::uint8_t>(image_);
    return values.empty() ? StatisticsTable{} : typeStatistics(values, source_.units, request.y);
}

std::string chartHoverText(const ChartPicture& picture, const ChartSource& source,
                           const ChartRequest& request, ChartPoint at) {
    const auto hit = hitTest(picture, at);
    return hit ? hitText(source, request, *hit) : std::string();
}

void clickChart(TVarn_Main& form, const ChartPicture& picture, ChartPoint at) {
    const auto hit = hitTest(picture, at);
    // A bar or a box is hit with unit -1, so a click there does nothing.
    if (!hit || hit->unit < 0) return;
    form.finishComposition();
    showUnitFromTable(form, hit->unit);
}

void exportChartSvg(TVarn_Main& form, Questions& questions, FileDialogs& dialogs,
                    const ChartPicture& picture) {
    const std::string svg = chartSvg(picture);
    // The span only borrows the bytes of svg, which therefore has to live until the call returns.
    exportChart(form, questions, dialogs, ChartFile::Svg,
                std::span(reinterpret_cast<const std::uint8_t*>(svg.data()), svg.size()));
}

}  // namespace varn
