#include "cli/commands.h"

#include <array>
#include <ostream>

#include "varn_version.h"

namespace varn::cli {
namespace {

constexpr const char* kUsage =
    "使い方: varn-unit コマンド [引数…]\n"
    "リアルタイムヴェルダリスのユニットデータファイル (Unit.vz4) を読み書きします。\n"
    "終了コード: 0 成功、1 差分あり (diff / check)、2 使い方の誤りか入力の拒否。\n"
    "各コマンドの説明: varn-unit コマンド --help\n\n"
    "コマンド:\n";

const std::array kCommands = {
    Command{"fields", "フィールドの一覧（キー、名前、位置、大きさ、ビット、種類、範囲）",
            "使い方: varn-unit fields\n"
            "ユニットレコードの全フィールドを 1 行ずつ、タブ区切り、見出しなしで出力します。\n"
            "列: キー、名前、レコード内の位置 (0～470)、バイト数、ビット (フラグのみ 0～7)、\n"
            "種類 (text / byte / word / style / code / flag)、範囲。\n",
            runFields},
};

}  // namespace

std::span<const Command> commands() {
    return kCommands;
}

int runVarnUnit(const Args& args, Io& io) {
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        std::ostream& to = args.empty() ? io.err : io.out;
        to << kUsage;
        for (const Command& c : commands()) to << "  " << c.name << "\t" << c.summary << "\n";
        return args.empty() ? kRefused : kSuccess;
    }
    if (args[0] == "--version") {
        io.out << "varn-unit " << kVersion << "\n";
        return kSuccess;
    }
    for (const Command& c : commands()) {
        if (c.name != args[0]) continue;
        const Args rest(args.begin() + 1, args.end());
        if (!rest.empty() && (rest[0] == "--help" || rest[0] == "-h")) {
            io.out << c.help;
            return kSuccess;
        }
        return c.run(rest, io);
    }
    io.err << "varn-unit: 「" << args[0]
           << "」というコマンドはありません。varn-unit --help を見てください。\n";
    return kRefused;
}

}  // namespace varn::cli
