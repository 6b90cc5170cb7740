#pragma once

#include "platform/platform.h"

namespace varn::test {

// A platform nobody sits at: every question is answered No, every dialog is cancelled, nothing
// shown is kept, no picture can be read and the clipboard holds no text.
class SilentPlatform : public Platform {
  public:
    Answer askYesNo(std::string_view) override { return Answer::No; }
    Answer askYesNoCancel(std::string_view) override { return Answer::No; }
    void notice(std::string_view) override {}
    void error(std::string_view) override {}
    std::optional<std::string> openFileDialog(const FileDialogOptions&) override { return {}; }
    std::optional<std::string> saveFileDialog(const FileDialogOptions&) override { return {}; }
    std::string inputBox(std::string_view, std::string_view, std::string_view defaultText,
                         std::size_t) override {
        return std::string(defaultText);
    }
    std::optional<std::string> clipboardText() override { return {}; }
    void setClipboardText(std::string_view) override {}
    std::optional<PictureSize> loadPicture(const std::string&) override { return {}; }
    Point mousePosition() override { return {}; }
    void showEnlargedPicture(const std::string&, const Rect&) override {}
    void showAbout(const Point&) override {}
};

}  // namespace varn::test
