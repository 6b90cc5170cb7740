/*
 * Turns unit records into chart values and runs the drawing of a whole picture. chartData reads
 * each of the source's units from the current image and, where the original image has the same
 * size, from that one too; buildChart passes the values to the scatter, histogram or box drawing
 * and then adds the header. hitText goes back to the records to describe a single unit.
 * groupColouring settles the grouping for both the data and the legend, so that group numbers and
 * labels agree.
 */
#include "editor/chart_model.h"

#include <algorithm>
#include <limits>

#include "editor/chart_frame.h"
#include "unitfile/code_tables.h"
#include "unitfile/field_codec.h"
#include "unitfile/sjis_codec.h"

namespace varn {
namespace {

// A view into the image, not a copy; the unit's whole record must lie inside the image.
std::span<const std::uint8_t> recordIn(std::span<const std::uint8_t> image, int unit) {
    return image.subspan(recordOffset(unit), kRecordSize);
}

// A null def, as for a field without a divisor, counts as no difference.
bool fieldDiffers(std::span<const std::uint8_t> now, std::span<const std::uint8_t> then,
                  const FieldDef* def) {
    return def && !(decodeField(now, *def) == decodeField(then, *def));
}

bool usesX(const ChartRequest& request) {
    return request.kind == ChartKind::Scatter;
}

std::string valueText(double v, const ChartField& field) {
    return formatNumber(v, wholeNumbers(field) ? 0 : 3);
}

// A missing value prints as a dash. The original is added only when it differs: two missing values
// are equal, a missing one differs from any number.
std::string valueLine(const ChartField& field, std::optional<double> now,
                      std::optional<double> then) {
    const auto shown = [&field](std::optional<double> v) {
        return v ? valueText(*v, field) : std::string("－");
    };
    std::string line = chartFieldLabel(field) + ": " + shown(now);
    if (now != then) line += "（元: " + shown(then) + "）";
    return line;
}

}  // namespace

ChartColouring groupColouring(const ChartRequest& request) {
    return request.kind == ChartKind::Boxes ? ChartColouring::ByType : request.colouring;
}

ChartData chartData(const ChartSource& source, const ChartRequest& request) {
    ChartData data;
    data.units.reserve(source.units.size());
    const bool x = usesX(request);
    // Without an original of the same size, the current record stands in for it, so changed stays
    // false.
    const bool compared = source.original.size() == source.image.size();
    for (const int unit : source.units) {
        const auto now = recordIn(source.image, unit);
        const auto then = compared ? recordIn(source.original, unit) : now;
        UnitValues v;
        v.unit = unit;
        v.group = unitGroup(now, groupColouring(request));
        v.y = chartValue(now, request.y);
        v.originalY = chartValue(then, request.y);
        if (x) {
            v.x = chartValue(now, request.x);
            v.originalX = chartValue(then, request.x);
        }
        // Compares the fields and their divisors, not the quotients: 10 / 5 edited to 20 / 10 is
        // still 2 but counts as changed.
        if (compared) {
            for (const FieldDef* def : {request.y.def, request.y.divisor})
                v.changed = v.changed || fieldDiffers(now, then, def);
            if (x)
                for (const FieldDef* def : {request.x.def, request.x.divisor})
                    v.changed = v.changed || fieldDiffers(now, then, def);
        }
        const auto& shownY = request.originalsOnly ? v.originalY : v.y;
        const auto& shownX = request.originalsOnly ? v.originalX : v.x;
        // Counted once even if both axes lack a value. The unit stays in data.units, so whoever
        // reads them must test the values.
        if (!shownY || (x && !shownX)) ++data.leftOut;
        data.units.push_back(v);
    }
    return data;
}

std::string chartTitle(const ChartRequest& request) {
    std::string title;
    const std::string y = "「" + chartFieldLabel(request.y) + "」";
    switch (request.kind) {
        case ChartKind::Scatter:
            title = y + "と「" + chartFieldLabel(request.x) + "」";
            break;
        case ChartKind::Histogram:
            title = y + "の分布";
            break;
        case ChartKind::Boxes:
            title = "種別ごとの" + y;
            break;
    }
    if (request.originalsOnly) title += "（元の値）";
    return title;
}

namespace {

std::string chartNote(const ChartSource& source, const ChartData& data, std::size_t moves) {
    std::string note = filterNote(source.filter, source.nationNames);
    auto add = [&note](const std::string& part) {
        if (!note.empty()) note += "　";
        note += part;
    };
    // Units left out are subtracted: 120 units with 3 left out read 117.
    add(std::to_string(data.units.size() - static_cast<std::size_t>(data.leftOut)) + " 体");
    if (data.leftOut > 0) add("割る値が 0 のため除外: " + std::to_string(data.leftOut) + " 体");
    if (moves > 0) add("変更: " + std::to_string(moves) + " 体（線は元の値から）");
    return note;
}

}  // namespace

ChartPicture buildChart(const ChartSource& source, const ChartRequest& request, int width,
                        int height, const ChartStyle& style) {
    ChartPicture picture;
    picture.width = std::max(width, 1);
    picture.height = std::max(height, 1);
    picture.title = chartTitle(request);
    const ChartData data = chartData(source, request);
    ChartCanvas canvas(picture, style);
    // The header's height follows from the style, so its space is kept before it is drawn. In a
    // tiny picture right can fall below left: width 1 gives 8 and -7.
    const ChartRect room{8, canvas.headerHeight(), picture.width - 8.0, picture.height - 8.0};
    const ChartInput in{source, request, data};
    switch (request.kind) {
        case ChartKind::Scatter:
            drawScatter(canvas, picture, in, room);
            break;
        case ChartKind::Histogram:
            drawHistogram(canvas, picture, in, room);
            break;
        case ChartKind::Boxes:
            drawBoxes(canvas, picture, in, room);
            break;
    }
    // Last, once the moves are counted; it lies above everything else.
    canvas.header(picture.title, chartNote(source, data, picture.moves.size()));
    return picture;
}

std::string hitText(const ChartSource& source, const ChartRequest& request, const ChartHit& hit) {
    // A hit without a valid unit falls back to its area's label, or to an empty text.
    if (hit.unit < 0 || hit.unit >= kUnitCount) return hit.area ? hit.area->label : std::string();
    const auto now = recordIn(source.image, hit.unit);
    const bool compared = source.original.size() == source.image.size();
    const auto then = compared ? recordIn(source.original, hit.unit) : now;
    // Looked up once and dereferenced below, so the field table must hold this name.
    static const FieldDef* name = fieldForControl("Uname");
    std::string text = threeDigitCode(hit.unit + 1) + " " +
                       decodeSjis(decodeField(now, *name).text) + "（" +
                       groupLabel(unitGroup(now, ChartColouring::ByType), ChartColouring::ByType,
                                  source.nationNames) +
                       "）";
    // The x line comes first and only for a scatter. Each line leads with the current value, even
    // when the chart shows the originals.
    for (const ChartField* field : {usesX(request) ? &request.x : nullptr, &request.y}) {
        if (!field) continue;
        text += '\n';
        text += valueLine(*field, chartValue(now, *field), chartValue(then, *field));
    }
    return text;
}

}  // namespace varn
