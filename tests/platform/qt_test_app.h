// One QApplication for a whole test program, off screen unless the caller chose a platform.
#pragma once

#include <QApplication>

namespace rkx::test {

inline QApplication& QtTestApp() {
    static int argc = 1;
    static char name[] = "rkx-tests";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static auto* app = new QApplication(argc, argv);
    return *app;
}

}  // namespace rkx::test
