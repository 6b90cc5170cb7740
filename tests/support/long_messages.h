#pragma once

#include <string>
#include <vector>

namespace varn::test {

// Messages a box must show whole: a deep path of Japanese folder names, a path with a name no
// line can hold, and markup-like brackets; paths written with the given separator.
inline std::vector<std::string> longMessages(const std::string& root, char separator) {
    std::string deep = root;
    for (const char* part : {"home", "modder", "ゲーム", "リアルタイムヴェルダリス",
                             "改造版のテスト用フォルダー", "バックアップ", "2026年12月31日"})
        deep += std::string(part) + separator;
    const std::string unbroken =
        root + "home" + separator + std::string(150, 'a') + separator + "Unit.vz4";
    return {
        "ファイル「" + deep +
            "short.vz4」が短すぎます（10 バイト、必要なのは 188656 バイト以上）。\n"
            "ユニットデータを読み込めませんでした。",
        "バックアップ「" + unbroken +
            "」を読めないか、ユニットデータではありません。変更の印は付きません。",
        "ファイル「<" + deep + "units.csv>」は、ユニットデータではないようです。開きますか？",
    };
}

}  // namespace varn::test
