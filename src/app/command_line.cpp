#include "app/command_line.h"

#include <algorithm>
#include <cctype>

namespace rkx {

namespace {

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a == "--demo") {
            line.demo = true;
        } else if (a == "--port" && i + 1 < arguments.size()) {
            line.port = arguments[++i];
        } else if (a.rfind("--port=", 0) == 0) {
            line.port = a.substr(7);
        } else {
            line.switchArguments.push_back(a);
        }
    }

    const auto& args = line.switchArguments;
    const std::size_t examined = std::min<std::size_t>(args.size(), 3);
    for (std::size_t i = 0; i < examined; ++i) {
        if (args[i] == "-O") line.showSplash = false;
        if (Upper(args[i]) == "-C") line.autoConnect = false;
    }
    // Digit by digit over both arguments, so the highest matching digit wins.
    for (int digit = 1; digit <= 9; ++digit) {
        const std::string sw = "-" + std::to_string(digit);
        for (std::size_t i = 0; i < std::min<std::size_t>(args.size(), 2); ++i) {
            if (args[i] == sw) line.portSwitch = digit;
        }
    }
    return line;
}

}  // namespace rkx
