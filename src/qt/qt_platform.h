#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <string>
#include <string_view>

#include "pictures/bmp_header.h"  // kMaxPictureSide, shared with the core's header check
#include "platform/platform.h"

class QApplication;

namespace varn {

// The Platform on Qt: message boxes, file dialogs, the input box, the clipboard, pictures, the
// mouse and the two secondary windows. Dialogs open over the dialog parent when one is set.
class QtPlatform : public Platform {
  public:
    void setDialogParent(QWidget* parent) { parent_ = parent; }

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
    QWidget* dialogParent() const;
    std::optional<std::string> fileDialog(const FileDialogOptions& options, bool save);

    QPointer<QWidget> parent_;
};

// "description|pattern|description|pattern" as Qt's name filters "description (pattern)"; a
// description that already ends in its own pattern in parentheses is kept as it is.
QStringList qtNameFilters(std::string_view filter);

// Loads Qt's own Japanese texts (Yes, No, Cancel, OK, the file dialog) into the application.
void installJapaneseTranslations(QApplication& app);

}  // namespace varn
