/*
 * Checks the simulated live data that the controller returns for "D". A pure encoder is pinned
 * against a known reply. The fixture then polls a model built from TestConfig, decodes each field,
 * and moves model time with advance(). The tests cover voltage ripple, pump-test writes and how
 * long they hold, a pump curve taken from settings word 2, driver heating over time, and the
 * status bits with the power-interruption flag.
 */
#include <gtest/gtest.h>

#include <set>

#include "device_model.h"
#include "live_signals.h"
#include "sim_test_support.h"

namespace rkx::sim {
namespace {

using test::TestConfig;

// The reply is "D", eight words high byte first, six zero words and a checksum: 30 bytes in all.
// 1234 is 04 D2. -10 is sent as FF F6. The byte sum comes to 0x50F, whose low byte, 0F, is the
// checksum.
TEST(LiveDataReply, FieldsHighByteFirstInRecordOrder) {
    LiveData values;
    values.input_voltage = 1234;
    values.pump_rpm = 4000;
    values.driver_temp = -10;  // two's complement on the wire
    values.input_load = 45;
    values.pump_output = 37;
    values.can_rpm = 800;
    values.can_inj_time = 2500;
    values.status_word = 0x000F;
    EXPECT_EQ(ToHex(LiveDataReply(values)),
              "44 04 D2 0F A0 FF F6 00 2D 00 25 03 20 09 C4 00 0F 00 00 00 00 00 00 00 00 00 00 "
              "00 00 0F");
}

class LiveDataTest : public ::testing::Test {
  protected:
    // The live-data reply as the tool gets it, checked for frame and checksum.
    LiveData poll() {
        Bytes reply;
        for (const auto& chunk : model.onBytesFromTool(Parity::Mark, FromHex("44"))) {
            reply.insert(reply.end(), chunk.bytes.begin(), chunk.bytes.end());
        }
        // 30 bytes: the command byte, fourteen words, and the checksum.
        EXPECT_EQ(reply.size(), 30u);
        EXPECT_EQ(reply.at(0), 'D');
        EXPECT_TRUE(ChecksumMatches(reply)) << ToHex(reply);
        LiveData v;
        v.input_voltage = ReadWord(reply, 1);
        v.pump_rpm = ReadWord(reply, 3);
        v.driver_temp = DecodeSignedWord(ReadWord(reply, 5));
        v.input_load = ReadWord(reply, 7);
        v.pump_output = ReadWord(reply, 9);
        v.can_rpm = ReadWord(reply, 11);
        v.can_inj_time = ReadWord(reply, 13);
        v.status_word = ReadWord(reply, 15);
        return v;
    }

    // Each call writes the percentage to the pump-test address, and that renews the test's hold
    // time.
    void pumpTest(int percent) {
        const auto payload = WordWritePayload(kPumpTestAddress, percent);
        ASSERT_FALSE(model.onBytesFromTool(Parity::Mark, WordWriteFrame(payload)).empty());
    }

    DeviceModel model{TestConfig()};
};

TEST_F(LiveDataTest, VoltageRipplesAroundThirteenPointEight) {
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        const LiveData v = poll();
        // 1380 ± 10; the values are in hundredths, and the test name reads them as 13.8.
        EXPECT_GE(v.input_voltage, 1370);
        EXPECT_LE(v.input_voltage, 1390);
        seen.insert(v.input_voltage);
        model.advance(37);
    }
    EXPECT_GT(seen.size(), 1u) << "a flat line looks like a dead sensor";
}

TEST_F(LiveDataTest, PumpTestDrivesOutputAndSpeed) {
    pumpTest(37);
    EXPECT_EQ(model.lastPumpTestValue(), 37);
    EXPECT_EQ(poll().pump_output, 37);
    // Writing every 100 ms keeps the test alive. After two seconds the pump speed has settled near
    // 45 rpm per percent: 37 × 45 = 1665 ± 20.
    for (int i = 0; i < 20; ++i) {  // two seconds of test writes every 100 ms
        model.advance(100);
        pumpTest(37);
    }
    const LiveData v = poll();
    EXPECT_EQ(v.pump_output, 37);
    EXPECT_NEAR(v.pump_rpm, 37 * 45, 20);
}

TEST_F(LiveDataTest, ControllerTakesThePumpBackWhenTestWritesStop) {
    pumpTest(90);
    // With no further writes, once the hold period has passed, the controller's curve drives the
    // output again. The last value written is still reported.
    model.advance(LiveSignals::kPumpTestHoldMs + 100);
    const LiveData v = poll();
    // With the default curve (0..100 % load to 0..100 % current) output equals load.
    EXPECT_EQ(v.pump_output, v.input_load);
    EXPECT_NE(v.pump_output, 90);
    EXPECT_EQ(model.lastPumpTestValue(), 90);
}

TEST_F(LiveDataTest, PumpCurveFollowsTheSettingsWords) {
    // Minimum and maximum pump current both 60 %: the output no longer depends on the load.
    const auto frame = WordWriteFrame(WordWritePayload(2, 0x3C3C));
    ASSERT_FALSE(model.onBytesFromTool(Parity::Mark, frame).empty());
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(poll().pump_output, 60);
        model.advance(1500);
    }
}

TEST_F(LiveDataTest, DriverWarmsUpUnderLoad) {
    const int cold = poll().driver_temp;
    // 600 steps of 500 ms make 300 s at 100 % output.
    for (int i = 0; i < 600; ++i) {  // five minutes at full output
        pumpTest(100);
        model.advance(500);
    }
    const int warm = poll().driver_temp;
    EXPECT_GT(warm, cold + 30);
    EXPECT_LT(warm, 100);
}

TEST_F(LiveDataTest, StatusBitsAndPowerInterruption) {
    // The default bits are 0x0003. Power interruption ORs in 0x0008: 0x0005 | 0x0008 = 0x000D.
    // Clearing it brings back the bits that were set.
    EXPECT_EQ(poll().status_word, 0x0003);
    model.setStatusBits(0x0005);
    EXPECT_EQ(poll().status_word, 0x0005);
    model.setPowerInterrupted(true);
    EXPECT_EQ(poll().status_word, 0x000D);
    model.setPowerInterrupted(false);
    EXPECT_EQ(poll().status_word, 0x0005);
}

}  // namespace
}  // namespace rkx::sim
