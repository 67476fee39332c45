// The command line of rkx-sim and the inputs it names (a mapping file, an environment
// variable holding the password), turned into the simulator's configuration.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "device_model.h"
#include "faults.h"

namespace rkx::sim {

inline constexpr std::string_view kDefaultPasswordVariable = "RKX_SIM_PASSWORD";

struct SimOptions {
    DeviceConfig device;
    Faults faults;
    std::optional<std::string> linkPath;
    std::optional<std::string> logPath;
    bool logMonotonic = false;  // the log's time column on the system's monotonic clock
    std::optional<std::string> settingsFile;
    // Unset: the password comes from RKX_SIM_PASSWORD when that is set.
    std::optional<std::string> passwordVariable;
    bool help = false;
    // The simulator disappears (its terminal closes) when this request arrives, unanswered,
    // as a device does when its cable is pulled.
    std::optional<int> vanishAtRequest;
};

// Parses the arguments after the program name. Returns the options or a one-line message
// naming the argument at fault.
std::variant<SimOptions, std::string> ParseOptions(std::span<const std::string_view> args);

// Loads what the options only name: the settings of the mapping file and the password from
// the environment (through `getenv`, so tests need not touch the real one). Returns an empty
// string or a message; the message never contains the password.
using GetEnv = std::function<const char*(const char*)>;
std::string ResolveInputs(SimOptions& options, const GetEnv& getenv);

std::string_view UsageText();

}  // namespace rkx::sim
