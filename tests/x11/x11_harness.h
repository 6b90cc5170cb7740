#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Real processes on a real X display: an Xvfb server of the test's own, editors started in
// folders of their own, and xdotool to find their windows and to type and click through XTEST.
namespace varn::x11 {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Every wait of these tests polls for a condition up to this long; a slow (sanitizer) build only
// takes longer to get there, while a fault shows as a failure naming the step.
inline constexpr std::chrono::milliseconds kPatience = 30s;

// Polls condition until it holds or timeout has passed; true when it held.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = kPatience);

// A program started with a working folder, extra environment variables and its output sent to
// files. It is killed when the object goes, and also when the test program dies.
class Child {
  public:
    struct Options {
        std::vector<std::string> argv;                         // argv[0] is looked up in PATH
        fs::path cwd;                                          // empty: the test's own
        std::vector<std::pair<std::string, std::string>> env;  // set or replaced
        fs::path out = "/dev/null";
        fs::path err = "/dev/null";
        int passFd = -1;  // handed to the program as its descriptor 3
    };
    explicit Child(const Options& options);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    bool started() const { return pid_ > 0; }
    bool running();
    // The wait status once the program has ended within timeout.
    std::optional<int> waitExit(std::chrono::milliseconds timeout = kPatience);
    void signal(int sig);

  private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

struct RunResult {
    int status = -1;  // the wait status; -1 when it could not run or did not end in time
    std::string out;
    bool succeeded() const;
};

// Runs a program to its end (at most timeout) and collects what it prints on stdout.
RunResult run(const std::vector<std::string>& argv, std::chrono::milliseconds timeout = 10s);

bool onPath(const std::string& program);

// The Xvfb server of this test program, started on the first call on a free display number and
// made this program's DISPLAY; stopped when the program ends. Nothing when it cannot be started,
// with the reason in *why.
const std::string* testDisplay(std::string* why);

// The text on the system clipboard of the test display as a Qt program reads it (this program
// turns into one on the first call); nothing when it holds no text.
std::optional<std::string> systemClipboardText();

// Stops the clipboard reader and the server; called once before the test program ends.
void shutDownDisplay();

using Window = unsigned long;

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

// The visible windows of process pid whose title matches the extended regular expression.
std::vector<Window> visibleWindows(pid_t pid, const std::string& titleRegex = "");
std::string windowName(Window w);
std::optional<Geometry> windowGeometry(Window w);

// Each true when xdotool did it.
bool raiseAndFocus(Window w);
bool clickAt(Window w, int x, int y);     // left button, at a point inside the window
bool pressKeys(const std::string& keys);  // xdotool key names, e.g. "alt+e"
bool moveWindow(Window w, int x, int y);

}  // namespace varn::x11
