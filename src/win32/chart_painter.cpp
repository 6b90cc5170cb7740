/*
 * Draws a chart's shapes with GDI, on a given device context or into an off-screen 32-bit bitmap,
 * and packs such a bitmap as a PNG. paintChart is the one drawing path: chartPixels runs it on a
 * memory bitmap and copies the pixels out, and chartPng hands those pixels to the encoder. The
 * caller's ChartFonts makes and owns the fonts, so it must outlive the painting, while pens and
 * brushes are made for each shape and deleted after it. A failure on the way to the pixels or the
 * PNG gives an empty result.
 */
#include "win32/chart_painter.h"

#include <objbase.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <algorithm>
#include <cmath>

#include "win32/fonts.h"
#include "win32/wide_text.h"

namespace varn::win32 {
namespace {

using Microsoft::WRL::ComPtr;

COLORREF colourOf(const ViewColour& c) {
    return RGB(c.red, c.green, c.blue);
}

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int px(double v) {
    return static_cast<int>(std::lround(v));
}

// The pen of a shape's stroke (the null pen for none); the caller deletes a pen it was given.
HPEN penOf(const ChartShape& s) {
    if (!s.stroke) return static_cast<HPEN>(::GetStockObject(NULL_PEN));
    const int width = std::max(1, px(s.strokeWidth));
    if (!s.dashed) return ::CreatePen(PS_SOLID, width, colourOf(*s.stroke));
    // A pen from CreatePen dashes just at a width of one pixel; a geometric pen dashes at any
    // width. Flat ends keep thick dashes from growing into the gaps.
    const LOGBRUSH brush{BS_SOLID, colourOf(*s.stroke), 0};
    return ::ExtCreatePen(PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT, width, &brush, 0, nullptr);
}

// Like penOf, returns a stock object when there is nothing to paint, so the caller deletes the
// brush just when s.fill is set.
HBRUSH brushOf(const ChartShape& s) {
    if (!s.fill) return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
    return ::CreateSolidBrush(colourOf(*s.fill));
}

// Leaves its font, colour and alignment selected in dc; paintChart's RestoreDC undoes them. The
// point s.at.left, s.at.top lies on the text's baseline, not at its top.
void drawText(HDC dc, const ChartShape& s, ChartFonts& fonts) {
    const std::wstring text = wideFromUtf8(s.text);
    ::SelectObject(dc, fonts.font(std::max(1, px(s.size)), s.bold, s.vertical));
    ::SetTextColor(dc, colourOf(s.fill.value_or(ViewColour{0, 0, 0})));
    const UINT across = s.anchor == TextAnchor::Start    ? TA_LEFT
                        : s.anchor == TextAnchor::Middle ? TA_CENTER
                                                         : TA_RIGHT;
    ::SetTextAlign(dc, TA_BASELINE | across | TA_NOUPDATECP);
    ::TextOutW(dc, px(s.at.left), px(s.at.top), text.c_str(), static_cast<int>(text.size()));
}

void drawShape(HDC dc, const ChartShape& s, ChartFonts& fonts) {
    if (s.kind == ChartShapeKind::Text) return drawText(dc, s, fonts);
    HPEN pen = penOf(s);
    HBRUSH brush = brushOf(s);
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    HGDIOBJ oldBrush = ::SelectObject(dc, brush);
    const int left = px(s.at.left), top = px(s.at.top);
    // Without a pen GDI leaves the right and bottom edges out of a filled shape.
    const int grow = s.stroke ? 0 : 1;
    // With edges 10 and 20 and no stroke, right becomes 21 and the fill covers columns 10 to 19,
    // the same ten that a shape with a one-pixel pen covers.
    const int right = px(s.at.right) + grow, bottom = px(s.at.bottom) + grow;
    switch (s.kind) {
        case ChartShapeKind::Line:
            ::MoveToEx(dc, left, top, nullptr);
            ::LineTo(dc, px(s.at.right), px(s.at.bottom));
            break;
        case ChartShapeKind::Rect:
            ::Rectangle(dc, left, top, right, bottom);
            break;
        case ChartShapeKind::Circle:
            ::Ellipse(dc, left, top, right, bottom);
            break;
        case ChartShapeKind::Text:
            break;
    }
    ::SelectObject(dc, oldPen);
    ::SelectObject(dc, oldBrush);
    // GDI does not delete an object that is selected into a device context, so the old pen and
    // brush go back first. Stock objects are not deleted.
    if (s.stroke) ::DeleteObject(pen);
    if (s.fill) ::DeleteObject(brush);
}

}  // namespace

ChartFonts::~ChartFonts() {
    for (const auto& [key, font] : fonts_) ::DeleteObject(font);
}

// The face is not part of the key, so a font already made keeps the face chosen at that time. The
// negative height asks for the character height without internal leading, and the angle counts
// tenths of a degree, 900 being a quarter turn.
HFONT ChartFonts::font(int pixels, bool bold, bool vertical) {
    const auto key = std::make_tuple(pixels, bold, vertical);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    // A vertical text is read from the bottom up: its baseline turned a quarter to the left.
    const int angle = vertical ? 900 : 0;
    HFONT made =
        ::CreateFontW(-pixels, 0, angle, angle, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                      DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                      DEFAULT_PITCH | FF_DONTCARE, chosenFace(FontFace::PGothic));
    return fonts_.emplace(key, made).first->second;
}

void paintChart(HDC dc, const ChartPicture& picture, ChartFonts& fonts) {
    // Restoring this state also deselects the last cached font, so that ChartFonts can delete it
    // later.
    const int saved = ::SaveDC(dc);
    HBRUSH background = ::CreateSolidBrush(colourOf(kChartBackground));
    const RECT all{0, 0, picture.width, picture.height};
    ::FillRect(dc, &all, background);
    ::DeleteObject(background);
    ::SetBkMode(dc, TRANSPARENT);
    for (const ChartShape& s : picture.shapes) drawShape(dc, s, fonts);
    ::RestoreDC(dc, saved);
}

ChartPixels chartPixels(const ChartPicture& picture, ChartFonts& fonts) {
    ChartPixels out;
    if (picture.width <= 0 || picture.height <= 0) return out;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = -picture.height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Any of the three may have failed, so just what was made is released; out still has zero size
    // and no pixels.
    if (!dc || !bitmap || !bits) {
        if (bitmap) ::DeleteObject(bitmap);
        if (dc) ::DeleteDC(dc);
        return out;
    }
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    // GDI may batch its drawing, so the flush has to come before bits is read.
    paintChart(dc, picture, fonts);
    ::GdiFlush();
    const auto* from = static_cast<const std::uint32_t*>(bits);
    // The width is widened first, so the product is not computed in int. Rows of 32-bit pixels
    // need no padding, and the bitmap can be read as one run.
    const auto count = static_cast<std::size_t>(picture.width) * picture.height;
    out.width = picture.width;
    out.height = picture.height;
    out.pixels.resize(count);
    // GDI gives the top byte no defined meaning, so it is cleared: 0xFF336699 becomes 0x00336699.
    std::transform(from, from + count, out.pixels.begin(),
                   [](std::uint32_t p) { return p & 0x00FFFFFFu; });
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    return out;
}

namespace {

// The pixels (0x00RRGGBB) as a PNG file, in memory, by the imaging component's encoder.
std::vector<std::uint8_t> encodePng(const ChartPixels& image) {
    // COM must already be initialised on this thread, which chartPng sees to.
    ComPtr<IWICImagingFactory> factory;
    if (FAILED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_PPV_ARGS(&factory))))
        return {};
    ComPtr<IStream> stream;
    if (FAILED(::CreateStreamOnHGlobal(nullptr, TRUE, &stream))) return {};
    ComPtr<IWICBitmapEncoder> encoder;
    ComPtr<IWICBitmapFrameEncode> frame;
    ComPtr<IPropertyBag2> options;
    if (FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) ||
        FAILED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)) ||
        FAILED(encoder->CreateNewFrame(&frame, &options)) ||
        FAILED(frame->Initialize(options.Get())) ||
        FAILED(frame->SetSize(static_cast<UINT>(image.width), static_cast<UINT>(image.height))))
        return {};
    // Three bytes a pixel, blue first, every encoder's own format.
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    // SetPixelFormat may put another format in its argument when it cannot take the one asked for;
    // the rows built below would not fit that.
    if (FAILED(frame->SetPixelFormat(&format)) || format != GUID_WICPixelFormat24bppBGR) return {};
    const auto width = static_cast<std::size_t>(image.width);
    // Rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and a stride of 16.
    const std::size_t stride = (width * 3 + 3) / 4 * 4;
    std::vector<BYTE> rows(stride * static_cast<std::size_t>(image.height));
    for (std::size_t y = 0; y < static_cast<std::size_t>(image.height); ++y)
        for (std::size_t x = 0; x < width; ++x) {
            // The lowest byte is blue: 0x00336699 is stored as 0x99, 0x66, 0x33.
            const std::uint32_t p = image.pixels[y * width + x];
            BYTE* to = &rows[y * stride + x * 3];
            to[0] = static_cast<BYTE>(p);
            to[1] = static_cast<BYTE>(p >> 8);
            to[2] = static_cast<BYTE>(p >> 16);
        }
    // The frame has to be committed before the encoder, which then finishes the file in the
    // stream.
    if (FAILED(frame->WritePixels(static_cast<UINT>(image.height), static_cast<UINT>(stride),
                                  static_cast<UINT>(rows.size()), rows.data())) ||
        FAILED(frame->Commit()) || FAILED(encoder->Commit()))
        return {};
    STATSTG stat{};
    HGLOBAL memory = nullptr;
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) ||
        FAILED(::GetHGlobalFromStream(stream.Get(), &memory)))
        return {};
    // The length comes from the stream, as its memory block can be larger than what was written.
    const auto size = static_cast<std::size_t>(stat.cbSize.QuadPart);
    const auto* bytes = static_cast<const std::uint8_t*>(::GlobalLock(memory));
    if (!bytes) return {};
    // Copied because the stream owns the block and frees it on its release.
    std::vector<std::uint8_t> file(bytes, bytes + size);
    ::GlobalUnlock(memory);
    return file;
}

}  // namespace

std::vector<std::uint8_t> chartPng(const ChartPicture& picture, ChartFonts& fonts) {
    const ChartPixels image = chartPixels(picture, fonts);
    if (image.pixels.empty()) return {};
    // A thread already initialised in another mode makes this fail, yet COM works there; such a
    // failure must not be balanced by CoUninitialize, whereas S_OK and S_FALSE both must.
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // encodePng releases its COM pointers on returning, thus before CoUninitialize.
    std::vector<std::uint8_t> file = encodePng(image);
    if (SUCCEEDED(com)) ::CoUninitialize();
    return file;
}

}  // namespace varn::win32
