// Compare with controller: the upload's handshake and block reads fill a record of their own
// instead of the editor, and when the last block is in, the fields that differ are listed
// beside the editor's. The editor is not touched until the operator takes the controller's
// values.
#pragma once

#include <string>
#include <vector>

#include "connection/screen_model.h"
#include "settings/controller_settings.h"

namespace rkx {

class Comparison {
  public:
    explicit Comparison(CompareModel& view) : view_(view) {}

    // A new upload starts: a comparison when `compare`, else an upload into the editor.
    void Begin(bool compare);
    // The controller refused the comparison (access or version); the upload is over.
    void Cancel() { active_ = false; }
    bool active() const { return active_; }

    void TakeVersion(const std::string& version) { version_ = version; }
    void TakeSerial(const std::string& serial) { serial_ = serial; }
    const std::string& version() const { return version_; }
    const std::string& serial() const { return serial_; }

    // The record the block reads fill; it starts as the editor's, so fields the reads do
    // not cover compare equal.
    ControllerSettings& ReadTarget(const ControllerSettings& editor);
    const ControllerSettings& controller() const { return controller_; }

    // The reads are done: the differences go on screen.
    void Show(const ControllerSettings& editor, const std::vector<std::string>& presetNames);
    void Hide() { view_.visible = false; }
    // The differences found, and the controller's serial number, once the reads are done.
    const CompareModel& result() const { return view_; }

  private:
    CompareModel& view_;
    bool active_ = false;
    ControllerSettings controller_;
    std::string version_;
    std::string serial_;
};

}  // namespace rkx
