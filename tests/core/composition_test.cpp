// Text an input method is still composing belongs to the box it is composed in: every command
// has the view commit it there before the command runs.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editor/commands.h"
#include "editor/table_actions.h"
#include "support/form_fixture.h"
#include "unitfile/sjis_codec.h"

namespace varn::test {
namespace {

std::string sj(const char* utf8) {
    return *encodeSjis(utf8);
}

// A window on unit 1 whose name box holds a composition the view has not committed yet: the
// view's commit puts it into the box and counts it as typing, as a commit from the input method
// does.
struct Composing : FormFixture {
    Composing() {
        form.fillUnitList();
        form.list("Uno").setIndex(0);
        form.showUnit(0);
        form.sendEditEvent(EditEvent::Reset);
        form.onFinishComposition = [this] {
            if (composed.empty()) return;
            form.edit("Uname").setText(form.edit("Uname").text() + composed);
            form.FormKeyDown();
            composed.clear();
        };
    }
    std::string composed = sj("ひこうき");
};

struct CommandCase {
    const char* name;
    std::function<void(Composing&)> run;
    std::function<void(Composing&)> check;
};

TEST(Composition, EveryCommandFindsTheComposedTextInItsOwnBox) {
    const CommandCase cases[] = {
        {"confirm from the menu bar", [](Composing& c) { c.form.menu("N4").onClick(); },
         [](Composing& c) {
             EXPECT_EQ(std::string(reinterpret_cast<const char*>(c.document.record(0).data())),
                       sj("ひこうき"));
         }},
        {"the next unit, answered yes",
         [](Composing& c) {
             c.platform.answers.push_back(Answer::Yes);
             c.form.button("Unit_Fwd").onClick();
         },
         [](Composing& c) {
             EXPECT_EQ(c.platform.questions().size(), 1u);
             EXPECT_EQ(std::string(reinterpret_cast<const char*>(c.document.record(0).data())),
                       sj("ひこうき"));
             EXPECT_EQ(c.document.record(1)[0], 0);
             EXPECT_EQ(c.form.currentUnit, 1);
         }},
        {"a unit chosen in the list, answered no",
         [](Composing& c) {
             c.platform.answers.push_back(Answer::No);
             c.form.list("Uno").userChoose(5);
         },
         [](Composing& c) {
             EXPECT_EQ(c.platform.questions().size(), 1u);
             EXPECT_EQ(c.document.record(0)[0], 0);
             EXPECT_EQ(c.document.record(5)[0], 0);
             EXPECT_EQ(c.form.edit("Uname").text(), "");
         }},
        {"copy", [](Composing& c) { c.form.menu("Copy1").onClick(); },
         [](Composing& c) {
             ASSERT_TRUE(c.platform.clipboard);
             // The unit text holds the name's bytes in hexadecimal from its start.
             EXPECT_NE(c.platform.clipboard->find("82D082B182A482AB"), std::string::npos);
         }},
        {"a table edit of the shown unit, its question answered yes",
         [](Composing& c) {
             c.platform.answers.push_back(Answer::Yes);
             const TableEdit edit = storeTableCell(c.form, 0, columnOfKey("hp"), "7");
             EXPECT_FALSE(edit.refusal);
         },
         [](Composing& c) {
             EXPECT_EQ(std::string(reinterpret_cast<const char*>(c.document.record(0).data())),
                       sj("ひこうき"));
         }},
        {"the close: confirmed, not written",
         [](Composing& c) {
             c.platform.answers.push_back(Answer::Yes);
             c.platform.answers.push_back(Answer::No);
             c.form.FormCloseQuery();
         },
         [](Composing& c) { EXPECT_EQ(c.platform.questions().size(), 2u); }},
    };
    for (const CommandCase& k : cases) {
        SCOPED_TRACE(k.name);
        Composing c;
        k.run(c);
        EXPECT_TRUE(c.composed.empty());
        k.check(c);
    }
}

}  // namespace
}  // namespace varn::test
