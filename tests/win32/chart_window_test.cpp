// The chart window of the Windows editor on the demo units with a backup: the points painted with
// GDI where the model puts them, redrawn as the units change, hover, click, drag, the statistics
// and the exports.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "demo/demo_data.h"
#include "editor/chart_svg.h"
#include "editor/commands.h"
#include "editor/table_actions.h"
#include "support/backed_editor.h"
#include "support/demo_editor.h"
#include "support/temp_folder.h"
#include "unitfile/code_tables.h"
#include "unitfile/field_codec.h"
#include "unitfile/sjis_codec.h"
#include "win32/chart_window.h"
#include "win32/main_window.h"
#include "win32/wide_text.h"

namespace varn::test {
namespace {

using win32::ChartWindow;

// The type's index in the list of type names, which is what a filter's unitType holds. Looking it
// up by its label keeps the tests independent of the list's order; a label not in the list would
// give the list's size.
int mainBattleTanks() {
    return static_cast<int>(std::find(kUnitTypeItems.begin(), kUnitTypeItems.end(), "主力戦車") -
                            kUnitTypeItems.begin());
}

// Pixels as 0x00RRGGBB, top row first.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> at;
    // Rows follow one another without padding, so in a picture 100 wide the pixel 3, 2 is element
    // 203. The point must lie inside the picture; nothing checks it here.
    std::uint32_t pixel(int x, int y) const {
        return at[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
    }
};

// What the chart's view paints, through its own painting (WM_PRINTCLIENT), whatever covers it.
Pixels viewPixels(HWND view) {
    RECT r;
    ::GetClientRect(view, &r);
    // A client rectangle starts at 0, 0, so its right and bottom are the width and height.
    Pixels out{r.right, r.bottom, {}};
    BITMAPINFO info{};
    // The negative height makes the rows run from the top down, the order Pixels keeps, and 32
    // bits a pixel leave no padding between rows, so the bits can be copied in one piece.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), r.right, -r.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ was = ::SelectObject(dc, bitmap);
    ::SendMessageW(view, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    ::GdiFlush();
    // The bits are read directly from memory, so the GdiFlush must come first: GDI may hold
    // drawing calls back in a batch.
    const auto* p = static_cast<const std::uint32_t*>(bits);
    out.at.assign(p, p + static_cast<std::size_t>(r.right) * static_cast<std::size_t>(r.bottom));
    // The fourth byte carries no colour and its content is not to be relied on; cleared, two
    // pictures can be compared element by element.
    for (auto& v : out.at) v &= 0x00FFFFFFu;
    ::SelectObject(dc, was);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    return out;
}

// A PNG file decoded by the imaging component.
std::optional<Pixels> decodePng(const std::filesystem::path& file) {
    using Microsoft::WRL::ComPtr;
    // COM may already be initialised on this thread. That still counts as success and has to be
    // matched by an uninitialise; a failure must not be.
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::optional<Pixels> out;
    {
        // The inner block exists for these pointers: they release their objects at its end, before
        // COM is shut down below.
        ComPtr<IWICImagingFactory> factory;
        ComPtr<IWICBitmapDecoder> decoder;
        ComPtr<IWICBitmapFrameDecode> frame;
        ComPtr<IWICFormatConverter> converter;
        UINT w = 0, h = 0;
        // A chain that stops at the first step that fails, which leaves the result empty; the test
        // then reports a file that could not be decoded.
        if (SUCCEEDED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_PPV_ARGS(&factory))) &&
            SUCCEEDED(
                factory->CreateDecoderFromFilename(file.wstring().c_str(), nullptr, GENERIC_READ,
                                                   WICDecodeMetadataCacheOnDemand, &decoder)) &&
            SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(frame->GetSize(&w, &h)) &&
            SUCCEEDED(factory->CreateFormatConverter(&converter)) &&
            SUCCEEDED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGR,
                                            WICBitmapDitherTypeNone, nullptr, 0,
                                            WICBitmapPaletteTypeCustom))) {
            // One element a pixel, so a row is w * 4 bytes, the stride handed to CopyPixels. The
            // converter has brought the file's format to blue, green, red and a spare byte, which
            // reads as 0x00RRGGBB once masked.
            Pixels p{static_cast<int>(w), static_cast<int>(h), std::vector<std::uint32_t>(w * h)};
            if (SUCCEEDED(converter->CopyPixels(nullptr, w * 4, w * h * 4,
                                                reinterpret_cast<BYTE*>(p.at.data())))) {
                for (auto& v : p.at) v &= 0x00FFFFFFu;
                out = std::move(p);
            }
        }
    }
    if (SUCCEEDED(com)) ::CoUninitialize();
    return out;
}

// Puts a real main window and chart window over one scripted editor. The order of the members
// matters: the main window needs the form of e and the chart needs the main window's handle, and
// they are destroyed in the reverse order.
class Win32ChartWindowTest : public ::testing::Test {
  protected:
    BackedEditor e{demo::makeDemoUnitFile()};
    win32::MainWindow window{e.form(), ::GetModuleHandleW(nullptr)};
    std::unique_ptr<ChartWindow> chart;
    // Stands in for the filter of the table window: a test sets it, and the chart fetches it
    // through its callback.
    TableFilter tableFilter;
    // What the chart asked the table to show, one entry for each request, in order.
    std::vector<std::pair<TableFilter, std::vector<int>>> opened;

    void SetUp() override {
        chart = std::make_unique<ChartWindow>(e.form(), e.platform(), ::GetModuleHandleW(nullptr),
                                              window.handle());
        // Both callbacks are set before open, which takes its starting filter from the first of
        // them.
        chart->tableFilter = [this] { return tableFilter; };
        chart->openInTable = [this](const TableFilter& f, const std::vector<int>& units) {
            opened.emplace_back(f, units);
        };
        chart->open();
    }
    const ChartPicture& picture() const { return chart->picture(); }
    HWND control(int id) const { return ::GetDlgItem(chart->handle(), id); }
    // Sends the notification a click on the button would cause. The handler has finished when this
    // returns, so a test can check the result at once; whether the button is enabled is not looked
    // at.
    void press(int button) const {
        ::SendMessageW(chart->handle(), WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                       reinterpret_cast<LPARAM>(control(button)));
    }
    // Sends a mouse message straight to the view, in its client coordinates, without moving the
    // real pointer. The left button is reported as held in all but the release, as the moves of a
    // drag need.
    void mouse(UINT message, POINT at) const {
        ::SendMessageW(chart->view(), message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON,
                       MAKELPARAM(at.x, at.y));
    }
    // A cell of the per-type statistics as the list shows it.
    std::wstring statisticsCell(int row, int column) const {
        // Room for 63 characters and the closing null; longer cell text would be cut off.
        wchar_t text[64]{};
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = 64;
        ::SendMessageW(control(ChartWindow::kStatisticsId), LVM_GETITEMTEXTW,
                       static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        return text;
    }
    // Null when the unit is not plotted. The pointer leads into the current picture, so fetch it
    // again after anything that redraws the chart.
    const ChartMark* markOf(int unit) const {
        for (const ChartMark& m : picture().marks)
            if (m.unit == unit) return &m;
        return nullptr;
    }
    // Marks with no other within some pixels (10 unless told): their centre pixel is their own
    // colour.
    std::vector<const ChartMark*> loneMarks(double within = 10) const {
        // Compares each mark with all the others. Two marks at the same place rule each other out,
        // so neither is in the result.
        std::vector<const ChartMark*> lone;
        for (const ChartMark& m : picture().marks)
            if (std::none_of(picture().marks.begin(), picture().marks.end(),
                             [&m, within](const ChartMark& o) {
                                 // The mark itself is left out by its address; its distance of 0
                                 // would otherwise disqualify it.
                                 return &o != &m && std::hypot(o.centre.x - m.centre.x,
                                                               o.centre.y - m.centre.y) < within;
                             }))
                lone.push_back(&m);
        return lone;
    }
    // The fill of the circle drawn at the mark's centre, as 0x00RRGGBB.
    std::uint32_t fillOf(const ChartMark& m) const {
        // Finds the drawn circle by its middle, the mean of its edges: one from 10 to 18 has its
        // centre at 14. The tiny tolerance absorbs rounding in that sum.
        for (const ChartShape& s : picture().shapes)
            if (s.kind == ChartShapeKind::Circle && s.fill &&
                std::abs((s.at.left + s.at.right) / 2 - m.centre.x) < 1e-9 &&
                std::abs((s.at.top + s.at.bottom) / 2 - m.centre.y) < 1e-9)
                return static_cast<std::uint32_t>(s.fill->red << 16 | s.fill->green << 8 |
                                                  s.fill->blue);
        // No pixel can equal this, since the top byte of a pixel is cleared, so a mark without a
        // circle fails its check.
        return 0xFFFFFFFFu;
    }
    static POINT pixelOf(const ChartMark& m) {
        // The model places marks at fractions of a pixel; the nearest whole pixel is the one to
        // look at.
        return {static_cast<LONG>(std::lround(m.centre.x)),
                static_cast<LONG>(std::lround(m.centre.y))};
    }
    // The mark's own colour at its centre, and not ten pixels below it (the plot's white, a
    // gridline or an axis there).
    void expectPainted(const Pixels& shown, const ChartMark& m) const {
        // The second look, ten pixels lower, shows that the colour belongs to a small point there
        // and does not simply fill the area.
        const POINT p = pixelOf(m);
        EXPECT_EQ(shown.pixel(p.x, p.y), fillOf(m)) << "unit " << m.unit;
        EXPECT_NE(shown.pixel(p.x, p.y + 10), fillOf(m)) << "unit " << m.unit;
    }
};

TEST_F(Win32ChartWindowTest, PaintsThePointsWhereTheModelPutsThem) {
    RECT client;
    ::GetClientRect(chart->view(), &client);
    // The picture is built for the view's client size, so its coordinates are the view's pixels
    // with no scaling between them.
    EXPECT_EQ(picture().width, client.right);
    EXPECT_EQ(picture().height, client.bottom);
    ASSERT_EQ(picture().marks.size(), 400u);
    const Pixels shown = viewPixels(chart->view());
    const auto lone = loneMarks();
    ASSERT_GE(lone.size(), 5u);
    // Five marks spread evenly from the first to the last: of 41 lone ones, those at 0, 10, 20, 30
    // and 40. At least five are needed for them to differ.
    for (std::size_t i = 0; i < 5; ++i) expectPainted(shown, *lone[i * (lone.size() - 1) / 4]);
}

TEST_F(Win32ChartWindowTest, IsRedrawnAsTheUnitsChangeAndUndo) {
    TableFilter tanks;
    tanks.unitType = mainBattleTanks();
    const std::vector<int> units = filteredUnits(e.document(), tanks);
    ASSERT_EQ(units.size(), 14u);
    const auto& rows = chart->statistics().rows;
    const auto tanksRow = static_cast<int>(
        std::find_if(rows.begin(), rows.end(),
                     [](const TypeStatistics& r) { return r.label == "主力戦車"; }) -
        rows.begin());
    // A label that is not found gives the number of rows, which must not be used as an index
    // below.
    ASSERT_LT(tanksRow, static_cast<int>(rows.size()));
    // Column 5 is the highest price; kept as text from before the change for the comparison after
    // it.
    const std::wstring highest = statisticsCell(tanksRow, 5);
    // The change goes through the form's bulk command and the chart is told nothing by the test,
    // so what follows shows that it keeps up by itself.
    ASSERT_TRUE(
        storeBulkEdit(e.form(), {test::columnOf("Uprice")}, units, BulkOperation::Percent, "110")
            .stored);
    ASSERT_EQ(picture().moves.size(), 14u);
    // The tanks' row of the statistics shows their new highest price.
    EXPECT_NE(statisticsCell(tanksRow, 5), highest);
    // Compared with the model's own text for that cell, so the test holds no price of its own.
    EXPECT_EQ(win32::utf8FromWide(statisticsCell(tanksRow, 5)),
              statisticsCells(chart->statistics().rows[static_cast<std::size_t>(tanksRow)],
                              chart->request().y)[5]);
    for (const ChartMove& move : picture().moves) {
        // The search needs the units in rising order, which is how the filter's list is used here.
        EXPECT_TRUE(std::binary_search(units.begin(), units.end(), move.unit));
        // A move's end is where the mark now stands, so the trace and the point agree.
        EXPECT_EQ(markOf(move.unit)->centre.y, move.to.y);
    }
    // A moved tank clear of the others is painted at its new place.
    const Pixels shown = viewPixels(chart->view());
    // Circles of radius r touch when their centres are 2r apart. Two pixels more keeps a neighbour
    // clear: with a radius of 4, none nearer than 10.
    const auto lone = loneMarks(2 * picture().marks.front().radius + 2);
    const auto moved = std::find_if(lone.begin(), lone.end(), [&units](const ChartMark* m) {
        return std::binary_search(units.begin(), units.end(), m->unit);
    });
    ASSERT_NE(moved, lone.end());
    expectPainted(shown, **moved);

    // After the undo no moves are left to show, so traces of the bulk change do not linger.
    undoChange(e.form());
    EXPECT_TRUE(picture().moves.empty());
    e.select(0);
    // One unit changed by hand, typed and then confirmed with N4Click, has to reach the chart just
    // as the bulk change did.
    e.form().FormKeyDown();
    e.form().edit("Uprice").setText("1");
    e.form().N4Click();
    // The mark's own y is the price itself, not a pixel, so it can be compared with the number
    // typed.
    EXPECT_EQ(markOf(0)->y, 1);
    EXPECT_EQ(picture().moves.size(), 1u);
}

TEST_F(Win32ChartWindowTest, HoverNamesTheUnitAndAClickShowsItAfterQuestionOne) {
    const auto lone = loneMarks();
    ASSERT_FALSE(lone.empty());
    const ChartMark& m = *lone.front();
    mouse(WM_MOUSEMOVE, pixelOf(m));
    // The expected name is decoded from the unit's record in the file image, independently of what
    // the chart says.
    const auto record = std::span(e.image()).subspan(recordOffset(m.unit), kRecordSize);
    const std::string name = decodeSjis(decodeField(record, *fieldForControl("Uname")).text);
    // An empty name would be found in any text and make the next check pass for nothing.
    ASSERT_FALSE(name.empty());
    EXPECT_NE(chart->hoverText().find(name), std::string::npos) << chart->hoverText();
    EXPECT_TRUE(::IsWindowVisible(chart->tipWindow()));
    // A point in the corner, away from the plotted marks: leaving a mark must clear the text and
    // hide the tip.
    mouse(WM_MOUSEMOVE, {2, 2});
    EXPECT_TRUE(chart->hoverText().empty());
    EXPECT_FALSE(::IsWindowVisible(chart->tipWindow()));

    // Leaves a name typed but not confirmed, so that going to another unit has to ask first.
    e.form().FormKeyDown();
    e.form().edit("Uname").setText("typed");
    // The answer is queued before the click, because the question is asked while the mouse message
    // is still being handled.
    e.platform().answers.push_back(Answer::No);
    mouse(WM_LBUTTONDOWN, pixelOf(m));
    mouse(WM_LBUTTONUP, pixelOf(m));
    EXPECT_EQ(e.platform().questions(),
              std::vector<std::string>{"データ修正後に確定をしていませんが、確定しますか？"});
    // Answering No does not hold the form back: it shows the clicked unit, and the unit list
    // agrees with it.
    EXPECT_EQ(e.form().currentUnit, m.unit);
    EXPECT_EQ(e.form().list("Uno").index(), m.unit);
}

TEST_F(Win32ChartWindowTest, ADragChoosesTheUnitsInItAndOpensThemInTheTable) {
    HWND openButton = control(ChartWindow::kOpenInTableId);
    // With no units chosen there is nothing to open, so the button starts disabled.
    EXPECT_FALSE(::IsWindowEnabled(openButton));
    const ChartRect plot = picture().plot;
    // The drag covers the left half of the plot at its full height, kept one pixel inside the
    // edges so that it starts and ends within the plot.
    const POINT from{static_cast<LONG>(plot.left) + 1, static_cast<LONG>(plot.top) + 1};
    const POINT to{static_cast<LONG>((plot.left + plot.right) / 2),
                   static_cast<LONG>(plot.bottom) - 1};
    // The model's answer for the same rectangle, worked out beforehand; the window must choose
    // exactly these units, in this order.
    const std::vector<int> expected =
        unitsInRect(picture(), {double(from.x), double(from.y), double(to.x), double(to.y)});
    ASSERT_FALSE(expected.empty());
    mouse(WM_LBUTTONDOWN, from);
    mouse(WM_MOUSEMOVE, {(from.x + to.x) / 2, (from.y + to.y) / 2});
    mouse(WM_MOUSEMOVE, to);
    mouse(WM_LBUTTONUP, to);
    EXPECT_EQ(chart->request().selected, expected);
    EXPECT_TRUE(::IsWindowEnabled(openButton));
    tableFilter.unitType = mainBattleTanks();  // the table shows fewer: it is to show them all
    press(ChartWindow::kOpenInTableId);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].second, expected);
    // The type filter set above would hide some of the chosen units, so the filter handed over has
    // it lifted.
    EXPECT_EQ(opened[0].first.unitType, -1);
    press(ChartWindow::kClearChoiceId);
    EXPECT_TRUE(chart->request().selected.empty());
}

TEST_F(Win32ChartWindowTest, StartsFromTheTablesFilterAndCopiesItsStatistics) {
    tableFilter.unitType = mainBattleTanks();
    // Opening again fetches the table's filter anew; the first open, in SetUp, had an empty one.
    chart->open();
    EXPECT_EQ(chart->source().units.size(), 14u);
    EXPECT_EQ(picture().marks.size(), 14u);
    // The box has one entry ahead of the types, so the type with index 0 is entry 1.
    EXPECT_EQ(::SendMessageW(control(ChartWindow::kTypeId), CB_GETCURSEL, 0, 0),
              mainBattleTanks() + 1);
    ASSERT_EQ(::SendMessageW(control(ChartWindow::kStatisticsId), LVM_GETITEMCOUNT, 0, 0),
              2);  // the tanks, then all
    EXPECT_EQ(statisticsCell(0, 0), L"主力戦車");
    EXPECT_EQ(statisticsCell(0, 1), L"14");
    press(ChartWindow::kCopyStatisticsId);
    ASSERT_TRUE(e.platform().clipboard);
    EXPECT_EQ(*e.platform().clipboard, statisticsTsv(chart->statistics(), chart->request().y));
    // Another kind of chart, over the same units.
    HWND kind = control(ChartWindow::kKindId);
    ::SendMessageW(kind, CB_SETCURSEL, 2, 0);
    ::SendMessageW(chart->handle(), WM_COMMAND, MAKEWPARAM(ChartWindow::kKindId, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(kind));
    // Setting a combo box's selection by message notifies nobody, so the change is announced by
    // hand above. Without that the request would keep its old kind.
    EXPECT_EQ(chart->request().kind, ChartKind::Boxes);
    // The box chart has no use for the choice of x, so that control is disabled.
    EXPECT_FALSE(::IsWindowEnabled(control(ChartWindow::kXId)));
    // The filter leaves a single type, hence a single area.
    EXPECT_EQ(picture().areas.size(), 1u);
}

TEST_F(Win32ChartWindowTest, ExportsTheModelsSvgAndAPngOfWhatItShows) {
    const TempFolder folder;
    const auto svgPath = folder / "chart.svg";
    const auto pngPath = folder / "chart.png";
    // The scripted dialog takes its answer from a queue, so the path has to be there before the
    // button is pressed.
    e.platform().dialogAnswers.push_back(svgPath.string());
    press(ChartWindow::kExportSvgId);
    // The model's own file for the window's picture, which is the model's for the view's size.
    RECT client;
    ::GetClientRect(chart->view(), &client);
    EXPECT_EQ(readText(svgPath),
              chartSvg(buildChart(chart->source(), chart->request(), client.right, client.bottom)));
    e.platform().dialogAnswers.push_back(pngPath.string());
    press(ChartWindow::kExportPngId);
    ASSERT_EQ(e.platform().dialogs.size(), 2u);
    EXPECT_EQ(e.platform().dialogs[1].defaultExt, "png");
    const auto png = decodePng(pngPath);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, client.right);
    EXPECT_EQ(png->height, client.bottom);
    // Both sides have had their spare byte cleared, so this compares colours alone, over the whole
    // picture.
    EXPECT_EQ(png->at, viewPixels(chart->view()).at) << "the file is what the window shows";
    // Two blank pictures would also be equal; a point in its own colour shows that the file really
    // holds the chart.
    expectPainted(*png, *loneMarks().front());
    // Never over the data file.
    e.platform().dialogAnswers.push_back(e.document().unitFilePath.string());
    // The save dialog has been answered with the open unit file itself. The export must refuse:
    // the bytes stay as they were and an error is shown.
    const auto before = readBytes(e.document().unitFilePath);
    press(ChartWindow::kExportPngId);
    EXPECT_EQ(readBytes(e.document().unitFilePath), before);
    EXPECT_FALSE(e.platform().texts(ScriptedPlatform::Shown::Error).empty());
}

}  // namespace
}  // namespace varn::test
