// Reads back a live-data log that this tool wrote (LiveDataLog), for review: the samples in
// time order and the stretches in which nothing was recorded because the link was down.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "settings/live_data.h"

namespace rkx {

struct LoggedSample {
    std::int64_t ms = 0;  // local wall-clock time as written, milliseconds since the epoch
    // The values in reply counts and the status word. A value the log has no column for is
    // 0 here and listed in LiveLogContents::missing: shown as absent, never as a reading.
    LiveData data;
};

// A stretch with no rows: from the last sample before it to the first one after it.
struct LogGap {
    std::int64_t from = 0;
    std::int64_t to = 0;
};

struct LiveLogContents {
    std::vector<LoggedSample> samples;  // in time order, at least one
    std::vector<LogGap> gaps;
    bool truncated = false;  // the last row was cut off (the tool ended while writing it)
    int skippedRows = 0;     // rows that could not be read, or that ran back in time
    // Values the log has no column for: it was written before they were added.
    std::vector<LiveSignal> missing;
};

struct LiveLogReading {
    bool ok = false;
    std::string error;  // why the file is not a readable log, when !ok
    LiveLogContents log;
};

// The log writes a row for every reply, ten a second; it marks nothing while the link is
// down, so a pause this much longer than the poll is where the link was offline.
inline constexpr std::int64_t kLogGapMs = 2000;

// The largest log read: hours of rows, far beyond what a recording holds, yet a mistaken
// choice of some huge file cannot take the memory.
inline constexpr std::uintmax_t kLargestLogBytes = 256u * 1024u * 1024u;

LiveLogReading ReadLiveLog(const std::filesystem::path& file);
// The same for the file's text; `name` goes into the messages.
LiveLogReading ParseLiveLog(const std::string& text, const std::string& name);

}  // namespace rkx
