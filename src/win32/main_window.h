#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/main_form.h"
#include "win32/change_list_window.h"
#include "win32/main_menu_keys.h"
#include "win32/picture_view.h"

namespace varn {
struct LayoutItem;
}

namespace varn::win32 {

// The main window in plain Win32, a view of the window model: one child window per control of
// the model, its id made from the control's name (control_ids.h), showing what the model holds
// and turning what the user does into calls on the model. Every widget is a direct child of the
// main window, placed where the arrangement puts it inside its group, frame or page, so that
// every notification reaches this window. The model must outlive the window.
class MainWindow {
  public:
    MainWindow(TVarn_Main& form, HINSTANCE instance);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    HWND handle() const { return hwnd_; }
    void show();
    // The key preview, the hint tooltip's mouse and the keyboard's way through the controls, for
    // the message loop: true when the message has been dealt with.
    bool preview(MSG& msg);

  private:
    // What each widget shows is kept here as it was last given to it, so that a model change
    // that leaves the widget as it is costs no call on the window (each one a round trip to the
    // window server under Wine).
    struct Widget {
        const LayoutItem* item = nullptr;
        Control* control = nullptr;
        HWND hwnd = nullptr;
        int page = -1;  // the page of the page control it stands on, -1 for none
        bool hasTip = false;
        std::wstring tip;      // the tooltip text of its tool
        bool tinted = false;   // drawn on the tint of a value that differs from the backup
        std::wstring text;     // an edit box's text as the box holds it
        std::string caption;   // a check box's caption (the model's, before any shortening)
        bool checked = false;  // a check box's mark
    };
    struct Followed {
        Control* control;
        int id;
        Control::Observer observer;
    };

    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void command(int id, int code, HWND from);
    bool previewKey(MSG& msg);
    // The control a window of this one shows, or the one it is part of; nullptr for none.
    const Control* controlOf(HWND hwnd);
    void beforeTextMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT textMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, WNDPROC next);
    static LRESULT CALLBACK controlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void showMenuHint(UINT item, UINT flags, HMENU menu);
    void contextMenu(HWND from, LPARAM at);

    void buildMenus();
    void buildWidgets();
    HWND makeWidget(const LayoutItem& item, const RECT& place, int id, DWORD state);
    HWND makeControl(Control& control, const RECT& place, int id, DWORD state);
    bool shownOnPage(const Widget& widget) const;
    HFONT font(int pixels, bool bold = false);
    void follow(Control& control, Control::Observer observer);
    void commonAspect(const Control& control, HWND hwnd, Aspect aspect);
    Widget* widgetOf(HWND hwnd);
    void addTip(HWND hwnd);
    void showTip(Widget& widget);
    LRESULT colourOf(UINT message, HDC dc, HWND control);
    void measureItem(MEASUREITEMSTRUCT& measure);
    void drawItem(const DRAWITEMSTRUCT& draw);

    std::wstring shownCheckCaption(const CheckBox& box, const LayoutItem& item);
    void showCheckCaption(const CheckBox& box, HWND check);
    void showEditText(const EditBox& box, HWND edit);
    void userEdited(EditBox& box, HWND edit);
    void showNote(HWND below, const std::wstring& note);
    void showTrackingTip(HWND& tip, const std::wstring& text, POINT at);
    void hideTrackingTip(HWND tip);
    void showListItems(const ComboList& list, HWND combo);
    void fitDroppedWidth(const ComboList& list, HWND combo);
    void showPage(int page);

    void applyWindowState();
    void reportGeometry();
    void setFixedPlace(int left, int top);

    TVarn_Main& form_;
    HINSTANCE instance_;
    HWND hwnd_ = nullptr;
    HWND tooltip_ = nullptr;
    // Made when first shown.
    HWND note_ = nullptr;     // what a box refused of the typing
    HWND menuTip_ = nullptr;  // the hint of the menu item under the pointer or the keys
    HWND tabs_ = nullptr;
    HMENU menuBar_ = nullptr;
    HMENU nationPopup_ = nullptr;
    MainMenuKeys menuKeys_;     // the menu items' own keys
    bool keyOwnsText_ = false;  // a key counted and still down: its characters are no new input
    bool textCounted_ = false;  // text that came without a key counted, the rest of it queued
    int composing_ = 0;         // inside the handling of an input method's composition
    std::map<int, HFONT> fonts_;
    std::map<int, HFONT> boldFonts_;
    HBRUSH tint_ = nullptr;      // behind what differs from the backup
    HBRUSH pageBody_ = nullptr;  // behind the check boxes on the pages
    COLORREF pageBodyColour_ = 0;
    std::vector<Widget> widgets_;  // in the arrangement's order, index = id - kFirstControlId
    std::map<int, MenuItem*> menuItems_;
    std::vector<Followed> bound_;
    std::vector<std::unique_ptr<PictureView>> pictures_;
    std::unique_ptr<ChangeListWindow> changeList_;  // made when first asked for
    CheckBox* natTarget_ = nullptr;

    std::wstring shownTitle_;
    bool hintsShown_ = false;
    bool reportingGeometry_ = false;
    bool settingText_ = false;  // the program is changing a widget: no user action
    HWND typingIn_ = nullptr;
    int typedCaret_ = 0;
    bool shown_ = false;
};

}  // namespace varn::win32
