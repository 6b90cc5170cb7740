#pragma once

#include <optional>
#include <string>

namespace varn {

struct FileDialogOptions {
    std::string name;         // the dialog's control name: OpenDialog1, OpenDialog2, SaveDialog1
    std::string filter;       // "description|pattern|description|pattern"
    std::string defaultExt;   // without the dot
    std::string initialPath;  // the file system's bytes; empty for none
};

// The open and save dialogs: the chosen file's full path (the file system's own bytes, which
// need not be UTF-8), or nothing when cancelled.
class FileDialogs {
  public:
    virtual ~FileDialogs() = default;
    virtual std::optional<std::string> openFileDialog(const FileDialogOptions& options) = 0;
    virtual std::optional<std::string> saveFileDialog(const FileDialogOptions& options) = 0;
};

}  // namespace varn
