// The program's arguments as UTF-8 text, whatever the system's own narrow encoding: a path
// with "ö" in it reaches the tool intact on Windows, whose argv uses the ANSI code page.
#pragma once

#include <string>
#include <vector>

namespace rkx {

// Without the program's name.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// While it lives, a console shows the program's UTF-8 output as written ("°C", "Jörg"):
// Windows' console reads it in its own code page otherwise, and gets its setting back at
// the end. A Linux terminal already reads UTF-8; output to a file or pipe is UTF-8 anyway.
class Utf8Console {
  public:
    Utf8Console();
    ~Utf8Console();
    Utf8Console(const Utf8Console&) = delete;
    Utf8Console& operator=(const Utf8Console&) = delete;

  private:
    unsigned previousCodePage_ = 0;
};

}  // namespace rkx
