/*
 * Implements the platform interface with fixed replies and empty bodies, so that a call returns at
 * once without a window, a file or the clipboard, and no call affects a later one.
 */
#pragma once

#include "app/platform.h"

namespace varn::bench {

// Answers No and cancels everything: the benchmarks never ask anything.
class SilentPlatform : public Platform {
  public:
    Answer askYesNo(std::string_view) override { return Answer::No; }
    void notice(std::string_view) override {}
    void error(std::string_view) override {}
    std::optional<std::string> openFileDialog(const FileDialogSpec&) override { return {}; }
    std::optional<std::string> saveFileDialog(const FileDialogSpec&) override { return {}; }
    // Unlike the file dialogs, this accepts: the third argument comes back unchanged, "12" for
    // "12", as a string owning its characters.
    std::string inputBox(std::string_view, std::string_view, std::string_view d) override {
        return std::string(d);
    }
    // Stays empty even after setClipboardText, which drops its text.
    std::optional<std::string> clipboardText() override { return {}; }
    void setClipboardText(std::string_view) override {}
    std::optional<PictureSize> loadPicture(const std::string&) override { return {}; }
    Point mousePosition() override { return {}; }
    void showEnlargedPicture(const std::string&, const Rect&) override {}
    void showAbout(const Point&) override {}
};

}  // namespace varn::bench
