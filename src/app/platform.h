#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace varn {

enum class Answer { Yes, No, Closed };

struct FileDialogOptions {
    std::string name;         // the dialog's control name: OpenDialog1, OpenDialog2, SaveDialog1
    std::string filter;       // "description|pattern|description|pattern"
    std::string defaultExt;   // without the dot
    std::string initialPath;  // empty for none
};

struct Point {
    int x = 0;
    int y = 0;
};

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct PictureSize {
    int width = 0;
    int height = 0;
};

// Everything the editor asks of the outside world: people, dialogs, the clipboard, pictures and
// the mouse. All texts are UTF-8. Each call blocks until the person has answered.
class Platform {
  public:
    virtual ~Platform() = default;

    virtual Answer askYesNo(std::string_view question) = 0;  // question icon, Yes and No
    virtual void notice(std::string_view text) = 0;          // confirmation icon, OK only
    virtual void error(std::string_view text) = 0;           // error icon, OK only

    // The chosen file's full path, or nothing when cancelled.
    virtual std::optional<std::string> openFileDialog(const FileDialogOptions& options) = 0;
    virtual std::optional<std::string> saveFileDialog(const FileDialogOptions& options) = 0;

    // The edited text on OK, the default text unchanged on Cancel. Typing stops at maxBytes
    // bytes of Shift-JIS.
    virtual std::string inputBox(std::string_view caption, std::string_view prompt,
                                 std::string_view defaultText, std::size_t maxBytes) = 0;

    virtual std::optional<std::string> clipboardText() = 0;  // nothing when it holds no text
    virtual void setClipboardText(std::string_view text) = 0;

    // Loads a picture file to learn its own size; nothing when it cannot be read as a picture.
    virtual std::optional<PictureSize> loadPicture(const std::string& path) = 0;

    virtual Point mousePosition() = 0;  // screen coordinates

    // Modal secondary windows; each returns when the window has closed.
    virtual void showEnlargedPicture(const std::string& path, const Rect& geometry) = 0;
    virtual void showAbout(const Point& topLeft) = 0;
};

}  // namespace varn
