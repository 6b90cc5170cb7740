#!/usr/bin/env bash
# Tables of varn-unit through the programs modders edit them with: LibreOffice Calc (headless)
# with its default and its Japanese import settings, through CSV, ODS and XLSX, saved as UTF-8,
# CP932 and UTF-16 text, and varn-unit's own workbooks through Calc; and Python's csv writers. Each table is loaded back and compared byte
# for byte, or change by change.
#   libreoffice_round_trip_test.sh VARN_UNIT VARN_DEMO
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 VARN_UNIT VARN_DEMO" >&2; exit 2; }
unit=$(realpath "$1")
demo=$(realpath "$2")
command -v soffice >/dev/null || { echo "soffice is missing: tools/install-deps.sh test installs libreoffice-calc-nogui" >&2; exit 1; }
[ -x /usr/bin/python3 ] || { echo "/usr/bin/python3 is missing: tools/install-deps.sh test installs it" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$demo" demo >/dev/null
cp demo/Unit.vz4 Unit.vz4
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# LibreOffice with a profile of its own, so that runs side by side do not share one.
calc() {
    soffice -env:UserInstallation="file://$work/profile" --headless "$@" >>soffice.log 2>&1
}
# CSV filter options: separator, quote, character set (76 UTF-8, 60 CP932, 65535 UTF-16), first
# line, column types, language (1041 Japanese), quoted field as text, detect special numbers.
default_import="CSV:44,34,76,1"
japanese_import="CSV:44,34,76,1,,1041,false,true"
quoted_as_text="CSV:44,34,76,1,,1041,true,true"
export_as() { echo "csv:Text - txt - csv (StarCalc):$1"; }

# Loads table into the file given and says whether nothing changed.
loads_unchanged() {
    local file=$1 table=$2 what=$3
    if ! "$unit" load "$file" --from "$table" -o back.vz4 >load.out 2>load.err; then
        fail "$what: load refused: $(cat load.err)"
        return
    fi
    cmp -s "$file" back.vz4 || fail "$what: the file came back changed: $(cat load.out)"
}

# The demo file through each way into Calc and out again.
"$unit" dump Unit.vz4 >t.csv
for import in default_import japanese_import; do
    for via in csv ods xlsx; do
        rm -rf "in-$via" out
        if [ $via = csv ]; then
            calc --infilter="${!import}" --convert-to "$(export_as 44,34,76,1)" --outdir out t.csv
        else
            calc --infilter="${!import}" --convert-to $via --outdir "in-$via" t.csv
            calc --convert-to "$(export_as 44,34,76,1)" --outdir out "in-$via/t.$via"
        fi
        [ -f out/t.csv ] || { fail "demo $import $via: Calc wrote no table"; continue; }
        loads_unchanged Unit.vz4 out/t.csv "demo $import $via"
    done
done

# varn-unit's own workbook, read by Calc and saved again as XLSX, ODS and CSV.
"$unit" dump Unit.vz4 --format xlsx >own.xlsx
rm -rf out ods && calc --convert-to ods --outdir ods own.xlsx
calc --convert-to xlsx --outdir out ods/own.ods
calc --convert-to "$(export_as 44,34,76,1)" --outdir out own.xlsx
loads_unchanged Unit.vz4 out/own.xlsx "own workbook through ODS, saved as XLSX by Calc"
loads_unchanged Unit.vz4 out/own.csv "own workbook saved as CSV by Calc"

# Saved as Japanese Excel's CSV (CP932) and as Unicode text (UTF-16 LE, tabs).
rm -rf out && calc --infilter="$default_import" --convert-to "$(export_as 44,34,60,1)" --outdir out t.csv
loads_unchanged Unit.vz4 out/t.csv "demo saved as CP932"
if /usr/bin/python3 -c 'import sys; sys.stdin.buffer.read().decode("utf-8")' <out/t.csv 2>/dev/null; then
    fail "the CP932 table is valid UTF-8: it proves nothing"
fi
rm -rf out && calc --infilter="$default_import" --convert-to "txt:Text - txt - csv (StarCalc):9,34,65535,1" --outdir out t.csv
loads_unchanged Unit.vz4 out/t.txt "demo saved as UTF-16 text"

# Names a spreadsheet takes for numbers, dates and formulas.
printf 'unit,name\n1,007\n2,3/4\n3,1E5\n4,=1+1\n5,#N/A\n6,"say ""hi"""\n7,１２３\n8,1月2日\n9,ﾐｻｲﾙ\n10,1-2\n' >names.csv
"$unit" load Unit.vz4 --from names.csv -o hostile.vz4 >/dev/null
# Quoted as texts and imported with quoted fields as text, they come back byte for byte.
"$unit" dump hostile.vz4 --quote-text >q.csv
rm -rf out && calc --infilter="$quoted_as_text" --convert-to "$(export_as 44,34,76,1)" --outdir out q.csv
loads_unchanged hostile.vz4 out/q.csv "hostile names quoted as text"
# In a workbook they are text cells: through Calc and back byte for byte.
"$unit" dump hostile.vz4 --format xlsx >h.xlsx
rm -rf out ods && calc --convert-to ods --outdir ods h.xlsx && calc --convert-to xlsx --outdir out ods/h.ods
loads_unchanged hostile.vz4 out/h.xlsx "hostile names in a workbook through Calc"
# With the default import some are retyped: load names every changed cell as retyped, and
# --strict-text writes nothing.
"$unit" dump hostile.vz4 >h.csv
rm -rf out && calc --infilter="$default_import" --convert-to "$(export_as 44,34,76,1)" --outdir out h.csv
"$unit" load hostile.vz4 --from out/h.csv --dry-run >dry.out 2>dry.err || fail "retyped names: the dry run refused: $(cat dry.err)"
changed=$(grep -c $'\tname\t' dry.out || true)
marked=$(grep -c '（表計算ソフトの読み替え？）' dry.out || true)
[ "$changed" -gt 0 ] || fail "retyped names: Calc's default import retyped nothing"
[ "$changed" = "$marked" ] || fail "retyped names: $changed changed, $marked marked: $(cat dry.out)"
[ "$(grep -c -v $'\tname\t' dry.out)" = 1 ] || fail "retyped names: other fields changed: $(cat dry.out)"
cp hostile.vz4 strict.vz4
if "$unit" load strict.vz4 --from out/h.csv --strict-text >/dev/null 2>strict.err; then
    fail "retyped names: --strict-text wrote them"
fi
cmp -s hostile.vz4 strict.vz4 || fail "retyped names: --strict-text changed the file"

# Python's csv writers: TSV with every cell quoted and CRLF, numbers as floats (pandas' way),
# a UTF-8 mark; each loads back to the same bytes.
"$unit" dump hostile.vz4 --format tsv >h.tsv
TEXT_KEYS=$("$unit" fields | awk -F'\t' '$6 == "text" {print $1}') /usr/bin/python3 - <<'PY'
import csv, os
texts = set(os.environ["TEXT_KEYS"].split())
with open("h.tsv", encoding="utf-8-sig", newline="") as f:
    rows = list(csv.reader(f, delimiter="\t"))
with open("quoted.tsv", "w", encoding="utf-8", newline="") as f:
    csv.writer(f, delimiter="\t", quoting=csv.QUOTE_ALL, lineterminator="\r\n").writerows(rows)
def number(key, cell):
    return float(cell) if key not in texts and cell.isdigit() else cell
with open("floats.csv", "w", encoding="utf-8-sig", newline="") as f:
    w = csv.writer(f, quoting=csv.QUOTE_NONNUMERIC)
    w.writerow(rows[0])
    w.writerows([number(k, c) for k, c in zip(rows[0], row)] for row in rows[1:])
PY
loads_unchanged hostile.vz4 quoted.tsv "Python TSV, every cell quoted, CRLF"
grep -q '^1.0,' floats.csv || fail "Python floats: the units were not written as floats"
loads_unchanged hostile.vz4 floats.csv "Python CSV, numbers as floats, UTF-8 mark"

# A scripted edit: the price of one unit type times 1.1, as Python's floats give it; load rounds
# with --round, and the dry run lists exactly those units' prices.
/usr/bin/python3 - <<'PY'
import csv
with open("t.csv", encoding="utf-8-sig", newline="") as f:
    rows = list(csv.DictReader(f))
kind = rows[0]["type"]
expected = []
for row in rows:
    if row["type"] == kind:
        new = float(row["price"]) * 1.1
        if int(new + 0.5) != int(row["price"]):
            expected.append(f'{row["unit"]}\tprice\t{row["price"]} → {int(new + 0.5)}')
        row["price"] = new
with open("priced.csv", "w", encoding="utf-8", newline="") as f:
    w = csv.DictWriter(f, fieldnames=list(rows[0].keys()))
    w.writeheader()
    w.writerows(rows)
with open("priced.expected", "w", encoding="utf-8") as f:
    f.write("".join(line + "\n" for line in expected))
PY
"$unit" load Unit.vz4 --from priced.csv --round --dry-run >priced.out 2>priced.err || fail "price × 1.1: refused: $(cat priced.err)"
grep -v ' 件の変更' priced.out | diff priced.expected - >&2 || fail "price × 1.1: other changes than the prices"
[ -s priced.expected ] || fail "price × 1.1: no price changed"

# A workbook whose sheet unpacks past the largest table is refused before it is unpacked, within
# a memory limit a desktop has.
/usr/bin/python3 - <<'PY'
import zipfile
with zipfile.ZipFile("bomb.xlsx", "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("xl/worksheets/sheet1.xml", "<worksheet>" + " " * (80 << 20) + "</worksheet>")
PY
limit=(prlimit --as=1073741824)
# The sanitizers' shadow memory alone is far above that limit: their build runs without it.
# (ldd's list is read whole first: grep -q leaving a pipe early would fail ldd under pipefail,
# and the limit would then be kept for the sanitizers' build.)
libraries=$(ldd "$unit" 2>/dev/null || true)
if grep -q libasan <<<"$libraries"; then limit=(); fi
if "${limit[@]}" "$unit" load Unit.vz4 --from bomb.xlsx -o bomb.vz4 >/dev/null 2>bomb.err; then
    fail "a workbook unpacking to 80 MiB was loaded"
fi
grep -q '大きすぎます（64 MiB まで）' bomb.err || fail "the big workbook's refusal: $(cat bomb.err)"
[ ! -e bomb.vz4 ] || fail "the big workbook wrote a file"

if [ $failures -gt 0 ]; then
    echo "$failures failures; LibreOffice said:" >&2
    tail -20 soffice.log >&2
    exit 1
fi
echo "all spreadsheet round trips passed"
