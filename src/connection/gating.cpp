#include "connection/gating.h"

namespace rkx {

void Gating::SetFunctionButtons(bool enable, bool onlineWithPortOpen) {
    auto& f = functions_;
    if (access_.restricted()) {
        f.f2.enabled = f.f3.enabled = f.f5.enabled = f.f7.enabled = false;
        f.f4.enabled = enable;
        return;
    }
    f.f2.enabled = f.f3.enabled = f.f4.enabled = f.f7.enabled = enable;
    f.f5.enabled = enable && onlineWithPortOpen;
}

void Gating::SetOptionsButtons(bool visible, bool online) {
    options_.scaling.visible = access_.no_access ? false : visible;
    options_.ok.visible = access_.restricted() ? false : visible;
    options_.cancel.visible = visible;
    SetOptionsOkCaption(online);
}

void Gating::SetOptionsOkCaption(bool online) {
    options_.ok.caption = online ? "&Send to ECU" : "&Ok";
}

}  // namespace rkx
