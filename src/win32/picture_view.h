#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/geometry.h"

namespace varn::win32 {

// Registers a window class of this program once: the arrow cursor on the dialogs' face colour.
void registerWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC proc);

// A Windows bitmap file, checked by the core's header check before GDI is given it.
class DibPicture {
  public:
    // False (and empty) when the file cannot be read as a picture.
    bool load(const std::string& path);
    void clear();
    bool empty() const { return file_.empty(); }
    PictureSize size() const { return size_; }
    // Stretched to fill the rectangle.
    void paint(HDC dc, const RECT& to) const;

  private:
    std::vector<std::uint8_t> file_;
    PictureSize size_;
};

// A child window that shows a picture stretched to its size and reports a left click (the
// button released where it went down).
class PictureView {
  public:
    PictureView(HWND parent, const RECT& place, int id, HINSTANCE instance);
    ~PictureView();
    PictureView(const PictureView&) = delete;
    PictureView& operator=(const PictureView&) = delete;

    HWND handle() const { return hwnd_; }
    DibPicture& picture() { return picture_; }
    void refresh() { ::InvalidateRect(hwnd_, nullptr, TRUE); }
    std::function<void()> onClick;

  private:
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    HWND hwnd_ = nullptr;
    DibPicture picture_;
    bool pressed_ = false;
};

}  // namespace varn::win32
