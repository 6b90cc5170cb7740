// The battle picture catalogue, its preview, the step buttons, the enlarged view and the About
// window's placement.
#include <string>

#include "editor/main_form.h"
#include "unitfile/file_access.h"
#include "pictures/bmp_header.h"
#include "pictures/picture_catalogue.h"
#include "pictures/picture_geometry.h"
#include "unitfile/path_text.h"

namespace varn {
namespace {

constexpr const char* kMissingPicture =
    "選択された戦闘表示は、現在存在しません。別の物を選択してください。\n\n"
    "また、新規ユニット作成の場合は、必ず同種のユニットのデータをコピーしてから作成してください。\n"
    "\n"
    "※例えば、新しい主力戦車を作る場合はレオパルド２等のデータをまずコピー後、張り付けてから項目の変更を行ってください。";

std::string unreadablePicture(const std::filesystem::path& path, const std::string& reason) {
    return "戦闘表示の画像ファイル「" + textOfPath(path.filename()) +
           "」を読み込めませんでした。\n" + reason;
}

// The picture's own size when its header is sound and the platform can decode it; the header is
// checked first so that nothing decodes a file that claims an absurd size.
Result<PictureSize> pictureSize(Platform& platform, const std::filesystem::path& path) {
    auto header = readBmpSize(path);
    if (!header) return header;
    const auto decoded = platform.loadPicture(textOfPath(path));
    if (!decoded || decoded->width <= 0 || decoded->height <= 0)
        return Error{ErrorCode::InvalidContent, "画像を展開できませんでした。"};
    return *decoded;
}

}  // namespace

void TVarn_Main::buildPictureCatalogue() {
    // Beside the file itself, also when it was named through a link elsewhere.
    pictureDir = resolveLinks(document.unitFilePath).parent_path() / "UNIT";
    list("Ustyle").setItems(pictureCatalogue(folderEntryNames(pictureDir)));
}

void TVarn_Main::refreshPicturePreview() {
    ImageBox& preview = imageBox("Unit_Image");
    auto hide = [&](const std::string& message) {
        if (!suppressNewUnitWarning) platform_.notice(message);
        preview.setVisible(false);
        if (!preview.picturePath().empty()) preview.setPicture(std::string());
    };

    const std::string name = "UNIT" + std::string(list("Ustyle").text()) + ".BMP";
    const auto path = findEntryIgnoringCase(pictureDir, name);
    if (!path) return hide(kMissingPicture);
    const auto size = pictureSize(platform_, *path);
    if (!size) return hide(unreadablePicture(*path, size.error().message));

    preview.setVisible(true);
    preview.setHeight(previewHeight(size.value()));
    preview.setPicture(textOfPath(*path));
}

void TVarn_Main::UstyleChange() {
    refreshPicturePreview();
    sendEditEvent(EditEvent::Changed);
}

void TVarn_Main::GrpUpMouseDown() {
    sendEditEvent(EditEvent::Changed);
    ComboList& style = list("Ustyle");
    if (style.index() > 0) {
        style.setIndex(style.index() - 1);
        refreshPicturePreview();
    }
}

void TVarn_Main::GrpDownMouseDown() {
    sendEditEvent(EditEvent::Changed);
    ComboList& style = list("Ustyle");
    if (style.index() == style.count() - 1) return;
    style.setIndex(style.index() + 1);
    refreshPicturePreview();
}

void TVarn_Main::Unit_ImageClick() {
    const ImageBox& preview = imageBox("Unit_Image");
    if (!preview.visible() || preview.picturePath().empty()) return;
    const std::filesystem::path path = pathFromText(preview.picturePath());
    // The file may have changed since the preview loaded it; measure it again.
    const auto size = pictureSize(platform_, path);
    if (!size) {
        platform_.notice(unreadablePicture(path, size.error().message));
        return;
    }
    platform_.showEnlargedPicture(preview.picturePath(),
                                  enlargedViewGeometry(platform_.mousePosition(), size.value()));
}

void TVarn_Main::N3Click() {
    const WindowState& w = window();
    platform_.showAbout(aboutTopLeft(Rect{w.left, w.top, w.width, w.height}));
}

}  // namespace varn
