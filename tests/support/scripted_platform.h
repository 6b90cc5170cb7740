#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace varn::test {

// A Platform for tests: answers come from queues the test fills, everything shown is recorded,
// and a question or dialog nobody scripted fails the test (and is answered No / cancelled).
class ScriptedPlatform : public Platform {
  public:
    struct Shown {
        enum Kind { Question, Notice, Error } kind;
        std::string text;
        bool cancellable = false;  // a question that offered キャンセル
    };

    std::deque<Answer> answers;
    std::deque<std::optional<std::string>> dialogAnswers;  // open and save dialogs alike
    std::deque<std::string> inputAnswers;
    // How each list of changes is answered: the groups kept, or nothing for Cancel.
    using ChoiceAnswer = std::function<std::optional<std::vector<bool>>(const ChoiceList&)>;
    std::deque<ChoiceAnswer> choiceAnswers;
    std::vector<ChoiceList> choiceLists;  // every list shown
    static ChoiceAnswer keepAsOffered();  // OK on the list as it opens
    static ChoiceAnswer keepAll();        // every group chosen, then OK
    static ChoiceAnswer cancel();
    std::optional<std::string> clipboard;
    std::vector<Shown> shown;
    std::vector<FileDialogOptions> dialogs;
    Point mouse{500, 400};
    std::vector<std::pair<std::string, Rect>> enlarged;
    std::vector<Point> abouts;
    // Picture sizes by path; a path not listed cannot be read as a picture.
    std::vector<std::pair<std::string, PictureSize>> pictures;

    Answer askYesNo(std::string_view question) override;
    Answer askYesNoCancel(std::string_view question) override;
    void notice(std::string_view text) override;
    void error(std::string_view text) override;
    std::optional<std::string> openFileDialog(const FileDialogOptions& options) override;
    std::optional<std::string> saveFileDialog(const FileDialogOptions& options) override;
    std::string inputBox(std::string_view caption, std::string_view prompt,
                         std::string_view defaultText, std::size_t maxBytes) override;
    std::optional<std::string> clipboardText() override { return clipboard; }
    void setClipboardText(std::string_view text) override { clipboard = std::string(text); }
    std::optional<PictureSize> loadPicture(const std::string& path) override;
    Point mousePosition() override { return mouse; }
    void showEnlargedPicture(const std::string& path, const Rect& geometry) override {
        enlarged.emplace_back(path, geometry);
    }
    void showAbout(const Point& topLeft) override { abouts.push_back(topLeft); }
    std::optional<std::vector<bool>> chooseGroups(const ChoiceList& list) override;

    // Texts shown of one kind, in order.
    std::vector<std::string> texts(Shown::Kind kind) const;
    std::vector<std::string> questions() const { return texts(Shown::Question); }
    // Whether each question asked offered キャンセル, in order.
    std::vector<bool> cancellable() const;

  private:
    Answer nextAnswer(std::string_view question, bool cancellable);
};

}  // namespace varn::test
