// A CSV log of the live data: one row per reply, written through at once, so that the file
// is complete and valid up to the last row whenever the link drops or the tool ends.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "settings/live_data.h"

namespace rkx {

class LiveDataLog {
  public:
    using Clock = std::chrono::system_clock;

    LiveDataLog() = default;
    ~LiveDataLog() { stop(); }
    LiveDataLog(const LiveDataLog&) = delete;
    LiveDataLog& operator=(const LiveDataLog&) = delete;

    // Opens `file` (replacing it) and writes the header row. False, with error(), when it
    // cannot be created.
    bool start(const std::filesystem::path& file);
    void stop();
    bool active() const { return file_.is_open(); }
    const std::filesystem::path& path() const { return path_; }
    const std::string& error() const { return error_; }
    long rows() const { return rows_; }

    // Appends one row; a failed write stops the log and keeps what was written.
    bool append(Clock::time_point when, const LiveData& data);

    // "rkx-live_20261216-081503_SN123456.csv": date, time and the controller's serial number.
    static std::string AutomaticFileName(Clock::time_point when, const std::string& serial);

    // The columns besides the live values' and the status bits' (kLiveSignals, kStatusBits).
    static constexpr const char* kTimeColumn = "time";
    static constexpr const char* kStatusWordColumn = "status_word";
    static const char* Header();
    // One row without its line end; values in their units with "." as decimal point.
    static std::string Row(Clock::time_point when, const LiveData& data);
    // One value as its column has it: every count kept, "." as decimal point.
    static std::string ValueText(const LiveData& data, const LiveSignalInfo& signal);

  private:
    // A stream on the path itself, so a folder with non-ASCII letters works on every system.
    std::ofstream file_;
    std::filesystem::path path_;
    std::string error_;
    long rows_ = 0;
};

}  // namespace rkx
