#include <iostream>

#include "demo/demo_data.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: varn-demo FOLDER\n";
        return 2;
    }
    varn::demo::writeDemoFolder(argv[1]);
    return 0;
}
