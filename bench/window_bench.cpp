// The real main window (offscreen) on the demo file: showing one unit, stepping with the
// forward button and filling the unit list, beside a bare loop that sets as many widget texts.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench_timing.h"
#include "demo/demo_data.h"
#include "document/unit_document.h"
#include "editor/main_form.h"
#include "qt/main_window.h"
#include "qt/qt_platform.h"

namespace {

using varn::bench::median;

double timeOnce(const std::function<void()>& f) {
    return varn::bench::timeOnce<std::micro>(f);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    varn::QtPlatform platform;  // real picture loading; the benchmark asks no question
    varn::UnitDocument formDocument;
    varn::TVarn_Main form(formDocument, platform, false);
    // The demo folder, pictures included, so that every show loads its battle picture.
    QTemporaryDir folder;
    varn::demo::writeDemoFolder(folder.path().toStdString());
    form.document.unitFilePath = folder.filePath("Unit.vz4").toStdString();
    form.document.replaceImage(varn::UnitFileImage{varn::demo::makeDemoUnitFile()});
    form.suppressNewUnitWarning = true;
    varn::MainWindow window(form, platform);
    form.buildPictureCatalogue();
    window.show();
    QApplication::processEvents();

    std::vector<double> fills;
    for (int r = 0; r < 50; ++r) fills.push_back(timeOnce([&] { form.fillUnitList(); }));
    form.list("Uno").setIndex(0);

    // A show and the same number of widget changes made straight on the widgets, taken in turn
    // so that both meet the same load of the machine.
    const auto edits = window.findChildren<QLineEdit*>();
    const auto checks = window.findChildren<QCheckBox*>();
    const auto combos = window.findChildren<QComboBox*>();
    std::vector<double> shows;
    std::vector<double> bare;
    for (int round = 0; round < 3 * varn::kUnitCount; ++round) {
        shows.push_back(timeOnce([&] { form.showUnit(round % varn::kUnitCount); }));
        const QString text = QString::number(round % 97);
        bare.push_back(timeOnce([&] {
            for (QLineEdit* e : edits) e->setText(text);
            for (QCheckBox* c : checks) c->setChecked(round % 2);
            for (QComboBox* c : combos)
                if (c->objectName() != "Uno" && c->count() > 1) c->setCurrentIndex(round % 2);
        }));
    }

    auto* forward = window.findChild<QPushButton*>("Unit_Fwd");
    form.list("Uno").setIndex(0);
    form.showUnit(0);
    std::vector<double> steps;
    std::vector<double> painted;
    for (int i = 0; i < varn::kUnitCount - 1; ++i) {
        steps.push_back(timeOnce([&] { forward->click(); }));
        painted.push_back(steps.back() + timeOnce([&] { window.repaint(); }));
    }

    const double show = median(shows);
    const double loop = median(bare);
    std::printf("window: show one unit, median over %zu shows: %.1f us\n", shows.size(), show);
    std::printf("window: bare loop of %lld edit texts, %lld checks, %lld lists, median: %.1f us\n",
                static_cast<long long>(edits.size()), static_cast<long long>(checks.size()),
                static_cast<long long>(combos.size()), loop);
    std::printf("window: show / bare loop ratio: %.2f\n", show / loop);
    std::printf("window: step with Unit_Fwd, median over %zu steps: %.1f us\n", steps.size(),
                median(steps));
    std::printf("window: the same step including a repaint of the whole window: %.1f us\n",
                median(painted));
    std::printf("window: fillUnitList with the list widget, median over %zu fills: %.1f us\n",
                fills.size(), median(fills));
    return 0;
}
