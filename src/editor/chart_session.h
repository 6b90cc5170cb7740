#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/chart_model.h"
#include "editor/unit_statistics.h"
#include "platform/file_dialogs.h"
#include "platform/questions.h"

namespace varn {

class TVarn_Main;

// What a chart window draws from and does with the pointer, the same in every view.

// The document as the chart draws it: copies of the image and of the original the change marks
// compare with (none of another size), so that the source stays whole until the next change is
// followed.
class ChartSnapshot {
  public:
    // Takes the document now, over the units the window's rows show (in any order) and its
    // filter; the request's chosen units that are no longer shown are no longer chosen.
    void take(TVarn_Main& form, std::vector<int> units, const TableFilter& filter,
              ChartRequest& request);
    const ChartSource& source() const { return source_; }
    // The per-type statistics of the request's y field: over the original's values while the
    // chart shows the originals alone.
    StatisticsTable statistics(const ChartRequest& request) const;

  private:
    std::vector<std::uint8_t> image_;
    std::vector<std::uint8_t> original_;
    ChartSource source_;
};

// What pointing at a point of the picture says (UTF-8); "" over nothing.
std::string chartHoverText(const ChartPicture& picture, const ChartSource& source,
                           const ChartRequest& request, ChartPoint at);
// A click on the picture: the unit there shown in the main window as the unit table shows one,
// values typed but not confirmed asked about first; nothing away from a unit.
void clickChart(TVarn_Main& form, const ChartPicture& picture, ChartPoint at);
// The picture saved as the model's SVG file where the user chooses (exportChart's way).
void exportChartSvg(TVarn_Main& form, Questions& questions, FileDialogs& dialogs,
                    const ChartPicture& picture);

}  // namespace varn
