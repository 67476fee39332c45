// Modal message boxes. The engine names the kind, text and buttons; the answer tells a box
// closed from its title bar apart from OK, which some questions treat differently.
#pragma once

#include <string>

namespace rkx {

enum class BoxKind { Plain, Information, Warning, Error };
enum class BoxButtons { Ok, YesNo, CancelIgnore };
enum class BoxAnswer { Ok, Yes, No, Cancel, Ignore, ClosedFromTitleBar };

class Dialogs {
  public:
    virtual ~Dialogs() = default;
    virtual BoxAnswer showBox(BoxKind kind, const std::string& text, BoxButtons buttons) = 0;
};

}  // namespace rkx
