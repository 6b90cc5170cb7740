/*
 * Reduces input for number boxes to plain digits in two stages. typeInto converts or refuses the
 * whole new text before the box changes; applyDigitRule then filters and cuts the text the box
 * already holds. Both store their result through setText, whose change handler runs inside the
 * call, so the rule has to tolerate being re-entered.
 */
#include <algorithm>
#include <cstdint>

#include "editor/digit_rule.h"
#include "editor/main_form.h"
#include "unitfile/code_tables.h"

namespace varn {

std::string keepDigits(std::string_view text, int cap) {
    // A negative cap becomes 0 before the cast, which would otherwise make it a huge count. With
    // cap 3, "1a234" gives "12".
    const std::size_t count = std::min(text.size(), static_cast<std::size_t>(std::max(cap, 0)));
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
        if (text[i] >= '0' && text[i] <= '9') out += text[i];
    return out;
}

std::optional<std::string> typedDigits(std::string_view sjis) {
    std::string out;
    for (std::size_t i = 0; i < sjis.size(); ++i) {
        const auto b = static_cast<unsigned char>(sjis[i]);
        if (b >= '0' && b <= '9') {
            out += static_cast<char>(b);
            continue;
        }
        // ０ … ９ are 0x82 0x4F … 0x82 0x58; any other byte, single or double, is no digit.
        const auto next = i + 1 < sjis.size() ? static_cast<unsigned char>(sjis[i + 1]) : 0;
        // A lead byte at the very end leaves next at 0, so a cut-off pair is refused too.
        if (b != 0x82 || next < 0x4F || next > 0x58) return std::nullopt;
        out += static_cast<char>('0' + (next - 0x4F));
        ++i;
    }
    return out;
}

std::string asciiDigitsOfUtf8(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // ０ … ９ are U+FF10 … U+FF19: EF BC 90 … EF BC 99.
        if (i + 2 < utf8.size() && static_cast<unsigned char>(utf8[i]) == 0xEF &&
            static_cast<unsigned char>(utf8[i + 1]) == 0xBC) {
            const auto last = static_cast<unsigned char>(utf8[i + 2]);
            if (last >= 0x90 && last <= 0x99) {
                out += static_cast<char>('0' + (last - 0x90));
                i += 2;
                continue;
            }
        }
        // Copies one byte; the rest of a multibyte character follows in later rounds, unchanged.
        out += utf8[i];
    }
    return out;
}

bool TVarn_Main::typeInto(EditBox& box, std::string sjis) {
    if (box.cap() > 0) {
        auto digits = typedDigits(sjis);
        if (!digits) return false;
        sjis = std::move(*digits);
    }
    box.setText(std::move(sjis));
    return true;
}

void TVarn_Main::applyDigitRule(EditBox& box) {
    const bool pricePart = box.name() == "Uorgno" || box.name() == "Uprice";
    // A shown value wider than the cap stays as it is until the box's text changes.
    if (!box.keptWideText().empty()) {
        if (box.text() == box.keptWideText()) {
            if (pricePart) updatePriceTotalHint();
            return;
        }
        box.setKeptWideText(std::string());
    }
    // The re-run ends because filtering is idempotent and setText ignores an equal text: with cap
    // 3, "12a4" becomes "12" and then stays.
    box.setText(keepDigits(box.text(), box.cap()));  // a different text re-runs this rule
    if (pricePart) updatePriceTotalHint();
}

void TVarn_Main::updatePriceTotalHint() {
    const long long count = decimalOrZero(edit("Uorgno").text());
    if (count <= 0) return;
    const long long price = decimalOrZero(edit("Uprice").text());
    // The product is formed in long long: 20 and 150 show 3000.
    edit("Uprice").setHint("値段は合計" + std::to_string(count * price) + "です。");
}

}  // namespace varn
