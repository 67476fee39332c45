/*
 * Checks DecodeLiveData, which reads a 'D' reply of eight 16-bit words into LiveData, and
 * LiveValueTexts, which renders seven of those values as text with a chosen decimal separator. The
 * status word is read through four bit accessors.
 */
#include "settings/live_data.h"

#include <gtest/gtest.h>

#include <vector>

#include "link/protocol.h"

namespace rkx {
namespace {

std::vector<std::uint8_t> Reply(int voltage, int rpm, int temp, int load, int out, int canRpm,
                                int inj, int status) {
    // A 30-byte reply: 'D', then eight words high byte first at offsets 1 to 16, zero padding, and
    // a checksum over bytes 0 to 28 placed at offset 29.
    std::vector<std::uint8_t> r(30, 0);
    r[0] = 'D';
    const int words[] = {voltage, rpm, temp, load, out, canRpm, inj, status};
    for (int k = 0; k < 8; ++k) {
        r[static_cast<std::size_t>(1 + 2 * k)] = static_cast<std::uint8_t>((words[k] >> 8) & 0xFF);
        r[static_cast<std::size_t>(2 + 2 * k)] = static_cast<std::uint8_t>(words[k] & 0xFF);
    }
    r[29] = FrameChecksum(std::span(r).first(29));
    return r;
}

TEST(SettingsLiveData, DecodesEveryField) {
    const auto d = DecodeLiveData(Reply(1234, 3000, 0xFFF6, 55, 66, 6500, 1234, 0x0005));
    EXPECT_EQ(d.input_voltage, 1234);
    EXPECT_EQ(d.pump_rpm, 3000);
    // 0xFFF6 read as a signed 16-bit value is -10.
    EXPECT_EQ(d.driver_temp, -10);
    EXPECT_EQ(d.input_load, 55);
    EXPECT_EQ(d.pump_output, 66);
    EXPECT_EQ(d.can_rpm, 6500);
    EXPECT_EQ(d.can_inj_time, 1234);
    EXPECT_EQ(d.status_word, 5);
}

TEST(SettingsLiveData, TemperatureIsSigned) {
    EXPECT_EQ(DecodeLiveData(Reply(0, 0, 0xFFF6, 0, 0, 0, 0, 0)).driver_temp, -10);
    EXPECT_EQ(DecodeLiveData(Reply(0, 0, 0x000A, 0, 0, 0, 0, 0)).driver_temp, 10);
    // Both ends of the signed range: 0x8000 gives -32768 and 0x7FFF gives 32767.
    EXPECT_EQ(DecodeLiveData(Reply(0, 0, 0x8000, 0, 0, 0, 0, 0)).driver_temp, -32768);
    EXPECT_EQ(DecodeLiveData(Reply(0, 0, 0x7FFF, 0, 0, 0, 0, 0)).driver_temp, 32767);
}

TEST(SettingsLiveData, ValueTexts) {
    const auto d = DecodeLiveData(Reply(1234, 3000, 0xFFF6, 55, 66, 6500, 1234, 0));
    const auto dot = LiveValueTexts(d, '.');
    EXPECT_EQ(dot,
              (std::array<std::string, 7>{"12.3", "3000", "-10", "55", "66", "6500", "1.234"}));
    const auto comma = LiveValueTexts(d, ',');
    EXPECT_EQ(comma[0], "12,3");
    EXPECT_EQ(comma[6], "1,234");
    EXPECT_EQ(comma[2], "-10");
}

TEST(SettingsLiveData, DecimalTextsTable) {
    struct Case {
        int voltage;
        const char* voltageText;
        int inj;
        const char* injText;
    };
    // Voltage 5 rounds up to 0.1, 999 rounds to 10.0, and 12345 keeps only three significant
    // digits as 123.0; injection time always keeps every digit with three decimals.
    const Case cases[] = {
        {0, "0.0", 0, "0.000"},
        {5, "0.1", 5, "0.005"},
        {999, "10.0", 999, "0.999"},
        {1200, "12.0", 1000, "1.000"},
        {12345, "123.0", 12345, "12.345"},  // three significant digits for the voltage
        {65535, "655.0", 65535, "65.535"},
    };
    for (const auto& c : cases) {
        LiveData d;
        d.input_voltage = c.voltage;
        d.can_inj_time = c.inj;
        const auto t = LiveValueTexts(d, '.');
        EXPECT_EQ(t[0], c.voltageText) << c.voltage;
        EXPECT_EQ(t[6], c.injText) << c.inj;
    }
}

TEST(SettingsLiveData, StatusBits) {
    struct Case {
        int word;
        bool power, error, pump, enable;
    };
    // Bit 3 is power interrupted, bit 2 error, bit 1 fuel pump on and bit 0 enable pin; higher
    // bits such as 0x3000 and 0xFFF0 change none of them.
    const Case cases[] = {
        {0x0000, false, false, false, false}, {0x0008, true, false, false, false},
        {0x0007, false, true, true, true},    {0x0004, false, true, false, false},
        {0x0002, false, false, true, false},  {0x0001, false, false, false, true},
        {0x3000, false, false, false, false}, {0x300F, true, true, true, true},
        {0xFFF0, false, false, false, false},
    };
    for (const auto& c : cases) {
        const auto d = DecodeLiveData(Reply(0, 0, 0, 0, 0, 0, 0, c.word));
        EXPECT_EQ(d.powerInterrupted(), c.power) << c.word;
        EXPECT_EQ(d.error(), c.error) << c.word;
        EXPECT_EQ(d.fuelPumpOn(), c.pump) << c.word;
        EXPECT_EQ(d.enablePinActive(), c.enable) << c.word;
    }
}

}  // namespace
}  // namespace rkx
