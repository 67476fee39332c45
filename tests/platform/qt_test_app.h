// One QApplication for a whole test program, off screen unless the caller chose a platform.
#pragma once

#include <QApplication>

#include "platform/program_fonts.h"

namespace rkx::test {

inline QApplication& QtTestApp() {
    static int argc = 1;
    static char name[] = "rkx-tests";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static auto* app = [] {
        auto* made = new QApplication(argc, argv);
        LoadProgramFonts();  // the Windows build's, as its programs load them
        return made;
    }();
    return *app;
}

}  // namespace rkx::test
