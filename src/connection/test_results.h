// What the pump and flow tests leave behind: each run kept for the service report, and each
// flow test's measured volume asked for beside the test, turned into a flow and appended to a
// running log in the tool's data folder. Nothing here waits: the link goes on while the
// technician reads the measuring cup.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "connection/screen_model.h"
#include "connection/service_records.h"

namespace rkx {

// Local time now, "YYYY-MM-DD HH:MM:SS".
using LocalTimeSource = std::function<std::string()>;
std::string SystemLocalTime();

// Seconds from one local time to another, both "YYYY-MM-DD HH:MM:SS"; nothing when either
// is not such a time. A clock set back gives 0, not a negative run.
std::optional<int> SecondsBetween(const std::string& from, const std::string& to);

// A volume in litres as typed: "." or "," as the decimal point, no grouping, no exponent.
struct VolumeEntry {
    std::optional<double> litres;
    std::string problem;  // why it was refused, for the operator
};
VolumeEntry ParseVolume(const std::string& text);

// One result as a line of the running log, without its line end.
std::string FlowResultLine(const FlowTestResult& result);

// A log written before the log named the controller is brought to the current columns:
// every line it holds gains an empty serial, so its rows and the new ones read alike.
// Any other file is left as it is. The reason when the file could not be rewritten.
std::optional<std::string> UpgradeOldLog(const std::filesystem::path& path);

// The flow test's volume question as the operator answers it; the runs and results come to
// TestResults from the pump test.
class FlowResultCommands {
  public:
    // Ok with an entry that is refused keeps the question open.
    virtual void AnswerVolume(const std::string& text) = 0;
    virtual void SkipVolume() = 0;
    virtual void CloseResult() = 0;

  protected:
    ~FlowResultCommands() = default;
};

class TestResults : public FlowResultCommands {
  public:
    static constexpr const char* kLogFileName = "test-results.csv";
    // The serial comes last, so that a reader that counts columns reads the older ones alike.
    static constexpr const char* kLogHeader =
        "ended_at,output_percent,duration_s,volume_l,flow_l_per_h,serial";
    static constexpr const char* kOldLogHeader =
        "ended_at,output_percent,duration_s,volume_l,flow_l_per_h";
    // A fuel pump delivers litres a minute at most; more is a misread or a typing error.
    static constexpr double kMostLitres = 50.0;

    // `appFolder`, `decimalSeparator`, `now` and `serial` (the connected controller's) are
    // read when needed, so they may be filled in after construction.
    TestResults(ServiceRecords& records, FlowResultModel& view, const std::string& appFolder,
                const char& decimalSeparator, const LocalTimeSource& now,
                std::function<std::string()> serial)
        : records_(records),
          view_(view),
          appFolder_(appFolder),
          decimalSeparator_(decimalSeparator),
          now_(now),
          serial_(std::move(serial)) {}

    // Told after a run or a result was kept in the records.
    std::function<void()> onPumpTestRecorded;
    std::function<void()> onFlowTestRecorded;
    // Told at the end of each of the question's buttons below: the screen changed.
    std::function<void()> onChanged;

    void PumpTestStarted();
    void PumpTestStopped(int outputPercent);
    // The flow test ran its full time; asks for the volume. A question still open for an
    // earlier test is recorded as skipped first.
    void FlowTestEnded(int outputPercent, int durationSeconds);
    // The flow test ran its time without its writes reaching the controller: nothing is
    // asked or kept; the operator is told why.
    void FlowTestNotDriven();

    // The question's buttons.
    void AnswerVolume(const std::string& text) override;
    void SkipVolume() override;
    void CloseResult() override;

  private:
    void TakeVolume(const std::string& text);
    void Changed() const;
    void Record(FlowTestResult result);
    // Appends one line (and the header to a new file); the reason when it failed.
    std::optional<std::string> AppendToLog(const FlowTestResult& result) const;
    std::string Decimal(double value, int decimals) const;

    ServiceRecords& records_;
    FlowResultModel& view_;
    const std::string& appFolder_;
    const char& decimalSeparator_;
    const LocalTimeSource& now_;
    std::function<std::string()> serial_;
    std::optional<FlowTestResult> asked_;
    std::string pumpStartedAt_;
};

}  // namespace rkx
