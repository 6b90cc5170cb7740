#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace varn {

// A list of changes shown before they are made, in groups the person keeps or leaves out (a unit
// and its fields). Texts are UTF-8.
struct ChoiceList {
    std::string title;
    std::string summary;             // the line above the list
    std::vector<std::string> heads;  // the columns' headings
    struct Group {
        std::string label;   // the group's own line, with its check box
        bool chosen = true;  // as the list opens
    };
    std::vector<Group> groups;
    struct Row {
        std::size_t group = 0;
        std::vector<std::string> cells;  // one for each heading
        bool marked = false;             // drawn as a warning: a conflict
    };
    std::vector<Row> rows;  // in group order
};

// The list's two buttons that set every group, as both front ends caption them.
inline constexpr const char* kChooseAllCaption = "すべて選ぶ(&A)";
inline constexpr const char* kChooseNoneCaption = "すべて外す(&N)";

class ChoiceDialogs {
  public:
    virtual ~ChoiceDialogs() = default;
    // The groups kept on OK (one flag per group); nothing on Cancel. A front end that shows no
    // list answers as a cancelled one: nothing is ever changed unseen.
    virtual std::optional<std::vector<bool>> chooseGroups(const ChoiceList& list) {
        (void)list;
        return std::nullopt;
    }
};

}  // namespace varn
