#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace varn {

// The system clipboard's text, UTF-8.
class Clipboard {
  public:
    virtual ~Clipboard() = default;
    virtual std::optional<std::string> clipboardText() = 0;  // nothing when it holds no text
    virtual void setClipboardText(std::string_view text) = 0;
};

}  // namespace varn
