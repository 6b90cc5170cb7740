/*
 * Runs the Qt editor and returns its result as exit code.
 */
#include "qt/editor_app.h"

int main(int argc, char** argv) {
    return varn::runEditor(argc, argv);
}
