/*
 * Keeps a comparison's own copy of the controller's settings. Begin resets it, ReadTarget seeds it
 * from the editor before the block reads fill it, and Show lists where it differs from the editor.
 */
#include "connection/comparison.h"

#include "settings/settings_diff.h"

namespace rkx {

void Comparison::Begin(bool compare) {
    active_ = compare;
    controller_ = ControllerSettings{};
    version_.clear();
    serial_.clear();
}

ControllerSettings& Comparison::ReadTarget(const ControllerSettings& editor) {
    controller_ = editor;
    return controller_;
}

void Comparison::Show(const ControllerSettings& editor,
                      const std::vector<std::string>& presetNames) {
    // Showing the result ends the comparison, so active() is false from here.
    active_ = false;
    view_.controllerVersion = version_;
    view_.controllerSerial = serial_;
    view_.differences = CompareSettings(editor, controller_, presetNames);
    view_.visible = true;
}

}  // namespace rkx
