/*
 * Loads a bitmap file whole into memory and draws it stretched, on a given device context or
 * inside a child window that reports clicks. DibPicture keeps the bytes as they are in the file,
 * so that painting finds both headers and the pixels in one buffer. PictureView puts its own
 * address into the window's user data, and the window procedure reaches the picture, the press
 * state and the click callback through it. Until that address is set, and once the destructor has
 * cleared it, messages get the default treatment.
 */
#include "win32/picture_view.h"

#include <fstream>
#include <iterator>

#include "pictures/bmp_header.h"
#include "unitfile/path_text.h"

namespace varn::win32 {
namespace {

constexpr wchar_t kPictureClass[] = L"VarnPicture";
// The bitmap's info header starts right behind the file header, so paint takes its BITMAPINFO from
// this offset.
constexpr std::size_t kFileHeader = 14;

}  // namespace

void registerWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC proc) {
    WNDCLASSW wc{};
    // A name already registered keeps its first procedure, so callers may register before each
    // window they create.
    if (::GetClassInfoW(instance, name, &wc)) return;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = name;
    ::RegisterClassW(&wc);
}

bool DibPicture::load(const std::string& path) {
    clear();
    const auto checked = readBmpSize(pathFromText(path));
    if (!checked) return false;
    std::ifstream in(pathFromText(path), std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    // A file that did not open has failbit without eofbit and ends here.
    if (!in.good() && !in.eof()) return false;
    // The check read the header of the same file; one changed since is checked again.
    if (!parseBmpHeader(bytes, bytes.size())) return false;
    // Stored after both checks, so an early return leaves the picture empty.
    file_ = std::move(bytes);
    size_ = checked.value();
    return true;
}

void DibPicture::clear() {
    file_.clear();
    size_ = {};
}

void DibPicture::paint(HDC dc, const RECT& to) const {
    if (file_.empty()) return;
    const auto* info = reinterpret_cast<const BITMAPINFO*>(file_.data() + kFileHeader);
    const auto* fileHeader = reinterpret_cast<const BITMAPFILEHEADER*>(file_.data());
    ::SetStretchBltMode(dc, HALFTONE);
    ::StretchDIBits(dc, to.left, to.top, to.right - to.left, to.bottom - to.top, 0, 0, size_.width,
                    size_.height, file_.data() + fileHeader->bfOffBits, info, DIB_RGB_COLORS,
                    SRCCOPY);
}

PictureView::PictureView(HWND parent, const RECT& place, int id, HINSTANCE instance) {
    registerWindowClass(instance, kPictureClass, windowProc);
    hwnd_ = ::CreateWindowExW(0, kPictureClass, L"", WS_CHILD | WS_VISIBLE, place.left, place.top,
                              place.right - place.left, place.bottom - place.top, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

PictureView::~PictureView() {
    // A destroyed parent has taken the child window with it; one still alive must not reach this
    // object any more.
    if (::IsWindow(hwnd_)) ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
}

LRESULT CALLBACK PictureView::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<PictureView*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return ::DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = ::BeginPaint(hwnd, &ps);
            RECT client;
            ::GetClientRect(hwnd, &client);
            self->picture_.paint(dc, client);
            ::EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_LBUTTONDOWN:
            self->pressed_ = true;
            ::SetCapture(hwnd);
            return 0;
        case WM_LBUTTONUP: {
            if (!self->pressed_) return 0;
            self->pressed_ = false;
            ::ReleaseCapture();
            RECT client;
            ::GetClientRect(hwnd, &client);
            // With the mouse captured the pointer may be left of or above the window: a low word
            // of 0xFFFB has to be read as -5, not 65531.
            const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            if (::PtInRect(&client, at) && self->onClick) self->onClick();
            return 0;
        }
        // Another window took the mouse, so a later button release is no click.
        case WM_CAPTURECHANGED:
            self->pressed_ = false;
            return 0;
        default:
            return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace varn::win32
