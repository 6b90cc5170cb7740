// varn-icons: writes the program's icon, as the editor draws it, into the icon theme tree that is
// installed (hicolor/SIZExSIZE/apps/varn-editor.png and hicolor/scalable/apps/varn-editor.svg),
// or with --check compares that tree with the drawing and names every file that differs.
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "qt/program_icon.h"

namespace {

constexpr int kSizes[] = {16, 32, 48, 128, 256};

QString pngPath(const QString& root, int size) {
    return QStringLiteral("%1/hicolor/%2x%2/apps/varn-editor.png").arg(root).arg(size);
}

QString svgPath(const QString& root) {
    return root + "/hicolor/scalable/apps/varn-editor.svg";
}

QByteArray number(double v) {
    return QByteArray::number(v, 'g', 6);
}

// The shapes as SVG paths on the same 32-pixel grid, with hard edges as in the drawing.
QByteArray svgText() {
    QByteArray svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" "
        "viewBox=\"0 0 32 32\" shape-rendering=\"crispEdges\">\n";
    for (const varn::IconShape& shape : varn::programIconShapes()) {
        QByteArray d;
        for (qsizetype i = 0; i < shape.outline.size(); ++i) {
            const QPointF& pt = shape.outline[i];
            d += (i == 0 ? "M" : " L") + number(pt.x()) + " " + number(pt.y());
        }
        svg += "  <path fill=\"" + shape.color.name().toLatin1() + "\" d=\"" + d + " Z\"/>\n";
    }
    return svg + "</svg>\n";
}

bool write(const QString& root) {
    bool ok = true;
    for (int size : kSizes) {
        const QString path = pngPath(root, size);
        QDir().mkpath(QFileInfo(path).path());
        ok = varn::programIconImage(size).save(path, "PNG") && ok;
    }
    QDir().mkpath(QFileInfo(svgPath(root)).path());
    QFile svg(svgPath(root));
    ok = svg.open(QIODevice::WriteOnly | QIODevice::Truncate) && svg.write(svgText()) >= 0 && ok;
    return ok;
}

// The smooth scaling of Qt takes other code paths on other processors, which may round a channel
// differently by a step or two; a change to the drawing moves far more.
bool samePicture(const QImage& stored, const QImage& drawn) {
    const QImage a = stored.convertToFormat(QImage::Format_ARGB32);
    if (a.size() != drawn.size()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = drawn.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 2 || std::abs(qGreen(p) - qGreen(q)) > 2 ||
                std::abs(qBlue(p) - qBlue(q)) > 2 || std::abs(qAlpha(p) - qAlpha(q)) > 2)
                return false;
        }
    return true;
}

bool check(const QString& root) {
    bool same = true;
    auto differs = [&](const QString& path) {
        std::fprintf(stderr, "varn-icons: %s differs from the drawing\n", qPrintable(path));
        same = false;
    };
    for (int size : kSizes) {
        if (!samePicture(QImage(pngPath(root, size)), varn::programIconImage(size)))
            differs(pngPath(root, size));
    }
    QFile svg(svgPath(root));
    if (!svg.open(QIODevice::ReadOnly) || svg.readAll() != svgText()) differs(svgPath(root));
    return same;
}

}  // namespace

int main(int argc, char** argv) {
    const bool checking = argc == 3 && std::strcmp(argv[1], "--check") == 0;
    if (!checking && argc != 2) {
        std::fprintf(stderr, "usage: varn-icons [--check] FOLDER\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[argc - 1]);
    return (checking ? check(root) : write(root)) ? 0 : 1;
}
