// Battle pictures for the demo folder: one small drawing per style code, shaped after the kind of
// the first unit that uses it, with the code written in a corner.
#include <iterator>
#include <map>
#include <span>
#include <stdexcept>
#include <string>

#include "demo/demo_bitmap.h"
#include "demo/demo_data.h"
#include "unitfile/code_tables.h"
#include "unitfile/file_access.h"
#include "unitfile/record_layout.h"

namespace varn::demo {
namespace {

// The broad shape groups that the pictures distinguish. familyOfType maps a unit's type byte to
// one of them, and drawPicture then picks the matching drawing and its base colour.
enum class Family {
    Aircraft,
    Helicopter,
    Vehicle,
    Infantry,
    Ship,
    Submarine,
    Missile,
    Position,
    Robot
};

// The tests run upwards and the first match wins, so each line covers only what the lines above
// left over: type 20 fails the first two and is a Vehicle. Type 51 lies among the Position numbers
// but belongs to Submarine, so it must be caught before the test for 55. Anything above 55 becomes
// a Robot.
Family familyOfType(int type) {
    if (type <= 14) return Family::Aircraft;
    if (type <= 19) return Family::Helicopter;
    if (type <= 32) return Family::Vehicle;
    if (type <= 34) return Family::Infantry;
    if (type <= 45) return Family::Ship;
    if (type <= 47 || type == 51) return Family::Submarine;
    if (type <= 50) return Family::Missile;
    if (type <= 55) return Family::Position;
    return Family::Robot;
}

// Each style code gets its own shade of the family's body colour.
std::uint32_t shade(std::uint32_t base, int code) {
    // The tint is chosen by code modulo five, so codes 3 and 8 look alike and code 0 leaves the
    // base unchanged. The code must not be negative, or the index would fall before the table.
    static constexpr std::uint32_t kTints[] = {0x000000, 0x181818, 0x0C1800, 0x00100C, 0x180C00};
    const std::uint32_t t = kTints[code % 5];
    auto channel = [&](int shift) {
        // Each channel is added and capped by itself. With base 0xE8E8E8 and code 1, 0xE8 + 0x18
        // is 0x100, which becomes 0xFF; without the cap the carry would spill into the
        // neighbouring channel.
        const std::uint32_t v = ((base >> shift) & 0xFF) + ((t >> shift) & 0xFF);
        return (v > 0xFF ? 0xFF : v) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

// Later shapes cover earlier ones, here and in the other drawings, so the order of calls matters.
// The two wings share the edge from (60, 30) to (100, 30), and the upper one is tinted again to
// set it apart from the fuselage.
Canvas drawAircraft(std::uint32_t body) {
    Canvas c(160, 60, 0x87CEEB);
    c.fillEllipse(10, 24, 140, 14, body);           // fuselage
    c.fillTriangle(60, 30, 100, 30, 70, 56, body);  // wing
    c.fillTriangle(60, 30, 100, 30, 70, 6, shade(body, 1));
    c.fillTriangle(12, 30, 30, 30, 14, 10, body);  // tail fin
    c.fillEllipse(118, 26, 18, 7, 0x203040);       // canopy
    return c;
}

// The cabin comes after the mast and hides its foot.
Canvas drawHelicopter(std::uint32_t body) {
    Canvas c(64, 64, 0xA8D8F0);
    c.fillRect(4, 14, 56, 3, 0x303030);   // rotor
    c.fillRect(30, 16, 4, 10, 0x303030);  // mast
    c.fillEllipse(24, 24, 34, 22, body);  // cabin
    c.fillRect(4, 31, 24, 6, body);       // tail boom
    c.fillRect(2, 25, 4, 14, 0x303030);   // tail rotor
    c.fillEllipse(44, 28, 12, 9, 0x203040);
    c.fillRect(26, 50, 30, 3, 0x303030);  // skids
    return c;
}

Canvas drawVehicle(std::uint32_t body) {
    Canvas c(128, 64, 0x9BC48A);
    c.fillRect(0, 52, 128, 12, 0x7A5C3A);           // ground
    c.fillRect(14, 30, 100, 18, body);              // hull
    c.fillEllipse(40, 16, 44, 22, shade(body, 2));  // turret
    c.fillRect(80, 22, 44, 5, 0x404040);            // barrel
    c.fillEllipse(10, 42, 108, 14, 0x303030);       // tracks
    // Wheels start at x = 18, 36, 54, 72, 90 and 108; the last ends at 118, level with the end of
    // the tracks. They are drawn after the tracks to stay visible.
    for (int x = 18; x < 110; x += 18) c.fillEllipse(x, 44, 10, 10, 0x707070);
    return c;
}

// The helmet overlaps the top of the head, so it has to follow it.
Canvas drawInfantry(std::uint32_t body) {
    Canvas c(48, 96, 0xC8DCA0);
    c.fillEllipse(16, 6, 16, 16, 0xE0B890);    // head
    c.fillEllipse(14, 2, 20, 10, body);        // helmet
    c.fillRect(14, 22, 20, 36, body);          // torso
    c.fillRect(8, 24, 6, 30, shade(body, 1));  // arms
    c.fillRect(34, 24, 6, 30, shade(body, 1));
    c.fillRect(36, 18, 3, 40, 0x303030);        // rifle
    c.fillRect(15, 58, 8, 34, shade(body, 3));  // legs
    c.fillRect(25, 58, 8, 34, shade(body, 3));
    return c;
}

Canvas drawShip(std::uint32_t body) {
    Canvas c(160, 60, 0x87CEEB);
    c.fillRect(0, 42, 160, 18, 0x1E4E8C);           // sea
    // The hull is a four-sided shape made of two triangles that meet along the diagonal from (6,
    // 34) to (140, 48).
    c.fillTriangle(6, 34, 154, 34, 140, 48, body);  // hull
    c.fillTriangle(6, 34, 20, 48, 140, 48, body);
    c.fillRect(56, 20, 40, 14, shade(body, 1));  // superstructure
    c.fillRect(70, 6, 6, 14, 0x505050);          // mast
    c.fillRect(110, 28, 26, 4, 0x404040);        // gun
    return c;
}

// The background is the water here, and the sky is a strip of eight rows on top; the sail starts
// right at the waterline.
Canvas drawSubmarine(std::uint32_t body) {
    Canvas c(160, 40, 0x1E4E8C);
    c.fillRect(0, 0, 160, 8, 0x87CEEB);
    c.fillEllipse(8, 16, 144, 18, body);  // hull
    c.fillRect(60, 8, 18, 12, body);      // sail
    c.fillTriangle(4, 18, 14, 25, 4, 32, body);
    return c;
}

Canvas drawMissile(std::uint32_t body) {
    Canvas c(96, 32, 0x87CEEB);
    c.fillRect(14, 12, 64, 8, body);
    c.fillTriangle(78, 10, 92, 16, 78, 22, 0xC03030);  // nose
    // The fins mirror each other about y = 16, the middle line of the body.
    c.fillTriangle(14, 12, 4, 4, 24, 12, shade(body, 1));
    c.fillTriangle(14, 20, 4, 28, 24, 20, shade(body, 1));
    c.fillEllipse(0, 13, 12, 6, 0xFFA500);  // exhaust
    return c;
}

Canvas drawPosition(std::uint32_t body) {
    Canvas c(64, 64, 0xD8C090);
    c.fillEllipse(6, 30, 52, 30, 0xA89060);  // sand bank
    c.fillRect(14, 26, 36, 18, body);        // bunker
    c.fillRect(22, 32, 20, 4, 0x202020);     // slit
    c.fillRect(30, 6, 3, 20, 0x505050);      // flag pole
    c.fillRect(33, 6, 16, 10, 0xD03030);
    return c;
}

Canvas drawRobot(std::uint32_t body) {
    Canvas c(48, 96, 0xB0C4DE);
    c.fillRect(16, 6, 16, 14, shade(body, 2));  // head
    c.fillRect(20, 10, 8, 3, 0xFF4040);         // eye
    c.fillRect(10, 22, 28, 30, body);           // body
    c.fillRect(2, 24, 8, 28, shade(body, 1));   // arms
    c.fillRect(38, 24, 8, 28, shade(body, 1));
    c.fillRect(12, 54, 10, 38, shade(body, 3));  // legs
    c.fillRect(26, 54, 10, 38, shade(body, 3));
    return c;
}

// The style code tints the family colour once here; the drawings tint single parts further from
// that result.
Canvas drawPicture(int type, int code) {
    switch (familyOfType(type)) {
        case Family::Aircraft:
            return drawAircraft(shade(0x8090A0, code));
        case Family::Helicopter:
            return drawHelicopter(shade(0x5A6A3A, code));
        case Family::Vehicle:
            return drawVehicle(shade(0x556B2F, code));
        case Family::Infantry:
            return drawInfantry(shade(0x4B5E32, code));
        case Family::Ship:
            return drawShip(shade(0x8A8F96, code));
        case Family::Submarine:
            return drawSubmarine(shade(0x2A2A30, code));
        case Family::Missile:
            return drawMissile(shade(0xE8E8E8, code));
        case Family::Position:
            return drawPosition(shade(0x6B6B5A, code));
        case Family::Robot:
            return drawRobot(shade(0x4060A0, code));
    }
    // Every family returns above, so this plain grey square only serves a value outside the
    // enumeration.
    return Canvas(64, 64, 0x808080);
}

}  // namespace

void writeDemoPictures(const std::filesystem::path& folder, const std::vector<std::uint8_t>& file) {
    const std::uint16_t styleAt = fieldForControl("Ustyle")->offset;
    const std::uint16_t typeAt = fieldForControl("Utype")->offset;
    const std::uint16_t nameAt = fieldForControl("Uname")->offset;

    // The unit type of the first named unit using each code; codes only empty slots use get no
    // picture, nor does the highest code, so that the missing-picture warning can be seen.
    std::map<std::string, int> typeOfCode;
    // Stops at the first record that does not fit whole, so a short file gives fewer pictures and
    // bytes after the last record are ignored.
    for (int i = 0; i < kUnitCount && recordOffset(i) + kRecordSize <= file.size(); ++i) {
        const auto r = std::span(file).subspan(recordOffset(i), kRecordSize);
        // A name starting with a zero byte marks an empty slot.
        if (r[nameAt] == 0) continue;
        // The style is stored low byte first: bytes 0x2C 0x01 give 300. try_emplace keeps the
        // entry already there, so later units with the same code do not change its type.
        typeOfCode.try_emplace(threeDigitCode(r[styleAt] | (r[styleAt + 1] << 8)), r[typeAt]);
    }
    // The map is sorted by code, so its last entry is the highest. A lone code keeps its picture,
    // and the size test also keeps std::prev away from an empty map.
    if (typeOfCode.size() >= 2) typeOfCode.erase(std::prev(typeOfCode.end()));

    const std::filesystem::path pictures = folder / "UNIT";
    std::error_code ec;
    // A folder that already exists is no error, so the demo can be written again over an earlier
    // one.
    std::filesystem::create_directories(pictures, ec);
    if (ec) throw std::runtime_error("cannot create " + pictures.string() + ": " + ec.message());
    for (const auto& [code, type] : typeOfCode) {
        Canvas picture = drawPicture(type, std::stoi(code));
        // Black digits one pixel down and right, then white ones on top, give a shadow that keeps
        // the code readable on light and dark backgrounds.
        picture.drawDigits(3, 3, code.c_str(), 2, 0x000000);
        picture.drawDigits(2, 2, code.c_str(), 2, 0xFFFFFF);
        const auto bytes = encodeBmp24(picture);
        const Status written =
            writeFileSafely(pictures / ("UNIT" + code + ".BMP"), bytes, Replace::CreateOrReplace);
        // The first failed write ends the run; pictures written before it stay on disk.
        if (!written) throw std::runtime_error(written.error().message);
    }
}

}  // namespace varn::demo
