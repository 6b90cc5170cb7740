// The editor as `varn-editor` starts it, reporting the moment its main window is first exposed.
#include "qt/editor_app.h"
#include "startup_report.h"

int main(int argc, char** argv) {
    return varn::runEditor(argc, argv, [](QWidget&) { varn::bench::reportShownAndQuit(); });
}
