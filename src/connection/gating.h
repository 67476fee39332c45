// Which commands of the main window are available: the function column's buttons and the
// options panel's buttons, by access level and by whether the link is up. A table of
// rules over the level and the link; it reads nothing else and sends nothing.
#pragma once

#include "connection/screen_model.h"

namespace rkx {

// What a part asks of the gating; its host adds the link's state and passes it on.
class FunctionButtonsGate {
  public:
    // The window's commands are offered again (`enable`) or taken while the part holds it.
    virtual void SetFunctionButtons(bool enable) = 0;

  protected:
    ~FunctionButtonsGate() = default;
};

class OptionsButtonsGate {
  public:
    // The options panel's own buttons, hidden while something covers the panel.
    virtual void SetOptionsButtons(bool visible) = 0;

  protected:
    ~OptionsButtonsGate() = default;
};

class Gating {
  public:
    Gating(const AccessLevel& access, FunctionColumnModel& functions, OptionsPanelModel& options)
        : access_(access), functions_(functions), options_(options) {}

    // The window's commands are offered (`enable`) or taken while a panel or a sequence
    // holds the window; the pump test needs an open port on an online link.
    void SetFunctionButtons(bool enable, bool onlineWithPortOpen);
    // The settings button offered whatever the others are.
    void KeepSettingsOffered() { functions_.f4.enabled = true; }
    // The options panel's Scaling, OK and Cancel, and OK's caption.
    void SetOptionsButtons(bool visible, bool online);
    void SetOptionsOkCaption(bool online);

  private:
    const AccessLevel& access_;
    FunctionColumnModel& functions_;
    OptionsPanelModel& options_;
};

}  // namespace rkx
