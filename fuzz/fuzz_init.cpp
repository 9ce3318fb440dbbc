// Every target runs inside a core application, as the program does, in a
// private HOME.
#include "fuzz_support.h"

#include <QCoreApplication>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    fuzz::privateHome();
    return 0;
}
