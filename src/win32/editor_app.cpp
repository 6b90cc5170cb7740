#include "win32/editor_app.h"

#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/instance_lock.h"
#include "app/settings_location.h"
#include "app/start_arguments.h"
#include "app/table_settings.h"
#include "document/unit_document.h"
#include "editor/main_form.h"
#include "install_layout.h"
#include "unitfile/path_text.h"
#include "varn_version.h"
#include "win32/chart_window.h"
#include "win32/main_window.h"
#include "win32/modal_windows.h"
#include "win32/unit_table_window.h"
#include "win32/wide_text.h"
#include "win32/win32_platform.h"

namespace varn::win32 {
namespace {

// The arguments after the program's name, as UTF-8.
std::vector<std::string> arguments() {
    std::vector<std::string> args;
    int count = 0;
    if (LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i) args.push_back(utf8FromWide(wide[i]));
        ::LocalFree(wide);
    }
    return args;
}

std::filesystem::path programFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    return std::filesystem::path(path).parent_path();
}

// The delivered default settings file: beside the program, as the release archive holds it, or
// where cmake --install puts it; empty in the build tree.
std::filesystem::path installedSettings() {
    std::error_code ec;
    for (const std::filesystem::path& p :
         {programFolder() / kSettingsFileName,
          (programFolder() / pathFromText(kInstalledSettingsFromProgram)).lexically_normal()})
        if (std::filesystem::is_regular_file(p, ec)) return p;
    return {};
}

// A program without a console shows what --help and --version print in a window, a refusal in
// an error box.
void refuse(const std::string& text) {
    ::MessageBoxW(nullptr, wideFromUtf8(text).c_str(), L"varn-editor", MB_OK | MB_ICONERROR);
}

}  // namespace

int runEditor(const std::function<void(HWND, TVarn_Main&)>& whenShown) {
    const std::vector<std::string> args = arguments();
    std::vector<const char*> pointers;
    for (const std::string& a : args) pointers.push_back(a.c_str());
    const StartArguments start = parseStartArguments(pointers);
    const INITCOMMONCONTROLSEX controls{
        sizeof(INITCOMMONCONTROLSEX),
        ICC_STANDARD_CLASSES | ICC_TAB_CLASSES | ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&controls);
    switch (start.action) {
        case StartArguments::Action::Help:
            runTextWindow(::GetModuleHandleW(nullptr), "varn-editor", startUsage());
            return 0;
        case StartArguments::Action::Version:
            runTextWindow(::GetModuleHandleW(nullptr), "varn-editor",
                          std::string("varn-editor ") + kVersion);
            return 0;
        case StartArguments::Action::Refused:
            refuse(start.problem + "\n" + kStartUsageLine + "（詳しくは --help）");
            return 2;
        case StartArguments::Action::Run:
            break;
    }
    // The lock is taken first and kept until the very end, whatever the window does. Another
    // editor running only moves this one's window aside: each data file has its own lock, and
    // only a second editor of the same file is read-only (the window says why).
    InstanceLock lock = InstanceLock::acquire();
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    try {
        Win32Platform platform(instance);
        UnitDocument formDocument;
        TVarn_Main form(formDocument, platform, false);
        form.besideAnotherEditor = lock.readOnly() && lock.problem().empty();
        // The window is made once the model holds what the start-up read, so that every widget is
        // made as it is shown and nothing is given to it twice (each call a round trip to the
        // window server under Wine). What the start-up asks or tells meanwhile has no owner, as
        // it had none while the window was hidden.
        form.FormCreate({start.target, installedSettings(), userSettingsFolder()});
        if (form.quitAtStart) return 0;
        MainWindow window(form, instance);
        platform.setOwner(window.handle());
        // The unit table beside the window, as the user left it. It is made when it is first
        // opened (its lists of every unit take a while to build), from the settings read here;
        // they are written when the editor ends, by an editor that writes its settings, and only
        // when the table was opened and they changed.
        const auto tableSettingsPath = form.settingsPath.parent_path() / kTableSettingsName;
        const TableSettings tableSettings = readTableSettings(tableSettingsPath);
        std::optional<UnitTableWindow> table;
        auto madeTable = [&]() -> UnitTableWindow& {
            if (!table) {
                table.emplace(form, platform, instance, window.handle());
                table->applySettings(tableSettings);
                table->settingsPath = tableSettingsPath;
            }
            return *table;
        };
        // The table, once made, answers the menu item itself: this handler is replaced while it
        // runs, so it keeps nothing of its own past that point.
        form.menu("UnitTable1").onClick = [&madeTable] {
            UnitTableWindow& made = madeTable();
            made.toggle();
        };
        // The chart beside it, made when first opened, over the table's filter.
        std::optional<ChartWindow> chart;
        form.menu("Graph1").onClick = [&] {
            if (!chart) {
                chart.emplace(form, platform, instance, window.handle());
                chart->tableFilter = [&table] {
                    return table ? table->currentFilter() : TableFilter{};
                };
                chart->openInTable = [&madeTable](const TableFilter& filter,
                                                  const std::vector<int>& units) {
                    madeTable().showUnits(filter, units);
                };
            }
            chart->open();
        };
        window.show();
        if (whenShown) whenShown(window.handle(), form);
        if (tableSettings.open) madeTable().open();
        MSG msg;
        while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
            if (window.preview(msg) || (table && table->preview(msg)) ||
                (chart && chart->preview(msg)))
                continue;
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        // The editor that writes the data file keeps the settings.
        if (table && !form.readOnly()) table->saveSettings();
        return 0;
    } catch (const std::exception& e) {
        ::MessageBoxW(nullptr, wideFromUtf8(e.what()).c_str(), wideFromUtf8(kAppTitle).c_str(),
                      MB_OK | MB_ICONERROR);
    }
    return 0;
}

}  // namespace varn::win32
