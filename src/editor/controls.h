#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varn {

// What changed in a control, for the view that mirrors it. Item carries the item's index.
enum class Aspect {
    Text,
    Checked,
    Index,
    Items,
    Item,
    Caption,
    Hint,
    Visible,
    Enabled,
    Placeholder,
    Size,
    Picture,
    Page,
    Original,  // the value the backup holds, where it differs from the shown one
    Marks,     // which list items are marked
    ReadOnly,  // an edit box shows its text but takes no typing
};

// What a control is, for a view that makes a widget for it.
enum class ControlKind { Edit, Check, List, Button, Image, Pages, Menu };

// A named control of the main window. The model holds its state; views (and anyone else) follow
// it through observers, each called after every change, in the order they were added. Texts that
// come from the data file or are compared with it (edit texts, list items, check box captions) are
// Shift-JIS bytes; hints and menu captions are UTF-8.
class Control {
  public:
    using Observer = std::function<void(Aspect, int)>;

    Control(ControlKind kind, std::string name) : kind_(kind), name_(std::move(name)) {}
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    ControlKind kind() const { return kind_; }
    const std::string& name() const { return name_; }
    const std::string& hint() const { return hint_; }
    void setHint(std::string utf8) {
        if (hint_ == utf8) return;
        hint_ = std::move(utf8);
        notify(Aspect::Hint);
    }
    bool visible() const { return visible_; }
    void setVisible(bool v) {
        if (visible_ == v) return;
        visible_ = v;
        notify(Aspect::Visible);
    }
    // The backup's value of the field this control shows, as the window would show it (UTF-8),
    // when it differs from the shown unit's; empty when it does not or is not known.
    const std::string& original() const { return original_; }
    void setOriginal(std::string utf8) {
        if (original_ == utf8) return;
        original_ = std::move(utf8);
        notify(Aspect::Original);
    }
    bool enabled() const { return enabled_; }
    void setEnabled(bool e) {
        if (enabled_ == e) return;
        enabled_ = e;
        notify(Aspect::Enabled);
    }

    // Returns an id for unobserve.
    int observe(Observer observer) {
        observers_.emplace_back(nextObserver_, std::move(observer));
        return nextObserver_++;
    }
    void unobserve(int id) {
        std::erase_if(observers_, [id](const auto& o) { return o.first == id; });
    }

  protected:
    void notify(Aspect a, int index = -1) {
        for (const auto& [id, observer] : observers_) observer(a, index);
    }

  private:
    ControlKind kind_;
    std::string name_;
    std::vector<std::pair<int, Observer>> observers_;
    int nextObserver_ = 0;
    std::string hint_;
    std::string original_;
    bool visible_ = true;
    bool enabled_ = true;
};

// What a view tells the user when typing into a text box brought characters Shift-JIS cannot
// hold; the box keeps its text.
inline constexpr const char* kUnencodableNote = "Shift-JIS で表せない文字は入力できません。";
// What a view tells the user when typing or pasting into a number box brought a character other
// than a digit; the box keeps its text.
inline constexpr const char* kDigitsOnlyNote = "この欄には数字（0～9）しか入力できません。";

// An edit box. Every change of its text, by the user or the program, runs onChange inside the
// call that made it; a text equal to the current one is no change.
class EditBox : public Control {
  public:
    static constexpr ControlKind kKind = ControlKind::Edit;
    EditBox(std::string name, int cap) : Control(ControlKind::Edit, std::move(name)), cap_(cap) {}
    const std::string& text() const { return text_; }
    void setText(std::string bytes) {
        if (text_ == bytes) return;
        text_ = std::move(bytes);
        notify(Aspect::Text);
        if (onChange) onChange();
    }
    int cap() const { return cap_; }  // digit cap in bytes, 0 for a box without a rule

    // Shown, chosen and copied, but never typed into (an editor that may not write).
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool r) {
        if (readOnly_ == r) return;
        readOnly_ = r;
        notify(Aspect::ReadOnly);
    }

    // A shown value wider than the cap is kept until the text changes to anything else.
    const std::string& keptWideText() const { return keptWide_; }
    void setKeptWideText(std::string t) { keptWide_ = std::move(t); }

    bool inputMethodOff = false;
    std::size_t maxBytes = 0;  // the most Shift-JIS bytes typing may give the text, 0 for no limit
    // What an empty box stands for, shown greyed in it while it is empty (UTF-8); "" for nothing.
    std::string emptyMeaning;
    std::function<void()> onChange;

  private:
    std::string text_;
    int cap_;
    std::string keptWide_;
    bool readOnly_ = false;
};

// A check box. setChecked is the program's change and raises no click; userToggle is the user's.
class CheckBox : public Control {
  public:
    static constexpr ControlKind kKind = ControlKind::Check;
    explicit CheckBox(std::string name) : Control(ControlKind::Check, std::move(name)) {}
    bool checked() const { return checked_; }
    void setChecked(bool c) {
        if (checked_ == c) return;
        checked_ = c;
        notify(Aspect::Checked);
    }
    void userToggle() {
        setChecked(!checked_);
        if (onClick) onClick();
    }
    const std::string& caption() const { return caption_; }
    void setCaption(std::string bytes) {
        if (caption_ == bytes) return;
        caption_ = std::move(bytes);
        notify(Aspect::Caption);
    }
    std::function<void()> onClick;

  private:
    bool checked_ = false;
    std::string caption_;
};

// A pick-only drop-down list; index -1 is no selection. setIndex is the program's change and
// runs no handler; userChoose is the user's pick.
class ComboList : public Control {
  public:
    static constexpr ControlKind kKind = ControlKind::List;
    explicit ComboList(std::string name) : Control(ControlKind::List, std::move(name)) {}
    const std::vector<std::string>& items() const { return items_; }
    int count() const { return static_cast<int>(items_.size()); }
    void setItems(std::vector<std::string> items) {
        items_ = std::move(items);
        index_ = -1;
        notify(Aspect::Items);
    }
    void replaceItem(int i, std::string bytes) {
        if (items_[static_cast<std::size_t>(i)] == bytes) return;
        items_[static_cast<std::size_t>(i)] = std::move(bytes);
        notify(Aspect::Item, i);
    }
    int index() const { return index_; }
    void setIndex(int i) {
        if (i < -1 || i >= count()) i = -1;
        if (index_ == i) return;
        index_ = i;
        notify(Aspect::Index);
    }
    void userChoose(int i) {
        setIndex(i);
        if (onUserChoose) onUserChoose();
    }
    // The selected item's text, empty when nothing is selected.
    std::string_view text() const {
        return index_ < 0 ? std::string_view()
                          : std::string_view(items_[static_cast<std::size_t>(index_)]);
    }
    // Shown while no item is selected (the ride type's "不明(n)").
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string bytes) {
        if (placeholder_ == bytes) return;
        placeholder_ = std::move(bytes);
        notify(Aspect::Placeholder);
    }

    // Items drawn marked (the units changed against the backup); the texts stay as they are.
    // Items past the end of the marks are unmarked.
    const std::vector<bool>& marks() const { return marks_; }
    bool marked(int i) const {
        return i >= 0 && static_cast<std::size_t>(i) < marks_.size() &&
               marks_[static_cast<std::size_t>(i)];
    }
    void setMarks(std::vector<bool> marks) {
        if (marks_ == marks) return;
        marks_ = std::move(marks);
        notify(Aspect::Marks);
    }

    int dropDownRows = 8;
    bool tabStop = true;
    bool inputMethodOff = false;
    std::function<void()> onUserChoose;

  private:
    std::vector<std::string> items_;
    std::vector<bool> marks_;
    int index_ = -1;
    std::string placeholder_;
};

class PushButton : public Control {
  public:
    static constexpr ControlKind kKind = ControlKind::Button;
    PushButton(std::string name, std::string caption)
        : Control(ControlKind::Button, std::move(name)), caption_(std::move(caption)) {}
    const std::string& caption() const { return caption_; }
    std::function<void()> onClick;
    std::function<void()> onMouseDown;  // any mouse button going down on it

  private:
    std::string caption_;
};

// An image: the file it shows (empty for none) and its size in pixels.
class ImageBox : public Control {
  public:
    static constexpr ControlKind kKind = ControlKind::Image;
    ImageBox(std::string name, int width, int height)
        : Control(ControlKind::Image, std::move(name)), width_(width), height_(height) {}
    int width() const { return width_; }
    int height() const { return height_; }
    void setHeight(int h) {
        if (height_ == h) return;
        height_ = h;
        notify(Aspect::Size);
    }
    const std::string& picturePath() const { return picturePath_; }
    void setPicture(std::string path) {
        picturePath_ = std::move(path);
        notify(Aspect::Picture);
    }
    std::function<void()> onClick;

  private:
    int width_;
    int height_;
    std::string picturePath_;
};

class PageControl : public Control {
  public:
    static constexpr ControlKind kKind = ControlKind::Pages;
    explicit PageControl(std::string name) : Control(ControlKind::Pages, std::move(name)) {}
    int activePage() const { return page_; }
    void setActivePage(int p) {
        if (page_ == p) return;
        page_ = p;
        notify(Aspect::Page);
    }

  private:
    int page_ = 0;
};

class MenuItem : public Control {
  public:
    static constexpr ControlKind kKind = ControlKind::Menu;
    MenuItem(std::string name, std::string caption)
        : Control(ControlKind::Menu, std::move(name)), caption_(std::move(caption)) {}
    const std::string& caption() const { return caption_; }
    void setCaption(std::string utf8) {
        if (caption_ == utf8) return;
        caption_ = std::move(utf8);
        notify(Aspect::Caption);
    }
    bool checked() const { return checked_; }
    void setChecked(bool c) {
        if (checked_ == c) return;
        checked_ = c;
        notify(Aspect::Checked);
    }
    std::function<void()> onClick;

  private:
    std::string caption_;
    bool checked_ = false;
};

}  // namespace varn
