// The window's commands ask only for the services they use: each runs here with a small double
// of just those.
#include <gtest/gtest.h>

#include "editor/commands.h"
#include "support/form_fixture.h"

namespace varn::test {
namespace {

// Holds the text in memory. It stays empty until something is set, so a filled value proves that a
// copy reached the clipboard, and the string is owned here, apart from the caller's view.
struct OneClipboard : Clipboard {
    std::optional<std::string> text;
    std::optional<std::string> clipboardText() override { return text; }
    void setClipboardText(std::string_view t) override { text = std::string(t); }
};

// Counts each call before answering, so a count of zero at the end shows that no question, notice,
// error or input box came up.
struct NoQuestions : Questions {
    int asked = 0;
    Answer askYesNo(std::string_view) override { return ++asked, Answer::No; }
    Answer askYesNoCancel(std::string_view) override { return ++asked, Answer::No; }
    void notice(std::string_view) override { ++asked; }
    void error(std::string_view) override { ++asked; }
    std::string inputBox(std::string_view, std::string_view, std::string_view d,
                         std::size_t) override {
        return ++asked, std::string(d);
    }
};

TEST(Commands, AUnitCopiedByOneEditorIsPastedByAnotherThroughTheClipboardAlone) {
    OneClipboard clipboard;
    NoQuestions questions;
    FormFixture from, to;
    // Byte 0 begins the unit's name and byte 367 holds its hit points, so both a text and a number
    // have to survive the trip.
    from.record(3)[0] = 'T';
    from.record(3)[367] = 42;
    for (FormFixture* f : {&from, &to}) {
        f->form.fillUnitList();
        f->form.sendEditEvent(EditEvent::Reset);
    }
    from.form.list("Uno").setIndex(3);
    from.form.showUnit(3);
    copyUnit(from.form, clipboard, questions);
    ASSERT_TRUE(clipboard.text);
    EXPECT_EQ(clipboard.text->rfind("KW_VARN_DAT", 0), 0u);

    // Another index than the source's 3, so the paste must follow the list's choice here and not a
    // number carried in the text.
    to.form.list("Uno").setIndex(7);
    pasteUnit(to.form, clipboard, questions);
    EXPECT_EQ(to.document.record(7)[0], 'T');
    EXPECT_EQ(to.document.record(7)[367], 42);
    EXPECT_EQ(to.form.window().caption, std::string(kAppTitle) + " *");
    EXPECT_EQ(questions.asked, 0);

    // A confirm and a movement step need no service at all.
    to.form.edit("Umove1").setText("5");
    stepMovement(to.form, +1);
    confirmUnit(to.form);
    // The typed 5 plus one step gives 6, and the confirm stores it in byte 440.
    EXPECT_EQ(to.document.record(7)[440], 6);
}

}  // namespace
}  // namespace varn::test
