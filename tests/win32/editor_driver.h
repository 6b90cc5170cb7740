#pragma once

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace varn::test {

// varn-editor.exe of the build tree beside this test program.
std::filesystem::path editorProgramPath();

// One varn-editor.exe process, started in a folder and driven through Win32 messages as a
// person's clicks and keys would reach it: controls found by the names the window model gives
// them, texts set and read, menu commands and buttons pressed, message boxes read and answered.
class Win32Editor {
  public:
    // arguments: the command line after the program's name, as typed (UTF-8).
    explicit Win32Editor(const std::filesystem::path& folder, std::string_view arguments = {});
    // Another copy of the program, with an environment variable set for it alone (UTF-8).
    struct Variable {
        std::string name, value;
    };
    Win32Editor(const std::filesystem::path& program, const std::filesystem::path& folder,
                std::string_view arguments, const Variable& variable);
    ~Win32Editor();  // ends the process if it still runs
    Win32Editor(const Win32Editor&) = delete;
    Win32Editor& operator=(const Win32Editor&) = delete;

    // Waits for the visible main window; nullptr when it did not come.
    HWND waitForMainWindow();
    HWND main() const { return main_; }
    HWND control(std::string_view name) const;  // nullptr for a name the window lacks
    std::string title() const;                  // UTF-8
    // The main window's whole title with the start folder's Unit.vz4 open and this caption.
    std::string titleWith(const std::string& caption) const;
    std::string text(std::string_view control) const;
    int caret(std::string_view control) const;
    bool checked(std::string_view control) const;
    std::string listText(std::string_view control) const;

    // Typing: every character sent as the keyboard's character message, after one key press that
    // passes the window's key preview.
    void pressKey(std::string_view control);
    void type(std::string_view control, std::string_view utf8);
    void setText(std::string_view control, std::string_view utf8);
    void placeCaret(std::string_view control, int at);
    // Posted, as a click: a menu command, a push button.
    void menu(std::string_view name);
    // Waits until everything posted to the window has been handled.
    void settle();

    // The message box this editor shows now, or nullptr after waiting.
    HWND waitForMessageBox(std::chrono::milliseconds patience = std::chrono::seconds(30));
    static std::string messageText(HWND box);
    static void answer(HWND box, int button);  // IDYES, IDNO, IDOK
    // The common open or save dialog this editor shows now, or nullptr after waiting; a file
    // typed into it and its OK pressed.
    HWND waitForFileDialog();
    static void chooseFile(HWND dialog, const std::filesystem::path& file);
    // Waits until the editor shows nothing but its main window.
    bool waitForNoMessageBox();

    // Posted, as the mouse gives them: a click of the right button on a control (which opens its
    // pop-up menu), a click of the left one at a point of a window.
    void rightClick(std::string_view control);
    static void click(HWND window, POINT at);
    // The keyboard focus given to a control as the left button gives it: pressed on the control
    // and let go outside it, so that nothing is clicked.
    void focus(std::string_view control);
    // Keys pressed on the keyboard itself (the system's input, with the key states it keeps),
    // once a window of the editor is the foreground one, the one the system gives the keys to:
    // each down in turn, then up in the reverse order. False when the editor never came to the
    // foreground.
    bool pressKeys(const std::vector<WORD>& keys);
    HWND focused() const;  // the window of the editor that has the keyboard focus
    // A shown window of this editor of a class ("#32768" a pop-up menu, "VarnModal" the program's
    // own modal windows), or nullptr after waiting; and waiting until none is shown.
    HWND waitForWindow(const wchar_t* cls);
    bool waitForNoWindow(const wchar_t* cls);
    // Whether this editor has made a window of the class, shown or not.
    bool hasWindow(const wchar_t* cls) const;
    // The item at index of an open pop-up menu, chosen with the keys.
    static void chooseMenuItem(HWND menu, int index);
    // The text of a window or of its first edit box, and ＯＫ pressed after a text typed into it.
    static std::string windowTitle(HWND window);
    static std::string editText(HWND window);
    static void answerInput(HWND box, std::string_view utf8);

    // Asks the window to close and waits for the process to end; its exit code, or -1.
    int close();
    // Waits for the process to end by itself; its exit code, or -1.
    int waitForEnd();

  private:
    std::filesystem::path folder_;
    PROCESS_INFORMATION process_{};
    HWND main_ = nullptr;
};

}  // namespace varn::test
