// The gating of the window's commands by the engine's state, and the key table that mirrors
// the buttons.
#include "connection/engine.h"

namespace rkx {

// The gating gets `enable` together with whether the keeper is online with its port open; the
// options buttons and caption below get only whether it is online.
void Engine::SetFunctionButtons(bool enable) {
    gating_.SetFunctionButtons(enable, keeper_.OnlineWithPortOpen());
}

void Engine::SetOptionsButtons(bool visible) {
    gating_.SetOptionsButtons(visible, keeper_.online());
}

void Engine::SetOptionsOkCaption() {
    gating_.SetOptionsOkCaption(keeper_.online());
}

// Only the first row for `key` is weighed: if its Alt state, its button or the access it needs
// rules it out, nothing runs and None is returned; otherwise the row's action runs here and its
// command is returned for the view to carry out.
ViewCommand Engine::HandleKey(Key key, bool alt) {
    enum class AltHeld { Either, No, Yes };
    // A key does what its button does, and only while the button is offered; the keys with no
    // button need the controller's access, or only read (help, trend, history, shortcuts).
    struct KeyRow {
        Key key;
        AltHeld alt;
        // Which button of the function column must be enabled for the key to act; nullptr for a
        // key with no button, which is then always offered.
        Control FunctionColumnModel::*button;
        bool needsAccess;
        ViewCommand command;
        void (*act)(Engine&);
    };
    static constexpr KeyRow kKeys[] = {
        {Key::F1, AltHeld::Either, nullptr, false, ViewCommand::OpenHelp, nullptr},
        {Key::F2, AltHeld::Either, &FunctionColumnModel::f2, false, ViewCommand::OpenFile, nullptr},
        {Key::F3, AltHeld::Either, &FunctionColumnModel::f3, false, ViewCommand::SaveFile, nullptr},
        {Key::F4, AltHeld::No, &FunctionColumnModel::f4, false, ViewCommand::None,
         [](Engine& e) { e.optionsControl_.Open(); }},
        {Key::F5, AltHeld::Either, &FunctionColumnModel::f5, false, ViewCommand::None,
         [](Engine& e) { e.pumpTest_.Open(); }},
        {Key::F6, AltHeld::Either, nullptr, false, ViewCommand::ShowTrend, nullptr},
        {Key::F7, AltHeld::Either, &FunctionColumnModel::f7, false, ViewCommand::None,
         [](Engine& e) { e.control_.OpenUpDownMenu(); }},
        {Key::F8, AltHeld::Either, nullptr, false, ViewCommand::ShowHistory, nullptr},
        {Key::F10, AltHeld::Either, nullptr, true, ViewCommand::None,
         [](Engine& e) { e.ToggleOnline(); }},
        {Key::S, AltHeld::Yes, nullptr, true, ViewCommand::None,
         [](Engine& e) { e.control_.Upload(); }},
        {Key::P, AltHeld::Yes, nullptr, true, ViewCommand::None,
         [](Engine& e) { e.control_.Download(); }},
        {Key::L, AltHeld::Yes, nullptr, true, ViewCommand::None,
         [](Engine& e) { e.control_.Lock(); }},
        {Key::H, AltHeld::Yes, nullptr, false, ViewCommand::ShowShortcuts, nullptr},
    };
    ViewCommand command = ViewCommand::None;
    for (const KeyRow& row : kKeys) {
        if (row.key != key) continue;
        // Either ignores Alt; otherwise Alt must match exactly: F4 with Alt held gives (false ==
        // true), so it is refused, and S without Alt is refused the same way.
        const bool altAsNeeded = row.alt == AltHeld::Either || (row.alt == AltHeld::Yes) == alt;
        const bool offered = row.button == nullptr || (screen_.functions.*row.button).enabled;
        const bool access = !row.needsAccess || !screen_.access.no_access;
        // Break rather than continue: each key has one row, so a refused row means the key is
        // refused.
        if (!altAsNeeded || !offered || !access) break;
        command = row.command;
        if (row.act != nullptr) row.act(*this);
        break;
    }
    // Called on every path, whether a row acted or not.
    Changed();
    return command;
}

}  // namespace rkx
