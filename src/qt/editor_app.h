#pragma once

#include <functional>

class QWidget;

namespace varn {

// The whole editor: the single-instance lock, the Qt application with its Japanese translations,
// the platform, the window model and its view, the start-up sequence and the event loop.
// whenShown, if given, runs once the main window has first been exposed (for start-up timing).
int runEditor(int argc, char** argv, const std::function<void(QWidget&)>& whenShown = {});

}  // namespace varn
