/*
 * Holds the table of the program's commands and hands the command line to one of them. The first
 * argument decides: general help, the version, or a name looked up in the table, whose function
 * then gets the remaining arguments and the streams. The list in the general help and the lookup
 * both go through the same table, so they cannot disagree. The result is the exit status in each
 * case.
 */
#include "cli/commands.h"

#include <array>
#include <ostream>

#include "varn_version.h"

namespace varn::cli {
namespace {

// The head of the general help. runVarnUnit prints the table's names and summaries straight after
// it, so it must end with the heading of that list and a line break. The exit codes named here
// repeat the constants in commands.h and have to change with them.
constexpr const char* kUsage =
    "使い方: varn-unit コマンド [引数…]\n"
    "リアルタイムヴェルダリスのユニットデータファイル (Unit.vz4) を読み書きします。\n"
    "終了コード: 0 成功、1 差分あり (diff / check)、2 使い方の誤りか入力の拒否。\n"
    "各コマンドの説明: varn-unit コマンド --help\n\n"
    "コマンド:\n";

// The array takes its size from its entries, so adding one is enough for a command to be listed,
// found and given its --help. Entries are filled in by position: name, summary, help, function.
// The pieces of a help text are joined by the language with nothing between them, so each line
// carries its own line break, the last one too, since the text is printed as it is. The usage
// lines of diff, dsb and check are written again in the sources of those commands; a changed
// option has to be changed in both places.
const std::array kCommands = {
    Command{"fields", "フィールドの一覧（キー、名前、位置、大きさ、ビット、種類、範囲）",
            "使い方: varn-unit fields\n"
            "ユニットレコードの全フィールドを 1 行ずつ、タブ区切り、見出しなしで出力します。\n"
            "列: キー、名前、レコード内の位置 (0～470)、バイト数、ビット (フラグのみ 0～7)、\n"
            "種類 (text / byte / word / style / code / flag)、範囲。\n",
            runFields},
    Command{
        "diff", "2 つのユニットデータファイルの違いを一覧",
        "使い方: varn-unit diff A B [--format text|csv|json]\n"
        "2 つのファイルの違いを、次の順に 1 件 1 行で出力します。ファイル「-」は標準入力です\n"
        "（一方だけ）。ユニットの番号はウィンドウと同じ 1～400 です。\n"
        "  1. ユニットごとに、違うフィールド: unit 12 hp: 40 -> 45\n"
        "     文字は \"…\" で囲み dump と同じく書きます（「\\\\」で「\\」、「\\x81」で 1 バイト）。\n"
        "     コード値は項目名を添えます: unit 3 type: 5 (項目名) -> 7 (項目名)\n"
        "  2. ヘッダー: 国名 nation 3: \"A\" -> \"B\"、国名に出ないバイト header byte 200: 0x00 -> 0x12\n"
        "  3. どのフィールドの値にも出ないバイト（どのフィールドにも属さないバイト、文字の NUL より\n"
        "     後ろ、フラグのバイトの使われていないビット、値の写しのバイト）を、レコード内の位置で:\n"
        "     unit 12 byte 470: 0x00 -> 0x01、400 件のレコードより後ろの余りはファイル内の位置で:\n"
        "     tail byte 188700: 0x00 -> 0x01\n"
        "  大きさが違えば size: 188656 -> 188700 bytes（共通の長さまでを比べます）\n"
        "  最後に件数: differences: 5\n"
        "  --format csv   列 place,index,key,label,offset,a,b,a_text,b_text の表（place は field、\n"
        "                 nation、header、byte、tail、size。index はユニットか国の番号、値は dump の\n"
        "                 セルと同じ、バイトは 10 進）\n"
        "  --format json  {\"a\",\"b\",\"size_a\",\"size_b\",\"count\",\"differences\":[…]}\n"
        "終了コード: 0 同じ、1 違いあり、2 読めないファイル（理由を表示）か使い方の誤り。\n",
        runDiff},
    Command{
        "dsb", "差分ファイル (.dsb) を作る・当てる・中身を見る",
        "使い方: varn-unit dsb make BACKUP FILE -o OUT.dsb [--force]\n"
        "        varn-unit dsb apply BACKUP IN.dsb -o OUT [--force]\n"
        "        varn-unit dsb show BACKUP IN.dsb [--format text|csv|json]\n"
        "エディターの「差分データの出力」「差分データの入力」と同じ差分ファイルを扱います。\n"
        "差分ファイルは、バックアップ (UNIT_VZ4.BAK など) とユニットデータの各バイトについて\n"
        "NOT (バックアップ XOR データ) を並べたもので、データと同じ大きさです。\n"
        "  make   FILE をバックアップと比べた差分ファイルを OUT.dsb に書きます。バックアップは\n"
        "         FILE と同じ長さ以上が必要です。出力先にバックアップや FILE は指定できません。\n"
        "  apply  バックアップに差分ファイルを当てたユニットデータを OUT に書きます。結果の大きさは\n"
        "         差分ファイルの大きさで、バックアップはその長さ以上が必要です。\n"
        "  show   apply で変わる内容を diff と同じ形式で出力します（バックアップ → 結果）。\n"
        "apply と show は、結果にどのエディターも書かない値（Shift-JIS でない文字、一覧にない\n"
        "コード、欄より桁の多い数）が、バックアップになかった所に出ると、一つずつ標準エラーに\n"
        "挙げます。別の元データで作られた差分ファイルの印です。apply はそのとき何も書きません。\n"
        "  --force  エディターなどが書き込み用に開いている出力先にも、上の値が出る結果も書き込み\n"
        "           ます（そのエディターがその後で書き込むと、この変更は失われます）。\n"
        "ファイルの代わりに「-」で標準入力（読むのは 1 つだけ）・標準出力を使えます。書き込みは\n"
        "一時ファイルを経由し、途中で失敗しても元のファイルは壊れません。\n"
        "終了コード: 0 成功（show は変更なし）、1 show で変更あり、2 拒否（理由を表示）。\n",
        runDsb},
    Command{
        "check", "ユニットデータファイルを調べ、エディターで開けるかと気になる値を報告",
        "使い方: varn-unit check ファイル… [--pictures フォルダー]\n"
        "ファイルごとに「== ファイル名」で始まる報告を標準出力に書きます。ファイル「-」は標準入力\n"
        "です。\n"
        "  refused: エディターが開かないファイル（見つからない、通常のファイルでない、400 件の\n"
        "           レコードに満たない、64 MiB を超える）とその理由\n"
        "  note:    400 件のレコードの後ろの余りのバイト数（エディターはそのまま残します）、\n"
        "           絵のフォルダーがなく絵を調べなかったこと\n"
        "  続いて 1 件 1 行の指摘（unit はウィンドウと同じ 1～400、キーは varn-unit fields）:\n"
        "    unit 12 name: Shift-JIS の文字として読めないバイトか制御文字（文字のフィールドと国名）\n"
        "    unit 12 type: 一覧にないコード（ユニット種別、搭乗フラグ、武器種別）\n"
        "    unit 12 style: 戦闘表示の絵 UNITnnn.BMP が絵のフォルダーにない（名前のあるユニット\n"
        "                   だけ。大文字小文字は区別しません）\n"
        "    unit 12 hp: ウィンドウの欄の桁数より桁が多い値（フィールドの一覧は varn-unit fields）\n"
        "  最後に件数: findings: 4\n"
        "  --pictures フォルダー  絵のフォルダー（既定はファイルと同じ場所の UNIT フォルダー）\n"
        "終了コード: 0 指摘なし、1 指摘あり、2 開けないファイルあり（複数のファイルでは最も重いもの）。\n",
        runCheck},
    Command{
        "dump", "ユニットの表を CSV / TSV / JSON で出力",
        "使い方: varn-unit dump ファイル… [--format csv|tsv|json|xlsx] [--units 一覧] [--fields キー,…]\n"
        "                       [--labels] [--quote-text] [--encoding 文字コード] [--no-bom]\n"
        "ユニット 1 行（JSON は 1 オブジェクト）の表を標準出力に書きます。ファイル「-」は標準入力\n"
        "です。\n"
        "列: unit (1～400)、続いて全フィールドを varn-unit fields の順に（--fields ではその順に）。\n"
        "キーは varn-unit fields で一覧できます。コード値の列 (type、ride_type、weapon1_type…) の後\n"
        "には、画面に出る項目名の列「キー_text」が付きます（load ではどちらを書き換えてもよい）。\n"
        "ファイルを複数指定すると、先頭にファイル名の列 file が付いた 1 つの表になります。\n"
        "  --format      csv（既定、RFC 4180、必要なセルだけ \" で囲む）、tsv（タブ区切り、タブ・\"・\n"
        "                改行を含むセルは \" で囲む）、json（オブジェクトの配列、数値は数値、文字は文字列）、\n"
        "                xlsx（Excel のブック、数値は数値のセル、文字は文字のセル。Linux 版のみ）\n"
        "  --units       出力するユニット: 1-400、3,7,9、1-10,20 など（既定は全部）\n"
        "  --fields      出力するフィールドのキーをコンマ区切りで\n"
        "  --labels      見出しをキーではなく日本語の名前にする（unit は「ユニット」、file は\n"
        "                「ファイル」、キー_text は名前 + 「（表示）」）\n"
        "  --quote-text  文字のセルをすべて \" で囲む（表計算ソフトで「引用符で囲まれたフィールドを\n"
        "                文字列として扱う」と、007 や 3/4 が数値や日付に変わりません）\n"
        "  --encoding    utf-8（既定）、cp932（Shift-JIS）、utf-16（BOM 付きリトルエンディアン）\n"
        "  --no-bom      UTF-8 の csv / tsv の先頭に BOM を付けない（既定では付けるので、Excel で\n"
        "                ダブルクリックしても文字化けしません）\n"
        "数値は 10 進、フラグは 0 か 1。文字は Shift-JIS を UTF-8 にして書き、「\\」は「\\\\」と\n"
        "2 つ重ね、Shift-JIS の文字にならないバイト（制御文字も）は「\\x81」のように 16 進 2 桁で\n"
        "書きます。この表を load に渡すと元のバイトに戻ります。\n",
        runDump},
    Command{
        "nations", "12 か国の国名を出力",
        "使い方: varn-unit nations ファイル\n"
        "ヘッダーの 12 か国の国名を 1 行ずつ「番号 (1～12) タブ 国名」で出力します。ファイル「-」は\n"
        "標準入力です。国名は dump の文字と同じく書きます（「\\」は「\\\\」、Shift-JIS の文字に\n"
        "ならないバイトは「\\xHH」）。\n",
        runNations},
    Command{
        "load", "CSV / TSV / JSON の表をユニットデータに書き込む",
        "使い方: varn-unit load ファイル --from 表 [--format csv|tsv|json|xlsx] [--encoding 文字コード]\n"
        "                       [--file 名前] [--ignore-unknown] [--thousands] [--round]\n"
        "                       [--strict-text] [--dry-run] [--force] [--past-limit]\n"
        "                       [-o 出力]\n"
        "表（dump の出力を編集したものなど）のセルをファイルのユニットに書き込みます。\n"
        "変わるのは表にあるユニットの、表にある列だけです。記録済みの値と同じセルは何も変えず、\n"
        "ほかのバイト（ヘッダー、ファイル末尾の余り）はそのまま残ります。\n"
        "表の形式は拡張子 (.csv、.tsv、.txt = tsv、.json、.xlsx) か --format で決まります。表「-」は\n"
        "標準入力です。改行は CRLF でも LF でも構いません。csv と tsv のセルは \" で囲めます\n"
        "（RFC 4180、\"\" で \"）。空の行（,,, だけの行も）と、見出しのない列の空のセル（行末の\n"
        "余分な区切りなど）は読み飛ばします。\n"
        "文字コードは BOM（UTF-8、UTF-16）があればそれで決まります。BOM がなければ UTF-8 か\n"
        "Shift-JIS (CP932、Excel の「CSV (コンマ区切り)」) で、どちらとしても読める表は記録済みの\n"
        "文字と合う読み方をし、決められなければ理由を示して拒否します。--encoding utf-8|cp932|\n"
        "utf-16 で指定もできます。\n"
        "見出しはキーでも日本語の名前 (dump --labels) でもよく、unit の列が必要です。キーは\n"
        "varn-unit fields で一覧できます。キー_text の列は、コードの列が変わっていなければ項目名\n"
        "として書き込みます（両方が変わって食い違えば拒否）。\n"
        "文字のセルは dump と同じ書き方です（「\\\\」で「\\」、「\\x81」で 1 バイト）。タブや改行\n"
        "などの制御文字は書き込めません。数値は 5450.0 のような小数点以下が 0 の形も読みます。\n"
        "1 つでも不正なセル（数値でない、整数でない、範囲外、Shift-JIS で書けない文字、40 バイトを\n"
        "超える文字、知らない列、1～400 以外や重複したユニット番号、セルの数が見出しと違う行）が\n"
        "あれば何も書き込まず、問題を「表:行:列(キー): 理由: 値（ユニット 番号、キー）」の形で\n"
        "20 件まで表示して終了コード 2 で終わります。JSON の列はオブジェクトの中の何番目のメンバー\n"
        "かです。\n"
        "  --file 名前       file の列が「名前」の行だけを読みます（複数のファイルの dump から 1 つ）\n"
        "  --ignore-unknown  知らない名前の列と見出しのない列（メモの列など）を読み飛ばします\n"
        "  --thousands       3,040 のような 3 桁区切りの数値を読みます（\" で囲まれたセルでは常に）\n"
        "  --round           小数を四捨五入します（既定では「整数ではありません」で拒否）\n"
        "  --strict-text     表計算ソフトが数値・日付・式として読み替えたように見える文字のセル\n"
        "                    （007 → 7、3/4 → 日付など）を拒否します（既定では注意を表示して書き込み）\n"
        "  --dry-run  変わるフィールドを「ユニット タブ キー タブ 旧 → 新」で 1 行ずつ、最後に件数を\n"
        "             表示し、何も書き込みません（読み替えに見える文字には印を付けます）\n"
        "  -o 出力    ファイルはそのままにして、結果を別のファイルに書きます（「-」で標準出力）\n"
        "  --force    エディターが書き込み用に開いているファイルにも書き込みます（エディターは\n"
        "             次の書き込みの前に、ファイルが変わったことを尋ねます）\n"
        "数値のセルは、エディターの欄が受け付ける範囲（2 桁の欄は 0～99、3 桁は 0～255、5 桁は\n"
        "0～65535）までです。\n"
        "  --past-limit  数値をバイトに入るだけ（0～255、0～65535）受け付けます。範囲を超えた値は\n"
        "             エディターの画面では編集できません（表示はされ、触らなければそのまま残ります）\n",
        runLoad},
    Command{
        "patch", "パッチ（読める差分、JSON）を作る・当てる・まとめる・見る",
        "使い方: varn-unit patch make 元のファイル 変更後のファイル -o 出力.json\n"
        "        varn-unit patch apply ファイル パッチ.json… -o 出力 [--force]\n"
        "        varn-unit patch merge パッチ.json… -o 出力.json [--prefer later|earlier]\n"
        "        varn-unit patch show パッチ.json\n"
        "パッチは、MOD が変えたフィールドを 1 件ずつ、変更前と変更後の値で書いた JSON (UTF-8) の\n"
        "ファイルです。作ったときの元のファイルの大きさと SHA-256 (sha256sum と同じ) も記録します。\n"
        "値は dump のセルと同じ書き方です。どのフィールドにも出ないバイトは、位置と数値で書きます。\n"
        "  make   変更後のファイルを元のファイルと比べたパッチを書きます。元のファイルに当てると、\n"
        "         変更後のファイルにバイト単位で戻ります。2 つのファイルは同じ大きさが必要です。\n"
        "  apply  ファイルにパッチを順に当てて、結果を出力に書きます（出力をファイルと同じにすると\n"
        "         そのファイルを書き換えます。エディターが書き込み用に開いていれば書きません）。\n"
        "         変更前の値がファイルの値と違う変更（食い違い）があれば、一つずつ表示して何も\n"
        "         書き込みません。--force を付けると、それでも当てます。すでに変更後の値のところは\n"
        "         そのままです。別のファイルから作られたパッチは、その旨を表示します。\n"
        "  merge  同じ元のファイルから作ったパッチを 1 つにまとめます。同じ場所を違う値に変える\n"
        "         パッチがあれば、その場所を表示し、--prefer がなければ何も書かず終了コード 1 で\n"
        "         終わります。--prefer later は後のパッチ、--prefer earlier は前のパッチを優先して\n"
        "         書きます。\n"
        "  show   パッチの中身を diff と同じ形式で 1 件 1 行に出力します。\n"
        "ファイルの代わりに「-」で標準入力（読むのは 1 つだけ）・標準出力を使えます。\n"
        "終了コード: 0 成功、1 merge で食い違いあり（書き込みなし）、2 拒否（理由を表示）。\n",
        runPatch},
};

}  // namespace

// The span looks at the static table and copies nothing, so callers may keep it, or references to
// its entries, for as long as the program runs.
std::span<const Command> commands() {
    return kCommands;
}

// Tries its cases in a fixed order: help, version, then the commands by name. A table entry named
// "help" or "--version" would therefore never be reached. Messages about the command line itself
// are written here, while those about a command's arguments are left to its function.
int runVarnUnit(const Args& args, Io& io) {
    // The test for no arguments has to come first: it keeps args[0] from being read in an empty
    // vector. As this branch returns, the code below can read args[0] without testing again.
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        // The same text serves two cases. Help that was asked for is the program's output and
        // gives success; a call with no arguments is wrong usage, so the text goes to the error
        // stream with status 2 and a pipe on the standard output receives nothing.
        std::ostream& to = args.empty() ? io.err : io.out;
        to << kUsage;
        // A tab parts name and summary, one command to a line. The long help text is left out here
        // and printed when that command is asked for it.
        for (const Command& c : commands()) to << "  " << c.name << "\t" << c.summary << "\n";
        return args.empty() ? kRefused : kSuccess;
    }
    // What follows the option is not looked at: "--version diff" prints the version and succeeds.
    if (args[0] == "--version") {
        io.out << "varn-unit " << kVersion << "\n";
        return kSuccess;
    }
    // A plain search from the top, comparing whole names with case: "Diff" or "dif" does not find
    // "diff". If two entries had the same name, the first would win.
    for (const Command& c : commands()) {
        if (c.name != args[0]) continue;
        // Drops the command's name, so "diff A B" hands over A and B. The copy holds views, not
        // text: the characters still belong to the caller of runVarnUnit and must live until the
        // command returns. Adding 1 to begin() is valid because args is known not to be empty.
        const Args rest(args.begin() + 1, args.end());
        // Help is answered here, before the command runs, so the commands need no code for it. It
        // counts directly after the name and nowhere later: "diff --help" prints the text, while
        // "diff A --help" passes both arguments on to runDiff.
        if (!rest.empty() && (rest[0] == "--help" || rest[0] == "-h")) {
            io.out << c.help;
            return kSuccess;
        }
        // The command's status becomes the program's unchanged, so a command has to return one of
        // the three values in commands.h to keep to the exit codes that the help promises.
        return c.run(rest, io);
    }
    // Reached when no name matched. An unknown option in first place, such as "-x", also ends here
    // and is reported as an unknown command.
    io.err << "varn-unit: 「" << args[0]
           << "」というコマンドはありません。varn-unit --help を見てください。\n";
    // The same status as for refused input, so a script cannot mistake a mistyped command for a
    // difference found, which is 1.
    return kRefused;
}

}  // namespace varn::cli
