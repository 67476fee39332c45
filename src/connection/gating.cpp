#include "connection/gating.h"

namespace rkx {

namespace {

// When a button of the function column is offered: the level it needs, and whether it needs
// the link.
struct ButtonRule {
    Control FunctionColumnModel::*button;
    bool offeredUnderRestrictedAccess;
    bool needsOpenLink;
};

constexpr ButtonRule kButtonRules[] = {
    {&FunctionColumnModel::f2, false, false},
    {&FunctionColumnModel::f3, false, false},
    // The settings stay reachable: they hold the access panel.
    {&FunctionColumnModel::f4, true, false},
    {&FunctionColumnModel::f5, false, true},
    {&FunctionColumnModel::f7, false, false},
};

}  // namespace

void Gating::SetFunctionButtons(bool enable, bool onlineWithPortOpen) {
    const bool restricted = access_.restricted();
    for (const ButtonRule& rule : kButtonRules) {
        (functions_.*rule.button).enabled = enable &&
                                            (!restricted || rule.offeredUnderRestrictedAccess) &&
                                            (!rule.needsOpenLink || onlineWithPortOpen);
    }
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
