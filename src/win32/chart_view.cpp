/*
 * Shows a chart picture in a child window and reports hovering, leaving, clicks and drags through
 * callbacks. setPicture marks the canvas stale; the next paint renders the shapes into that
 * bitmap, and later paints copy it until the picture or the window's size changes. A left press is
 * kept in pressed_ until the release, which tells a click from a drag by distance, while band_ is
 * the frame drawn over the copied picture. The tip's text is supplied through showTip, and the
 * view itself hides the tip on a drag, a click or the mouse leaving.
 */
#include "win32/chart_view.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdlib>

#include "win32/wide_text.h"

namespace varn::win32 {
namespace {

constexpr wchar_t kChartViewClass[] = L"VarnChartView";
// A press and release closer than this is a click, not a drag.
constexpr int kDragDistance = 4;

// Adds the horizontal and vertical distances: 2 right and 2 down make 4, a drag, while 3 right
// alone is still a click.
bool apart(POINT a, POINT b) {
    return std::abs(a.x - b.x) + std::abs(a.y - b.y) >= kDragDistance;
}

// Puts the corners in order, so a drag up or to the left gives a proper rectangle too.
RECT spanned(POINT a, POINT b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

}  // namespace

ChartView::ChartView(HWND parent, int id, HINSTANCE instance, HFONT tipFont) {
    WNDCLASSEXW cls{};
    cls.cbSize = sizeof(cls);
    cls.style = CS_HREDRAW | CS_VREDRAW;
    cls.lpfnWndProc = windowProc;
    cls.hInstance = instance;
    cls.hCursor = ::LoadCursorW(nullptr, IDC_CROSS);
    cls.lpszClassName = kChartViewClass;
    ::RegisterClassExW(&cls);  // once; a second registration fails and changes nothing
    hwnd_ = ::CreateWindowExW(0, kChartViewClass, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 10,
                              10, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              instance, this);
    tip_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                             WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, 0, 0, 0, 0, hwnd_, nullptr,
                             instance, nullptr);
    ::SendMessageW(tip_, WM_SETFONT, reinterpret_cast<WPARAM>(tipFont), FALSE);
    ::SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, 480);  // a unit's lines, one under another
    // A tracking tip appears and moves on command, not by the mouse resting. showTip must name the
    // tool by the same hwnd and uId for its messages to find it.
    TOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_TRACK | TTF_ABSOLUTE | TTF_IDISHWND;
    tool.hwnd = hwnd_;
    tool.uId = reinterpret_cast<UINT_PTR>(hwnd_);
    tool.lpszText = const_cast<wchar_t*>(L"");
    ::SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

ChartView::~ChartView() {
    // The tip goes first, since destroying hwnd_, its owner, would destroy it as well.
    if (::IsWindow(tip_)) ::DestroyWindow(tip_);
    if (::IsWindow(hwnd_)) {
        ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        ::DestroyWindow(hwnd_);
    }
    if (canvas_) ::DeleteObject(canvas_);
}

void ChartView::setPicture(ChartPicture picture) {
    picture_ = std::move(picture);
    canvasStale_ = true;
    ::InvalidateRect(hwnd_, nullptr, FALSE);
}

void ChartView::showTip(const std::string& text, POINT at) {
    TOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = hwnd_;
    tool.uId = reinterpret_cast<UINT_PTR>(hwnd_);
    // Hiding leaves tipText_ alone: the tool still has that text, and showing it again needs no
    // update.
    if (text.empty()) {
        ::SendMessageW(tip_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
        return;
    }
    // Sent just when the text differs, so moving the mouse within one text merely moves the tip.
    if (std::wstring wide = wideFromUtf8(text); wide != tipText_) {
        tipText_ = std::move(wide);
        tool.lpszText = tipText_.data();
        ::SendMessageW(tip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    POINT screen = at;
    ::ClientToScreen(hwnd_, &screen);
    ::SendMessageW(tip_, TTM_TRACKPOSITION, 0, MAKELPARAM(screen.x + 16, screen.y + 16));
    ::SendMessageW(tip_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

void ChartView::paint(HDC dc) {
    RECT r;
    ::GetClientRect(hwnd_, &r);
    HDC memory = ::CreateCompatibleDC(dc);
    BITMAP size{};
    if (canvas_) ::GetObjectW(canvas_, sizeof(size), &size);
    if (!canvas_ || size.bmWidth != r.right || size.bmHeight != r.bottom) {
        if (canvas_) ::DeleteObject(canvas_);
        // Made from dc, because a fresh memory device context holds a one-colour bitmap and would
        // yield another of that kind. A side of zero is raised to 1.
        canvas_ =
            ::CreateCompatibleBitmap(dc, std::max<LONG>(r.right, 1), std::max<LONG>(r.bottom, 1));
        canvasStale_ = true;
    }
    HGDIOBJ was = ::SelectObject(memory, canvas_);
    if (canvasStale_) {
        // Beyond a picture of another size (made before the last resize) lies the background.
        const RECT all{0, 0, r.right, r.bottom};
        ::FillRect(memory, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        paintChart(memory, picture_, fonts_);
        canvasStale_ = false;
    }
    ::BitBlt(dc, 0, 0, r.right, r.bottom, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, was);
    ::DeleteDC(memory);
    // Drawn on dc and not on the canvas, so a moving band needs no new rendering. DrawFocusRect
    // inverts pixels, and the copy above has already wiped the former band.
    if (band_) ::DrawFocusRect(dc, &*band_);
}

// Also serves when the capture is lost, so it calls no callback; the release handler copies the
// starting point before calling it.
void ChartView::endDrag() {
    pressed_.reset();
    band_.reset();
    ::InvalidateRect(hwnd_, nullptr, FALSE);
}

LRESULT CALLBACK ChartView::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self =
            static_cast<ChartView*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        // Set here because messages reach handle before CreateWindowExW returns, and handle uses
        // hwnd_.
        self->hwnd_ = hwnd;
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<ChartView*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return ::DefWindowProcW(hwnd, message, wParam, lParam);
    return self->handle(message, wParam, lParam);
}

LRESULT ChartView::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    // The coordinates are signed: with the mouse captured, a drag past the left or top edge gives
    // negative ones. They mean something for the button and move messages alone.
    const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = ::BeginPaint(hwnd_, &ps);
            paint(dc);
            ::EndPaint(hwnd_, &ps);
            return 0;
        }
        // Paints into the caller's device context by the same path as WM_PAINT.
        case WM_PRINTCLIENT:
            paint(reinterpret_cast<HDC>(wParam));
            return 0;
        case WM_ERASEBKGND:
            return 1;  // the picture covers it all
        case WM_LBUTTONDOWN:
            ::SetFocus(hwnd_);
            ::SetCapture(hwnd_);
            // The capture taken above brings the moves and the release here even outside the
            // window.
            pressed_ = at;
            return 0;
        case WM_MOUSEMOVE:
            // Windows reports leaving once per request, so tracking_ is cleared on WM_MOUSELEAVE
            // and the next move asks again.
            if (!tracking_) {
                TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, hwnd_, 0};
                tracking_ = ::TrackMouseEvent(&track) != FALSE;
            }
            if (pressed_ && apart(at, *pressed_)) {
                showTip({}, at);
                RECT band = spanned(at, *pressed_);
                // A rectangle's right and bottom are exclusive, so dragging from 10 to 20 needs 21
                // to include the pixel under the pointer. onDrag gets the rectangle without this
                // addition.
                ++band.right;
                ++band.bottom;
                band_ = band;
                ::InvalidateRect(hwnd_, nullptr, FALSE);
            } else if (!pressed_ && onHover) {
                onHover(at);
            }
            return 0;
        case WM_MOUSELEAVE:
            tracking_ = false;
            showTip({}, at);
            if (onLeave) onLeave();
            return 0;
        case WM_LBUTTONUP: {
            // A release without a press, or after the capture was lost, reports nothing.
            if (!pressed_) return 0;
            const POINT from = *pressed_;
            // pressed_ is emptied before ReleaseCapture, whose WM_CAPTURECHANGED then finds no
            // drag to end.
            endDrag();
            ::ReleaseCapture();
            // The release point decides: a drag brought back to within 4 pixels of its start
            // counts as a click.
            if (!apart(at, from)) {
                showTip({}, at);
                if (onClick) onClick(at);
            } else if (onDrag) {
                onDrag(spanned(at, from));
            }
            return 0;
        }
        case WM_CAPTURECHANGED:
            // Another window taking the capture cancels the drag without a callback, as its
            // release may not arrive here.
            if (pressed_ && reinterpret_cast<HWND>(lParam) != hwnd_) endDrag();
            return 0;
        default:
            return ::DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}

}  // namespace varn::win32
