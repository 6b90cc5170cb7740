#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace varn {

// Cancel: the person abandoned the command that asked (only a question that offers it).
enum class Answer { Yes, No, Closed, Cancel };

// Questions and notices to the person at the window. Texts are UTF-8; each call blocks until
// the person has answered.
class Questions {
  public:
    virtual ~Questions() = default;
    virtual Answer askYesNo(std::string_view question) = 0;  // question icon, Yes and No
    // Yes, No and Cancel. As with Yes and No, only a button answers: Escape and the window's
    // close do nothing.
    virtual Answer askYesNoCancel(std::string_view question) = 0;
    virtual void notice(std::string_view text) = 0;  // confirmation icon, OK only
    virtual void error(std::string_view text) = 0;   // error icon, OK only

    // The edited text on OK, the default text unchanged on Cancel. Typing stops at maxBytes
    // bytes of Shift-JIS.
    virtual std::string inputBox(std::string_view caption, std::string_view prompt,
                                 std::string_view defaultText, std::size_t maxBytes) = 0;
};

}  // namespace varn
