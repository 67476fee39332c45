// The live-data CSV log fed from the engine on virtual time.
#include "connection/live_log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "connection/live_log_reader.h"
#include "settings/utf8_path.h"
#include "support/engine_harness.h"

namespace rkx::test {
namespace {

std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(LiveDataLog, RowFormatUsesPointsAndStatusBits) {
    LiveData d;
    d.input_voltage = 1234;
    d.driver_temp = -10;
    d.can_inj_time = 5;
    d.status_word = 0x300D;
    const auto when = LiveDataLog::Clock::time_point(std::chrono::milliseconds(1'700'000'000'123));
    const std::string row = LiveDataLog::Row(when, d);
    EXPECT_NE(row.find(".123,12.34,0,-10,0,0,0,0.005,0x300D,1,1,0,1"), std::string::npos) << row;
    EXPECT_EQ(row[4], '-');
    EXPECT_EQ(row[10], 'T');
    EXPECT_EQ(std::count(row.begin(), row.end(), ','),
              std::count(LiveDataLog::Header(),
                         LiveDataLog::Header() + std::strlen(LiveDataLog::Header()), ','));
}

// Files written before stay readable and spreadsheets keep their columns: the header is
// fixed, whatever table it is made from.
TEST(LiveDataLog, HeaderNamesTheColumnsAsEver) {
    EXPECT_STREQ(LiveDataLog::Header(),
                 "time,input_voltage_V,pump_rpm,driver_temp_C,input_load_pct,pump_output_pct,"
                 "can_rpm,can_inj_time_ms,status_word,power_interrupted,error,fuel_pump_on,"
                 "enable_pin_active");
}

TEST(LiveDataLog, AutomaticNameKeepsOnlyTheSerialsLettersAndDigits) {
    const auto when = LiveDataLog::Clock::now();
    const std::string name = LiveDataLog::AutomaticFileName(when, "12/../34");
    EXPECT_EQ(name.find('/'), std::string::npos);
    EXPECT_TRUE(name.ends_with("_SN1234.csv")) << name;
    EXPECT_TRUE(LiveDataLog::AutomaticFileName(when, "").ends_with("_SNunknown.csv"));
}

TEST(LiveDataLog, EveryRowIsOnDiskWhenTheLinkDrops) {
    EngineHarness h;
    LiveDataLog log;
    ASSERT_TRUE(log.start(h.appFolder / "live.csv"));
    h.engine->onLiveData = [&](const LiveData& d) { log.append(LiveDataLog::Clock::now(), d); };
    h.start(kConnectUploadMs);
    h.device.faults().noReply = sim::FaultRule::Always();
    h.run(4000);
    ASSERT_FALSE(h.online());
    // Still open: what is on disk must already be complete.
    const auto lines = Lines(h.appFolder / "live.csv");
    ASSERT_EQ(static_cast<long>(lines.size()), log.rows() + 1);
    EXPECT_GT(log.rows(), 5);
    EXPECT_EQ(lines.front(), LiveDataLog::Header());
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_NE(lines[i].find(",0x"), std::string::npos);
}

// A user called Jörg with a space in his folder: every file of the plain layers is reached
// by the path itself, never by a narrow string that Windows would read in its code page.
TEST(LiveDataLog, FolderWithSpacesAndNonAsciiLetters) {
    EngineHarness h;
    const std::filesystem::path folder = h.appFolder / PathFromUtf8("Jörg Müller");
    std::filesystem::create_directories(folder);
    LiveDataLog log;
    ASSERT_TRUE(log.start(folder / "live data.csv")) << log.error();
    ASSERT_TRUE(log.append(LiveDataLog::Clock::now(), LiveData{}));
    log.stop();
    const LiveLogReading reading = ReadLiveLog(folder / "live data.csv");
    EXPECT_TRUE(reading.ok) << reading.error;
    EXPECT_EQ(reading.log.samples.size(), 1u);

    // A mapping file named in UTF-8, as the window and rkx-cli hand it over. (A narrow literal
    // appended to a path is read in the ANSI code page on Windows, hence PathFromUtf8.)
    h.start(kConnectUploadMs);
    const std::string mapping = Utf8Of(folder / PathFromUtf8("pump ö.Rkx"));
    h.engine->editor().SaveMappingFile(mapping);
    EXPECT_TRUE(std::filesystem::exists(folder / PathFromUtf8("pump ö.Rkx")));
    h.engine->editor().OpenMappingFile(mapping);
    EXPECT_TRUE(h.dialogs.shown.empty());

    const std::string broken = Utf8Of(folder / "nowhere" / "x.csv");
    EXPECT_FALSE(log.start(PathFromUtf8(broken)));
    EXPECT_NE(log.error().find("Jörg Müller"), std::string::npos) << log.error();
}

TEST(LiveDataLog, UnwritableFolderIsReported) {
    LiveDataLog log;
    EXPECT_FALSE(log.start("/nonexistent-folder/live.csv"));
    EXPECT_NE(log.error().find("Cannot create"), std::string::npos);
    EXPECT_FALSE(log.append(LiveDataLog::Clock::now(), LiveData{}));
}

}  // namespace
}  // namespace rkx::test
