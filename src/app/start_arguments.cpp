/*
 * Turns the command line into an action and at most one path, supplies the help text, and finds
 * the data file that the path stands for. Parsing does not touch the disk; only
 * unitFileForArgument looks at the file system, to tell a folder from a file and to find the data
 * file in it. A refusal is an ordinary result that carries its message in problem.
 */
#include "app/start_arguments.h"

#include <cctype>
#include <string_view>
#include <system_error>

#include "app/settings_location.h"
#include "unitfile/path_text.h"

namespace varn {
namespace {

// Starts from a fresh result, so a target or action read before the bad argument is not passed on.
StartArguments refused(std::string problem) {
    StartArguments a;
    a.action = StartArguments::Action::Refused;
    a.problem = std::move(problem);
    return a;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    // Equal sizes are needed before the loop, which reads b at the indexes of a.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

StartArguments parseStartArguments(std::span<const char* const> args) {
    StartArguments result;
    bool optionsEnded = false;
    for (const char* arg : args) {
        const std::string_view a(arg);
        if (!optionsEnded && a == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (a == "-h" || a == "--help")) {
            result.action = StartArguments::Action::Help;
        } else if (!optionsEnded && a == "--version") {
            // Help wins over the version in either order. The loop goes on after both, so "--help
            // --bad" is still refused.
            if (result.action != StartArguments::Action::Help)
                result.action = StartArguments::Action::Version;
        } else if (!optionsEnded && a.size() > 1 && a.front() == '-') {
            // A lone "-" is too short to reach this and is taken as a path, as is "-x" after "--".
            return refused("知らないオプションです: " + std::string(a));
        } else if (a.empty()) {
            // An empty path joined to base would name the base folder itself.
            return refused("空の引数は使えません");
        } else if (result.target) {
            return refused("開けるのはファイルかフォルダーのどちらか一つです: " + std::string(a));
        } else {
            result.target = pathFromText(a);
        }
    }
    return result;
}

std::string startUsage() {
    return std::string(kStartUsageLine) + "\n" +
           "リアルタイムヴェルダリスのユニットデータファイル (Unit.vz4) を編集します。\n"
           "\n"
           "  ファイル.vz4   このユニットデータファイルを開き、設定に記録します\n"
           "  フォルダー     ゲームのフォルダー: その中の Unit.vz4 を開きます\n"
           "  -h, --help     この説明を表示して終了します\n"
           "  --version      バージョンを表示して終了します\n"
           "\n"
           "引数なしで KWCFG.DAT のあるフォルダーから起動すると、そのフォルダーの設定ファイル\n"
           "KWCFG.DAT とバックアップ UNIT_VZ4.BAK を使います。それ以外の起動では、ユーザーの\n"
           "設定フォルダー (" +
           userSettingsFolderHelp() +
           ") を使い、\n"
           "最初の起動でインストールされた既定の KWCFG.DAT をそこへ複写します。\n";
}

std::filesystem::path unitFileForArgument(const std::filesystem::path& argument,
                                          const std::filesystem::path& base) {
    std::error_code ec;
    // An absolute argument replaces base in this join.
    const std::filesystem::path full = (base / argument).lexically_normal();
    if (!std::filesystem::is_directory(full, ec)) return full;
    const std::filesystem::path exact = full / "Unit.vz4";
    // The link itself is asked about, not its target, so a "Unit.vz4" that is a dangling link
    // still counts as the exact name and no other spelling is searched for.
    if (std::filesystem::exists(std::filesystem::symlink_status(exact, ec))) return exact;
    // A folder that cannot be opened gives an empty iteration through ec, which leads to the exact
    // name below.
    for (const auto& entry : std::filesystem::directory_iterator(full, ec))
        if (sameIgnoringCase(textOfPath(entry.path().filename()), "Unit.vz4")) return entry.path();
    // With no match the usual name is returned although nothing exists there, so the caller still
    // has a definite path to work with.
    return exact;
}

}  // namespace varn
