/*
 * Runs the Win32 editor and returns its result as exit code.
 */
#include "win32/editor_app.h"

int main() {
    return varn::win32::runEditor();
}
