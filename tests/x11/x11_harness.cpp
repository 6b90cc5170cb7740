/*
 * Runs child processes, brings up an X server for the tests and drives the windows on it through
 * xdotool. The first call of testDisplay starts Xvfb, keeps the server or the reason for its
 * failure in one static object, and sets DISPLAY, which later children inherit. Child starts and
 * reaps one process; run wraps it for commands whose output is wanted, and the window functions
 * are built on run. The clipboard is read by a Qt application inside the test process, connected
 * to the same display, and shutDownDisplay takes everything down in reverse order.
 */
#include "x11/x11_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <thread>

extern char** environ;

namespace varn::x11 {
namespace {

using Clock = std::chrono::steady_clock;

// Close-on-exec applies to this descriptor only; the copies that dup2 makes in the child stay open
// across exec.
int openOutput(const fs::path& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
}

// A file that can't be opened reads as empty text.
std::string readAll(const fs::path& path) {
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return text;
}

}  // namespace

// The condition is tested before the clock, so it runs at least once even with a timeout of zero.
// A slow condition can overrun the timeout, as it is not interrupted.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto end = Clock::now() + timeout;
    for (;;) {
        if (condition()) return true;
        if (Clock::now() >= end) return false;
        std::this_thread::sleep_for(20ms);
    }
}

Child::Child(const Options& options) {
    // Everything the child needs is built before the fork: it only calls async-signal-safe
    // functions between fork and exec.
    std::vector<std::string> env;
    // Inherited entries that options.env replaces are left out, so the child never sees two values
    // of one name: with DISPLAY in options.env, an inherited "DISPLAY=:0" is dropped.
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        const std::string_view name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const auto& [n, v] : options.env) replaced = replaced || n == name;
        if (!replaced) env.emplace_back(entry);
    }
    for (const auto& [n, v] : options.env) env.push_back(n + "=" + v);
    std::vector<char*> envp;
    // These pointers lead into the strings of env, which must not grow or change from here until
    // exec.
    for (std::string& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = options.argv;
    std::vector<char*> argv;
    for (std::string& s : args) argv.push_back(s.data());
    argv.push_back(nullptr);

    const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int out = openOutput(options.out);
    const int err = openOutput(options.err);
    const pid_t parent = ::getpid();
    if (in >= 0 && out >= 0 && err >= 0 && !args.empty()) {
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            // If the parent died before prctl took effect, no death signal will come. The parent's
            // id, taken before the fork, then differs from getppid, and the child ends itself.
            if (::getppid() != parent) ::_exit(125);
            if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) ::_exit(126);
            ::dup2(in, 0);
            ::dup2(out, 1);
            ::dup2(err, 2);
            // Whatever its number here, the passed descriptor reaches the program as 3, the number
            // startServer names to Xvfb. A negative passFd passes nothing.
            if (options.passFd == 3)
                ::fcntl(3, F_SETFD, 0);  // dup2 onto itself would keep close-on-exec
            else if (options.passFd >= 0)
                ::dup2(options.passFd, 3);
            ::execvpe(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
    }
    for (int fd : {in, out, err})
        if (fd >= 0) ::close(fd);
}

// Waiting after the kill collects the process, so that no zombie is left.
Child::~Child() {
    if (running()) {
        ::kill(pid_, SIGKILL);
        waitExit(5s);
    }
}

// Also reaps the child: waitpid gives 0 while it runs and its id once after it has ended. That
// status can be fetched only once, so it is kept in status_, which also stops further calls.
bool Child::running() {
    if (pid_ <= 0 || status_) return false;
    int status = 0;
    const pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_) status_ = status;
    return r == 0;
}

// Gives no value when the time runs out; the process is then left running.
std::optional<int> Child::waitExit(std::chrono::milliseconds timeout) {
    waitUntil([this] { return !running(); }, timeout);
    return status_;
}

void Child::signal(int sig) {
    // The id of a reaped process may already belong to another one, so running() is asked first.
    if (running()) ::kill(pid_, sig);
}

bool RunResult::succeeded() const {
    return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

RunResult run(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) {
    RunResult result;
    std::string outPath = (fs::temp_directory_path() / "varn-x11-run-XXXXXX").string();
    const int outFd = ::mkstemp(outPath.data());
    if (outFd < 0) return result;
    ::close(outFd);
    {
        // The block ends the child before its output is read: a command that overran the timeout
        // is killed here and writes no more.
        Child child({argv, {}, {}, outPath, "/dev/null", -1});
        const std::optional<int> status = child.waitExit(timeout);
        if (status) result.status = *status;
    }
    result.out = readAll(outPath);
    ::unlink(outPath.c_str());
    return result;
}

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && ::access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
    return false;
}

namespace {

struct Display {
    std::unique_ptr<Child> server;
    std::string name;
    std::string failure;
    fs::path log;
};

Display& display() {
    static Display d;
    return d;
}

std::unique_ptr<QGuiApplication>& clipboardReader() {
    static std::unique_ptr<QGuiApplication> app;
    return app;
}

// The clipboard reader's own runtime folder, which Qt asks for.
fs::path& readerRuntime() {
    static fs::path folder;
    return folder;
}

// Starts Xvfb and reads the display number it reports once it accepts clients.
void startServer(Display& d) {
    if (!onPath("Xvfb")) {
        d.failure = "Xvfb is not installed: run tools/install-deps.sh (it installs xvfb)";
        return;
    }
    if (!onPath("xdotool")) {
        d.failure = "xdotool is not installed: run tools/install-deps.sh (it installs xdotool)";
        return;
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        d.failure = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    d.log = fs::temp_directory_path() / ("varn-x11-xvfb-" + std::to_string(::getpid()) + ".log");
    // The write end of the pipe becomes descriptor 3 of the server, where -displayfd sends the
    // number.
    d.server = std::make_unique<Child>(Child::Options{
        {"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"},
        {},
        {},
        "/dev/null",
        d.log,
        fds[1]});
    ::close(fds[1]);
    std::string number;
    const auto end = Clock::now() + kPatience;
    // The number is complete only with its newline, so "99" and a newline give ":99". Each poll
    // lasts at most 100 ms, which keeps the deadline in force while nothing arrives. Since the
    // parent has closed its write end, the end of the server shows as a read of 0 bytes.
    while (number.find('\n') == std::string::npos && Clock::now() < end) {
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, 100) != 1) continue;
        char c = 0;
        if (::read(fds[0], &c, 1) != 1) break;  // the server ended without a display
        number += c;
    }
    ::close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        d.failure = "Xvfb did not report a display within " + std::to_string(kPatience.count()) +
                    " ms; its output:\n" + readAll(d.log);
        d.server.reset();
        return;
    }
    number.pop_back();
    d.name = ":" + number;
    ::setenv("DISPLAY", d.name.c_str(), 1);
}

}  // namespace

const std::string* testDisplay(std::string* why) {
    Display& d = display();
    // A start is tried once only; after a failure each later call returns the stored reason at
    // once.
    if (!d.server && d.failure.empty()) startServer(d);
    if (d.server && !d.server->running() && d.failure.empty())
        d.failure = "the Xvfb server ended early; its output:\n" + readAll(d.log);
    if (!d.failure.empty()) {
        if (why) *why = d.failure;
        return nullptr;
    }
    return &d.name;
}

std::optional<std::string> systemClipboardText() {
    if (!testDisplay(nullptr)) return std::nullopt;
    auto& app = clipboardReader();
    if (!app) {
        // QGuiApplication keeps using argc and argv for as long as it lives, so they are static.
        static int argc = 1;
        static char name[] = "varn_x11_tests";
        static char* argv[] = {name, nullptr};
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        std::string runtime = (fs::temp_directory_path() / "varn-x11-reader-XXXXXX").string();
        if (::mkdtemp(runtime.data())) {
            readerRuntime() = runtime;
            ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        }
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    // The owner may have changed since the last look; Qt learns of that through its events.
    QCoreApplication::processEvents();
    const QString text = QGuiApplication::clipboard()->text();
    // An empty clipboard and one without text look the same here; both give no value.
    if (text.isEmpty()) return std::nullopt;
    return text.toStdString();
}

void shutDownDisplay() {
    // The Qt application goes first, while the server it is connected to still runs.
    clipboardReader().reset();
    if (!readerRuntime().empty()) {
        std::error_code ec;
        fs::remove_all(readerRuntime(), ec);
    }
    Display& d = display();
    if (d.server) {
        // SIGTERM lets Xvfb clean up after itself; if it is still there after 5 seconds, the
        // destructor of Child kills it.
        d.server->signal(SIGTERM);
        d.server->waitExit(5s);
        d.server.reset();
        std::error_code ec;
        fs::remove(d.log, ec);
    }
}

namespace {

RunResult xdo(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    return run(args);
}

}  // namespace

std::vector<Window> visibleWindows(pid_t pid, const std::string& titleRegex) {
    // With --all a window must match both the process and the title; xdotool would otherwise
    // accept either. The title is a regular expression that matches anywhere, so an exact title
    // needs ^ and $. No match, like a failed search, gives an empty list.
    std::vector<std::string> args = {"search", "--all", "--onlyvisible", "--pid",
                                     std::to_string(pid)};
    if (!titleRegex.empty()) {
        args.push_back("--name");
        args.push_back(titleRegex);
    }
    std::vector<Window> windows;
    std::stringstream lines(xdo(args).out);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) windows.push_back(std::stoul(line));
    return windows;
}

std::string windowName(Window w) {
    RunResult r = xdo({"getwindowname", std::to_string(w)});
    // xdotool ends the name with a newline, which would spoil comparisons with a title.
    if (!r.out.empty() && r.out.back() == '\n') r.out.pop_back();
    return r.out;
}

std::optional<Geometry> windowGeometry(Window w) {
    // The output has one KEY=value pair to a line: "X=40" splits at index 1 into the key X and the
    // value 40. Keys not asked for below are passed over.
    const RunResult r = xdo({"getwindowgeometry", "--shell", std::to_string(w)});
    if (!r.succeeded()) return std::nullopt;
    Geometry g;
    std::stringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        const int value = std::atoi(line.c_str() + eq + 1);
        if (key == "X") g.x = value;
        if (key == "Y") g.y = value;
        if (key == "WIDTH") g.width = value;
        if (key == "HEIGHT") g.height = value;
    }
    return g;
}

bool raiseAndFocus(Window w) {
    const std::string id = std::to_string(w);
    // --sync returns only once the window has the focus, so keys sent next arrive there.
    return xdo({"windowraise", id}).succeeded() && xdo({"windowfocus", "--sync", id}).succeeded();
}

bool clickAt(Window w, int x, int y) {
    // x and y count from the window's top left corner. Move and click go in one command, so the
    // click follows at the new place; button 1 is the left one.
    return xdo({"mousemove", "--window", std::to_string(w), std::to_string(x), std::to_string(y),
                "click", "1"})
        .succeeded();
}

bool pressKeys(const std::string& keys) {
    // No window is named, so the keys go to whichever has the focus; callers see to that first.
    // Combinations are written like "ctrl+l".
    return xdo({"key", keys}).succeeded();
}

bool moveWindow(Window w, int x, int y) {
    return xdo({"windowmove", "--sync", std::to_string(w), std::to_string(x), std::to_string(y)})
        .succeeded();
}

}  // namespace varn::x11
