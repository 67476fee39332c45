// Helpers shared by the simulator's tests: requests written as hex, replies read back as hex.
#pragma once

#include <string>
#include <vector>

#include "device_model.h"
#include "link/protocol.h"

namespace rkx::sim::test {

// Everything the model sends back for `requestHex`, joined, as hex.
inline std::string ReplyHex(DeviceModel& model, Parity parity, std::string_view requestHex) {
    Bytes all;
    for (const auto& chunk : model.onBytesFromTool(parity, FromHex(requestHex))) {
        all.insert(all.end(), chunk.bytes.begin(), chunk.bytes.end());
    }
    return ToHex(all);
}

inline DeviceConfig TestConfig() {
    DeviceConfig config;
    config.password = "1234";  // kept as 1234000000
    config.replyDelayMs = 3;
    return config;
}

}  // namespace rkx::sim::test
