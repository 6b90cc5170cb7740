#include <exception>
#include <iostream>

#include "demo/demo_data.h"

// varn-demo FOLDER: writes a demo game folder (Unit.vz4, UNIT pictures, KWCFG.DAT) into FOLDER.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: varn-demo FOLDER\n";
        return 2;
    }
    try {
        varn::demo::writeDemoFolder(argv[1]);
    } catch (const std::exception& e) {
        std::cerr << "varn-demo: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
