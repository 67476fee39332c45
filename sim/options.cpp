/*
 * Turns rkx-sim's arguments into a SimOptions through a table of option names, each paired with a
 * handler that validates its value and writes one field. ParseOptions looks each argument up in
 * kOptions, takes the value from "--name=value" or from the next argument, and stops at the first
 * handler that returns a message. ParseNumber, SetText, SetWord, SetMs and SetRule share one
 * convention: an empty string means success. ResolveInputs runs afterwards, because it reads the
 * mapping file and the environment variable that the parsed options name.
 */
#include "options.h"

#include <algorithm>
#include <charconv>

namespace rkx::sim {
namespace {

// Upper limit for the version and serial texts; the message in SetText spells out the same 32.
constexpr std::size_t kMaxTextLength = 32;

constexpr std::string_view kUsage = R"(Usage: rkx-sim [options]
Simulates the CAN interface and the R-KX pump controller on a pseudo-terminal. Prints the
terminal's path as its first line and runs until SIGTERM or SIGINT.

  --link PATH                 also reach the terminal through the symbolic link PATH
  --settings FILE.Rkx         start with the settings of a mapping file
  --interface-version TEXT    CAN interface version (default C01AAA001)
  --controller-version TEXT   controller version (default RKXAAC001)
  --serial TEXT               controller serial number (default 123456)
  --access WORD               user access word, decimal or 0x hex (default 1)
  --status WORD               live-data status bits (default 0x0003; 0x0008 power cut)
  --password-env VAR          take the password from the environment variable VAR
                              (default RKX_SIM_PASSWORD; without it 0000000000)
  --log FILE                  write every frame to FILE
  --log-monotonic             time the log in milliseconds of the system's monotonic clock
                              (CLOCK_MONOTONIC) instead of since the start
  --vanish-at N               close the terminal and end when request N arrives
  --help                      show this text

Faults (CMD is a command letter such as D, a byte such as 0x82, or all; :N limits the
fault to the next N requests):
  --no-reply CMD[:N]          ignore the request
  --bad-checksum CMD[:N]      spoil the reply's checksum
  --wrong-first-byte CMD[:N]  start the reply with B
  --refuse CMD[:N]            answer NO to A, p and P
  --split N                   send every reply in N pieces
  --stray-byte                append one byte to every reply
  --byte-by-byte              send replies one byte at a time
  --delay MS                  hold every reply back MS milliseconds
  --garbage-every MS          put a few random bytes on the line every MS milliseconds
)";

using Handler = std::string (*)(SimOptions&, std::string_view value);

// One row of kOptions: the name, matched exactly; whether a value must follow; and the handler
// that applies it.
struct OptionSpec {
    std::string_view name;
    bool takesValue;
    Handler apply;
};

// Accepts decimal or, after a 0x or 0X prefix, hexadecimal; the whole text must be digits, and the
// value must lie within [min, max]. A bare "0x" leaves nothing to parse and fails, as does "12a"
// with its trailing text. Example: "0x1F" gives 31.
template <typename T>
std::optional<T> ParseNumber(std::string_view text, T min, T max) {
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
        base = 16;
    }
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    if (value < min || value > max) return std::nullopt;
    return value;
}

// Only the ASCII range 0x20 to 0x7E counts, and an empty text is refused as well.
bool IsPrintableText(std::string_view text, std::size_t maxLength) {
    return !text.empty() && text.size() <= maxLength &&
           std::ranges::all_of(text, [](char c) { return c >= 0x20 && c <= 0x7E; });
}

std::string SetText(std::string& target, std::string_view value, std::string_view what) {
    if (!IsPrintableText(value, kMaxTextLength)) {
        return std::string(what) + " must be 1 to 32 printable characters";
    }
    target = value;
    return {};
}

// Parses as int first, so 65536 or -1 is refused instead of wrapping when narrowed to 16 bits.
std::string SetWord(std::uint16_t& target, std::string_view value, std::string_view what) {
    const auto word = ParseNumber<int>(value, 0, 0xFFFF);
    if (!word) return std::string(what) + " must be a number from 0 to 65535 (or 0x0 to 0xFFFF)";
    target = static_cast<std::uint16_t>(*word);
    return {};
}

// The lower bound is set per option (0 for --delay, 1 for --garbage-every); the upper bound is one
// hour.
std::string SetMs(int& target, std::string_view value, int min, std::string_view what) {
    const auto ms = ParseNumber<int>(value, min, 3'600'000);
    if (!ms)
        return std::string(what) + " must be a whole number of milliseconds from " +
               std::to_string(min) + " to 3600000";
    target = *ms;
    return {};
}

// "D", "0x82" or "all", optionally followed by ":N".
std::string SetRule(FaultRule& rule, std::string_view value, std::string_view what) {
    const std::string help = std::string(what) +
                             " takes a command letter such as D, a byte such as 0x82, or all, "
                             "optionally followed by :N with N at least 1";
    // Starts from FaultRule::Always(); a ":N" suffix sets times and a command part sets command,
    // while "all" keeps what Always() gives.
    FaultRule parsed = FaultRule::Always();
    if (const auto colon = value.find(':'); colon != std::string_view::npos) {
        // The count is split off first, so "D:3" checks "D" alone; "D:" and "D:0" are refused.
        const auto times = ParseNumber<int>(value.substr(colon + 1), 1, 1'000'000);
        if (!times) return help;
        parsed.times = *times;
        value = value.substr(0, colon);
    }
    // A single visible ASCII character is taken as the command byte itself, so "0" is the byte
    // 0x30, not zero; longer texts must be 0x hex or "all".
    if (value.size() == 1 && value[0] > 0x20 && value[0] < 0x7F) {
        parsed.command = static_cast<Byte>(value[0]);
    } else if (value.starts_with("0x") || value.starts_with("0X")) {
        const auto b = ParseNumber<int>(value, 0, 0xFF);
        if (!b) return help;
        parsed.command = static_cast<Byte>(*b);
    } else if (value != "all") {
        return help;
    }
    // The rule is written only when everything parsed, so a refused value leaves the earlier
    // setting untouched.
    rule = parsed;
    return {};
}

// Searched in order by exact name; a handler returns an empty string on success, or a message that
// ParseOptions passes back unchanged.
constexpr OptionSpec kOptions[] = {
    {"--help", false,
     [](SimOptions& o, std::string_view) {
         o.help = true;
         return std::string();
     }},
    {"--link", true,
     [](SimOptions& o, std::string_view v) {
         o.linkPath = std::string(v);
         return std::string();
     }},
    {"--log", true,
     [](SimOptions& o, std::string_view v) {
         o.logPath = std::string(v);
         return std::string();
     }},
    {"--log-monotonic", false,
     [](SimOptions& o, std::string_view) {
         o.logMonotonic = true;
         return std::string();
     }},
    {"--settings", true,
     [](SimOptions& o, std::string_view v) {
         o.settingsFile = std::string(v);
         return std::string();
     }},
    {"--interface-version", true,
     [](SimOptions& o, std::string_view v) {
         return SetText(o.device.interfaceVersion, v, "--interface-version");
     }},
    {"--controller-version", true,
     [](SimOptions& o, std::string_view v) {
         return SetText(o.device.controllerVersion, v, "--controller-version");
     }},
    {"--serial", true,
     [](SimOptions& o, std::string_view v) {
         return SetText(o.device.serialNumber, v, "--serial");
     }},
    {"--access", true,
     [](SimOptions& o, std::string_view v) { return SetWord(o.device.accessWord, v, "--access"); }},
    {"--status", true,
     [](SimOptions& o, std::string_view v) { return SetWord(o.device.statusBits, v, "--status"); }},
    {"--password-env", true,
     [](SimOptions& o, std::string_view v) {
         if (v.empty()) return std::string("--password-env needs the name of a variable");
         o.passwordVariable = std::string(v);
         return std::string();
     }},
    {"--no-reply", true,
     [](SimOptions& o, std::string_view v) { return SetRule(o.faults.noReply, v, "--no-reply"); }},
    {"--bad-checksum", true,
     [](SimOptions& o, std::string_view v) {
         return SetRule(o.faults.badChecksum, v, "--bad-checksum");
     }},
    {"--wrong-first-byte", true,
     [](SimOptions& o, std::string_view v) {
         return SetRule(o.faults.wrongFirstByte, v, "--wrong-first-byte");
     }},
    {"--refuse", true,
     [](SimOptions& o, std::string_view v) { return SetRule(o.faults.refuse, v, "--refuse"); }},
    {"--split", true,
     [](SimOptions& o, std::string_view v) {
         // One piece would be no split, hence the lower bound of 2.
         const auto pieces = ParseNumber<int>(v, 2, 1000);
         if (!pieces) return std::string("--split must be a number of pieces from 2 to 1000");
         o.faults.split = FaultRule::Always();
         o.faults.splitPieces = *pieces;
         return std::string();
     }},
    {"--vanish-at", true,
     [](SimOptions& o, std::string_view v) {
         const auto n = ParseNumber<int>(v, 1, 1000000);
         if (!n) return std::string("--vanish-at must be a request number from 1");
         o.vanishAtRequest = *n;
         return std::string();
     }},
    {"--stray-byte", false,
     [](SimOptions& o, std::string_view) {
         o.faults.strayByte = FaultRule::Always();
         return std::string();
     }},
    {"--byte-by-byte", false,
     [](SimOptions& o, std::string_view) {
         o.faults.byteByByte = FaultRule::Always();
         return std::string();
     }},
    {"--delay", true,
     [](SimOptions& o, std::string_view v) {
         // The rule is switched on before the delay is parsed; a refused delay still ends parsing
         // with an error, so the half-set state never reaches the simulator.
         o.faults.late = FaultRule::Always();
         return SetMs(o.faults.lateMs, v, 0, "--delay");
     }},
    {"--garbage-every", true,
     [](SimOptions& o, std::string_view v) {
         return SetMs(o.faults.garbageEveryMs, v, 1, "--garbage-every");
     }},
};

}  // namespace

std::variant<SimOptions, std::string> ParseOptions(std::span<const std::string_view> args) {
    SimOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view name = args[i];
        std::optional<std::string_view> value;
        // Only arguments beginning with "--" are split, at the first '=', so "--log=a=b" names the
        // file "a=b"; any other argument is looked up whole and, not being in kOptions, is
        // refused.
        if (const auto eq = name.find('=');
            name.starts_with("--") && eq != std::string_view::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        const auto spec = std::ranges::find(kOptions, name, &OptionSpec::name);
        if (spec == std::end(kOptions)) {
            return "unknown argument " + std::string(args[i]) + " (see --help)";
        }
        if (!spec->takesValue && value) return std::string(name) + " takes no value";
        // A separate value is taken from the next argument whatever it looks like, so "--log
        // --help" logs to a file named "--help".
        if (spec->takesValue && !value) {
            if (i + 1 == args.size()) return std::string(name) + " needs a value";
            value = args[++i];
        }
        // Options may repeat; each handler overwrites its field, so the last occurrence wins.
        if (auto error = spec->apply(options, value.value_or("")); !error.empty()) return error;
    }
    return options;
}

// Reads the mapping file first, so a bad file is reported even when the password is fine.
std::string ResolveInputs(SimOptions& options, const GetEnv& getenv) {
    if (options.settingsFile) {
        auto words = ReadMappingFileWords(*options.settingsFile);
        if (auto* error = std::get_if<std::string>(&words)) return *error;
        options.device.settings = std::get<SettingsWords>(words);
    }
    const std::string variable =
        options.passwordVariable.value_or(std::string(kDefaultPasswordVariable));
    const char* password = getenv(variable.c_str());
    // An unset default variable is not an error and leaves device.password as DeviceConfig has it;
    // a variable named with --password-env must be set.
    if (!password) {
        if (options.passwordVariable) return "the environment variable " + variable + " is not set";
        return {};
    }
    // Uses the same printable-ASCII rule as the texts, with kPasswordLength as the longest
    // allowed.
    if (!IsPrintableText(password, kPasswordLength)) {
        return "the password in " + variable + " must be 1 to 10 printable characters";
    }
    options.device.password = password;
    return {};
}

std::string_view UsageText() {
    return kUsage;
}

}  // namespace rkx::sim
