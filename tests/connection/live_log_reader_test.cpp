// Reading back the live-data log the tool writes: what a review shows, and what it refuses.
#include "connection/live_log_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "connection/live_log.h"

namespace rkx::test {
namespace {

using Clock = LiveDataLog::Clock;
// Epoch milliseconds of the first sample; the tests subtract it to express times and gaps relative
// to the start of the log.
constexpr std::int64_t kStartMs = 1'789'000'000'000;

// Each field moves with i so rows differ; status_word keeps i's low four bits, e.g. i = 5 gives
// 0x3005.
LiveData Sample(int i) {
    LiveData d;
    d.input_voltage = 1380 - i;  // 13.80 V and falling
    d.pump_rpm = 2400 + i;
    d.driver_temp = -5 + i;
    d.input_load = 40;
    d.pump_output = 55;
    d.can_rpm = 800;
    d.can_inj_time = 1234 + i;
    d.status_word = 0x3000 | (i & 0xF);
    return d;
}

// The rows the tool writes for samples at `msFromStart`, header first.
std::string Log(std::initializer_list<std::int64_t> msFromStart) {
    std::string text = std::string(LiveDataLog::Header()) + "\n";
    int i = 0;
    for (std::int64_t ms : msFromStart) {
        const Clock::time_point when{std::chrono::milliseconds(kStartMs + ms)};
        text += LiveDataLog::Row(when, Sample(i++)) + "\n";
    }
    return text;
}

// One log text and what reading it must give: on success the sample count, gaps, truncation and
// skipped rows; on refusal a piece of the error message.
struct Case {
    const char* name;
    std::string text;
    bool ok;
    std::size_t samples;
    std::vector<LogGap> gaps;  // relative to the start
    bool truncated;
    int skipped;
    const char* error;  // part of the message when refused
};

class ReadLiveLogTest : public ::testing::TestWithParam<Case> {};

// A refusal must name the file, contain the case's message and give no samples; an accepted log's
// gaps are compared relative to kStartMs, and its first sample must be stamped at kStartMs.
TEST_P(ReadLiveLogTest, ReadsOnlyWhatTheToolWrote) {
    const Case& c = GetParam();
    const LiveLogReading r = ParseLiveLog(c.text, "trip.csv");
    ASSERT_EQ(r.ok, c.ok) << r.error;
    if (!c.ok) {
        EXPECT_NE(r.error.find("trip.csv"), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        EXPECT_TRUE(r.log.samples.empty());
        return;
    }
    EXPECT_EQ(r.log.samples.size(), c.samples);
    EXPECT_EQ(r.log.truncated, c.truncated);
    EXPECT_EQ(r.log.skippedRows, c.skipped);
    ASSERT_EQ(r.log.gaps.size(), c.gaps.size());
    for (std::size_t i = 0; i < c.gaps.size(); ++i) {
        EXPECT_EQ(r.log.gaps[i].from - kStartMs, c.gaps[i].from);
        EXPECT_EQ(r.log.gaps[i].to - kStartMs, c.gaps[i].to);
    }
    EXPECT_EQ(r.log.samples.front().ms, kStartMs);
}

// Drops the last `chars` characters; `chars` must not exceed the text's size.
std::string Cut(std::string text, std::size_t chars) {
    text.resize(text.size() - chars);
    return text;
}

// Deterministic bytes; since 37 is odd, each run of 256 consecutive values of i gives every byte
// value once, NUL and control bytes included.
std::string Garbage() {
    std::string bytes;
    for (int i = 0; i < 600; ++i) bytes += static_cast<char>((i * 37 + 11) % 256);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Logs, ReadLiveLogTest,
    ::testing::Values(
        Case{"Good", Log({0, 100, 200, 300}), true, 4, {}, false, 0, ""},
        Case{"GoodWithWindowsLineEnds",
             [] {
                 std::string t;
                 for (char ch : Log({0, 100}))
                     t += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
                 return t;
             }(),
             true,
             2,
             {},
             false,
             0,
             ""},
        // The tool stopped in the middle of a row: the cut row goes, the rest stays.
        Case{"LastRowCut", Cut(Log({0, 100, 200}), 9), true, 2, {}, true, 0, ""},
        Case{"LastLineEndMissing", Cut(Log({0, 100, 200}), 1), true, 2, {}, true, 0, ""},
        // A slow reply is no gap; a pause far longer than the poll is.
        Case{"Gaps",
             Log({0, 100, 1900, 2000, 9000, 9100, 60000}),
             true,
             7,
             {{2000, 9000}, {9100, 60000}},
             false,
             0,
             ""},
        Case{"RowBackInTimeIsSkipped", Log({0, 100, 50, 200}), true, 3, {}, false, 1, ""},
        Case{"GarbledRowIsSkipped",
             Log({0, 100}) + "2026-03-02T08:15:00.000,x\n" + "\n",
             true,
             2,
             {},
             false,
             1,
             ""},
        Case{"Empty", "", false, 0, {}, false, 0, "is empty"},
        Case{"HeaderOnly", Log({}), false, 0, {}, false, 0, "no readable samples"},
        Case{"HeaderCut", Cut(Log({}), 20), false, 0, {}, false, 0, "not a live data log"},
        Case{"BinaryGarbage", Garbage(), false, 0, {}, false, 0, "not a live data log"},
        Case{"AnotherCsv",
             "name,value\nvoltage,13.8\n",
             false,
             0,
             {},
             false,
             0,
             "not a live data log"},
        Case{"HeaderAndGarbage",
             Log({}) + Garbage() + "\n",
             false,
             0,
             {},
             false,
             0,
             "no readable samples"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every field of five samples, each 100 ms apart, must come back exactly as Sample wrote it.
TEST(ReadLiveLog, GivesBackEveryValueAndStatusBitAsRecorded) {
    const auto r = ParseLiveLog(Log({0, 100, 200, 300, 400}), "trip.csv");
    ASSERT_TRUE(r.ok) << r.error;
    for (int i = 0; i < 5; ++i) {
        const LiveData want = Sample(i);
        const LoggedSample& got = r.log.samples[std::size_t(i)];
        EXPECT_EQ(got.ms, kStartMs + 100 * i);
        EXPECT_EQ(got.data.input_voltage, want.input_voltage);
        EXPECT_EQ(got.data.pump_rpm, want.pump_rpm);
        EXPECT_EQ(got.data.driver_temp, want.driver_temp);
        EXPECT_EQ(got.data.input_load, want.input_load);
        EXPECT_EQ(got.data.pump_output, want.pump_output);
        EXPECT_EQ(got.data.can_rpm, want.can_rpm);
        EXPECT_EQ(got.data.can_inj_time, want.can_inj_time);
        EXPECT_EQ(got.data.status_word, want.status_word);
    }
}

// Every line of `text` as the caller edits its fields; `column` is where the header has
// `name`.
std::string EachLine(
    const std::string& text, const std::string& name,
    const std::function<void(std::vector<std::string>&, std::size_t column, bool header)>& change) {
    std::istringstream in(text);
    std::string out;
    std::size_t column = 0;
    bool header = true;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::stringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
        if (header) {
            const auto at = std::find(fields.begin(), fields.end(), name);
            EXPECT_NE(at, fields.end()) << name;
            column = static_cast<std::size_t>(at - fields.begin());
        }
        change(fields, column, header);
        for (std::size_t i = 0; i < fields.size(); ++i) out += (i ? "," : "") + fields[i];
        out += "\n";
        header = false;
    }
    return out;
}

// Removes the named column from the header and every row.
std::string WithoutColumn(const std::string& text, const std::string& name) {
    return EachLine(text, name, [](std::vector<std::string>& f, std::size_t column, bool) {
        f.erase(f.begin() + static_cast<std::ptrdiff_t>(column));
    });
}

// A column `added` after `after`, holding `value` in every row.
std::string WithColumnAfter(const std::string& text, const std::string& after,
                            const std::string& added, const std::string& value) {
    return EachLine(text, after, [&](std::vector<std::string>& f, std::size_t column, bool header) {
        f.insert(f.begin() + static_cast<std::ptrdiff_t>(column) + 1, header ? added : value);
    });
}

// Values are looked up by column name: a column absent from the file reads as 0 and is listed in
// `missing`, and an unknown extra column is ignored.
TEST(ReadLiveLog, ReadsValuesByColumnNameSoOlderAndNewerLogsOpen) {
    const std::string written = Log({0, 100, 200});
    const struct {
        const char* name;
        std::string text;
        std::vector<LiveSignal> missing;
    } cases[] = {
        {"as written", written, {}},
        {"written before the pump output was logged",
         WithoutColumn(written, InfoOf(LiveSignal::PumpOutput).logColumn),
         {LiveSignal::PumpOutput}},
        {"written by a tool that logs a value this one does not know",
         WithColumnAfter(written, InfoOf(LiveSignal::CanRpm).logColumn, "inlet_temp_C", "21"),
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = ParseLiveLog(c.text, "trip.csv");
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_EQ(r.log.samples.size(), 3u);
        EXPECT_EQ(r.log.skippedRows, 0);
        EXPECT_EQ(r.log.missing, c.missing);
        for (int i = 0; i < 3; ++i) {
            const LiveData want = Sample(i);
            const LiveData& got = r.log.samples[std::size_t(i)].data;
            // Goes through every signal via its pointer-to-member, so a signal added to
            // kLiveSignals is covered here too.
            for (const LiveSignalInfo& signal : kLiveSignals) {
                const bool absent =
                    std::find(c.missing.begin(), c.missing.end(), signal.signal) != c.missing.end();
                EXPECT_EQ(got.*(signal.field), absent ? 0 : want.*(signal.field))
                    << signal.logColumn;
            }
            EXPECT_EQ(got.status_word, want.status_word);
        }
    }
}

// Removing any one of these four columns makes the file be refused as not being a live data log.
TEST(ReadLiveLog, RefusesALogWithoutTheStampOrTheStatusColumns) {
    const std::string written = Log({0, 100});
    for (const char* column : {"time", "status_word", "error", "enable_pin_active"}) {
        SCOPED_TRACE(column);
        const auto r = ParseLiveLog(WithoutColumn(written, column), "trip.csv");
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find("not a live data log"), std::string::npos) << r.error;
    }
}

TEST(ReadLiveLog, ReadsTheFileTheLogWroteAndRefusesAMissingOne) {
    const auto dir = std::filesystem::temp_directory_path() / "rkx_log_reader_test";
    std::filesystem::create_directories(dir);
    const auto file = dir / "written.csv";
    {
        LiveDataLog log;
        ASSERT_TRUE(log.start(file));
        for (int i = 0; i < 3; ++i) {
            log.append(Clock::time_point(std::chrono::milliseconds(kStartMs + 100 * i)), Sample(i));
        }
    }
    const auto r = ReadLiveLog(file);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.log.samples.size(), 3u);
    EXPECT_FALSE(r.log.truncated);

    // A missing file is refused with its name in the error.
    const auto missing = ReadLiveLog(dir / "missing.csv");
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.error.find("missing.csv"), std::string::npos) << missing.error;
    // Reached only when no assertion above has failed, so a failed run can leave the folder
    // behind.
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace rkx::test
