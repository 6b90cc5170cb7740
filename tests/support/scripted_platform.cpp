/*
 * Stands in for the user: each prompt is recorded, then answered from the front of the queue for
 * its kind. Questions, file dialogs, input boxes and choice lists have separate queues, so order
 * matters only within one. An empty queue adds a test failure but still returns a harmless answer,
 * so the test runs on to its end.
 */
#include "support/scripted_platform.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "unitfile/path_text.h"

namespace varn::test {

Answer ScriptedPlatform::askYesNo(std::string_view question) {
    // Only looks at the front answer; nextAnswer still takes it off and returns it, so the Cancel
    // reaches the caller as well.
    if (!answers.empty() && answers.front() == Answer::Cancel)
        ADD_FAILURE() << "キャンセル scripted for a question without it: " << question;
    return nextAnswer(question, false);
}

Answer ScriptedPlatform::askYesNoCancel(std::string_view question) {
    return nextAnswer(question, true);
}

Answer ScriptedPlatform::nextAnswer(std::string_view question, bool cancellable) {
    // Recorded before the queue is checked, so an unscripted question shows up in the record too.
    shown.push_back({Shown::Question, std::string(question), cancellable});
    if (answers.empty()) {
        ADD_FAILURE() << "unscripted question: " << question;
        return cancellable ? Answer::Cancel : Answer::No;
    }
    Answer a = answers.front();
    answers.pop_front();
    return a;
}

void ScriptedPlatform::notice(std::string_view text) {
    shown.push_back({Shown::Notice, std::string(text)});
}
void ScriptedPlatform::error(std::string_view text) {
    shown.push_back({Shown::Error, std::string(text)});
}

std::optional<std::string> ScriptedPlatform::openFileDialog(const FileDialogOptions& options) {
    dialogs.push_back(options);
    // A queued nullopt cancels the dialog without a failure; only an empty queue counts as
    // unscripted.
    if (dialogAnswers.empty()) {
        ADD_FAILURE() << "unscripted dialog: " << options.name;
        return std::nullopt;
    }
    auto a = dialogAnswers.front();
    dialogAnswers.pop_front();
    return a;
}

std::optional<std::string> ScriptedPlatform::saveFileDialog(const FileDialogOptions& options) {
    // Open and save dialogs share one record and one queue, so their answers are queued in the
    // order the dialogs appear.
    return openFileDialog(options);
}

std::string ScriptedPlatform::inputBox(std::string_view caption, std::string_view prompt,
                                       std::string_view defaultText, std::size_t) {
    // Kept as a Question with the text "caption|prompt", so an input box also adds a false entry
    // to cancellable().
    shown.push_back({Shown::Question, std::string(caption) + "|" + std::string(prompt)});
    if (inputAnswers.empty()) {
        ADD_FAILURE() << "unscripted input box: " << caption;
        return std::string(defaultText);
    }
    std::string a = inputAnswers.front();
    inputAnswers.pop_front();
    return a;
}

std::optional<std::vector<bool>> ScriptedPlatform::chooseGroups(const ChoiceList& list) {
    choiceLists.push_back(list);
    if (choiceAnswers.empty()) {
        ADD_FAILURE() << "unscripted list of changes: " << list.title;
        return std::nullopt;
    }
    // Taken off the queue before it is called, so the answer function may itself change
    // choiceAnswers.
    auto answer = std::move(choiceAnswers.front());
    choiceAnswers.pop_front();
    return answer(list);
}

ScriptedPlatform::ChoiceAnswer ScriptedPlatform::keepAsOffered() {
    return [](const ChoiceList& list) {
        std::vector<bool> kept;
        for (const ChoiceList::Group& g : list.groups) kept.push_back(g.chosen);
        return std::optional(kept);
    };
}

ScriptedPlatform::ChoiceAnswer ScriptedPlatform::keepAll() {
    return [](const ChoiceList& list) {
        // Parentheses make one true per group: three groups give {true, true, true}.
        return std::optional(std::vector<bool>(list.groups.size(), true));
    };
}

ScriptedPlatform::ChoiceAnswer ScriptedPlatform::cancel() {
    // An empty optional means Cancel, unlike a vector of all false, which is OK with no group
    // kept.
    return [](const ChoiceList&) { return std::optional<std::vector<bool>>(); };
}

std::optional<PictureSize> ScriptedPlatform::loadPicture(const std::string& path) {
    // The file named, however the name is written (in another case where names ignore it).
    std::error_code ec;
    // Equal text matches first, so a listed picture need not exist on disk. With ec, a path that
    // cannot be compared counts as no match instead of throwing.
    for (const auto& [p, size] : pictures)
        if (p == path || std::filesystem::equivalent(pathFromText(p), pathFromText(path), ec))
            return size;
    return std::nullopt;
}

std::vector<std::string> ScriptedPlatform::texts(Shown::Kind kind) const {
    std::vector<std::string> out;
    for (const Shown& s : shown)
        if (s.kind == kind) out.push_back(s.text);
    return out;
}

// A yes/no question followed by one with Cancel gives {false, true}.
std::vector<bool> ScriptedPlatform::cancellable() const {
    std::vector<bool> out;
    for (const Shown& s : shown)
        if (s.kind == Shown::Question) out.push_back(s.cancellable);
    return out;
}

}  // namespace varn::test
