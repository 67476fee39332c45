// The program's arguments as UTF-8 text, whatever the system's own narrow encoding: a path
// with "ö" in it reaches the tool intact on Windows, whose argv uses the ANSI code page.
#pragma once

#include <string>
#include <vector>

namespace rkx {

// Without the program's name.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace rkx
