#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "editor/chart_picture.h"
#include "win32/chart_painter.h"

namespace varn::win32 {

// The child window a chart is painted in: its picture painted once into a bitmap of the view's
// size and copied to the screen, the band a drag goes over drawn above it, a tooltip beside the
// pointer. It tells what the mouse does, in the picture's pixels: the pointer moved (the button
// up), a click (pressed and let go in one place), a drag over a rectangle, the pointer gone.
class ChartView {
  public:
    ChartView(HWND parent, int id, HINSTANCE instance, HFONT tipFont);
    ~ChartView();
    ChartView(const ChartView&) = delete;
    ChartView& operator=(const ChartView&) = delete;

    HWND handle() const { return hwnd_; }
    void setPicture(ChartPicture picture);
    const ChartPicture& picture() const { return picture_; }
    ChartFonts& fonts() { return fonts_; }

    // The tooltip beside the pointer at a point of the view with the text (UTF-8); "" hides it.
    void showTip(const std::string& text, POINT at);
    HWND tipWindow() const { return tip_; }

    std::function<void(POINT)> onHover;
    std::function<void(POINT)> onClick;
    std::function<void(const RECT&)> onDrag;
    std::function<void()> onLeave;

  private:
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void paint(HDC dc);
    void endDrag();

    HWND hwnd_ = nullptr;
    HWND tip_ = nullptr;
    ChartPicture picture_;
    ChartFonts fonts_;
    std::wstring tipText_;
    HBITMAP canvas_ = nullptr;  // the picture painted, painted again when it changes
    bool canvasStale_ = true;
    std::optional<POINT> pressed_;
    std::optional<RECT> band_;  // the rectangle a drag goes over
    bool tracking_ = false;     // the view asked to be told when the pointer leaves it
};

}  // namespace varn::win32
