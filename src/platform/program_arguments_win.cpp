// Windows keeps the command line as UTF-16; argv is its lossy ANSI copy, so it is read anew.
// shellapi.h needs what windows.h declares, so the order stays.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <QString>

#include "platform/program_arguments.h"

namespace rkx {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    std::vector<std::string> arguments;
    int count = 0;
    if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count); wide != nullptr) {
        for (int i = 1; i < count; ++i) {
            arguments.push_back(QString::fromWCharArray(wide[i]).toStdString());
        }
        LocalFree(wide);
        return arguments;
    }
    for (int i = 1; i < argc; ++i)
        arguments.push_back(QString::fromLocal8Bit(argv[i]).toStdString());
    return arguments;
}

Utf8Console::Utf8Console() : previousCodePage_(GetConsoleOutputCP()) {
    // No console (started from a window, output redirected by the caller): nothing to set.
    if (previousCodePage_ != 0) SetConsoleOutputCP(CP_UTF8);
}

Utf8Console::~Utf8Console() {
    if (previousCodePage_ != 0) SetConsoleOutputCP(previousCodePage_);
}

}  // namespace rkx
