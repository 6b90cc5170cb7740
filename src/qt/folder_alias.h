#pragma once

#include <QString>
#include <filesystem>
#include <map>
#include <optional>

namespace varn {

// Qt names files by text, so a folder whose name is not UTF-8 (a game folder named in Shift-JIS,
// unpacked from a Japanese system's archive) cannot be opened in its file dialog, and an entry
// whose name is not UTF-8 is not listed there. For such a folder the alias is a private folder
// (in the system's temporary folder, removed with the alias) holding one symbolic link to each
// entry of the real folder, under its name as text: decoded as Shift-JIS where that reads, else
// with Qt's replacement characters. A dialog started in the alias lists everything, readably,
// and whatever is chosen there maps back to the real path's bytes. A folder whose path and
// entries are all UTF-8 needs no alias and is handed to Qt as it is.
class FolderAlias {
  public:
    explicit FolderAlias(const std::filesystem::path& folder);
    ~FolderAlias();
    FolderAlias(const FolderAlias&) = delete;
    FolderAlias& operator=(const FolderAlias&) = delete;

    // The folder as the dialog opens it.
    QString shown() const { return shown_; }
    // The name an entry of the real folder has in the alias.
    QString shownName(const std::filesystem::path& entry) const;
    // The real path of a path the dialog gave back, as bytes.
    std::filesystem::path real(const QString& chosen) const;

  private:
    std::filesystem::path folder_;
    std::filesystem::path aliasRoot_;  // the private folder, empty without an alias
    QString shown_;                    // the alias folder, or the real one as text
    std::map<QString, std::filesystem::path> entries_;  // shown name → real entry name
};

// The path's bytes as text for Qt: UTF-8 as it is, Shift-JIS decoded where that reads, else with
// replacement characters.
QString pathText(const std::filesystem::path& p);

}  // namespace varn
