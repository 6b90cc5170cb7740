#pragma once

#include <windows.h>

#include "platform/platform.h"

namespace varn::win32 {

// The Platform on Win32: message boxes, the common file dialogs, the input box, the clipboard,
// pictures through the core's BMP check and GDI, the pointer and the two secondary windows.
// Dialogs are owned by the owner window once it is shown.
class Win32Platform : public Platform {
  public:
    explicit Win32Platform(HINSTANCE instance) : instance_(instance) {}
    void setOwner(HWND owner) { owner_ = owner; }

    Answer askYesNo(std::string_view question) override;
    Answer askYesNoCancel(std::string_view question) override;
    void notice(std::string_view text) override;
    void error(std::string_view text) override;
    std::optional<std::string> openFileDialog(const FileDialogOptions& options) override;
    std::optional<std::string> saveFileDialog(const FileDialogOptions& options) override;
    std::string inputBox(std::string_view caption, std::string_view prompt,
                         std::string_view defaultText, std::size_t maxBytes) override;
    std::optional<std::string> clipboardText() override;
    void setClipboardText(std::string_view text) override;
    std::optional<PictureSize> loadPicture(const std::string& path) override;
    Point mousePosition() override;
    void showEnlargedPicture(const std::string& path, const Rect& geometry) override;
    void showAbout(const Point& topLeft) override;
    std::optional<std::vector<bool>> chooseGroups(const ChoiceList& list) override;

  private:
    HWND owner() const;
    std::optional<std::string> fileDialog(const FileDialogOptions& options, bool save);

    HINSTANCE instance_;
    HWND owner_ = nullptr;
};

// "description|pattern|description|pattern" as the common dialogs' filter: pairs of texts, each
// ended by a zero, the whole ended by one more.
std::wstring dialogFilter(std::string_view filter);

}  // namespace varn::win32
