// How a job ended, for an unattended run: the exit code and the words of each reason.
#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/cli_session.h"
#include "settings/mapping_file.h"
#include "settings/utf8_path.h"

namespace rkx::cli {
namespace {

// What each reason a command ends without being done means for an unattended run: the
// exit code and the words; `forceHelps` where --force answers the question that stopped it.
struct ReasonRule {
    // The reason looked up; the search in DescribeOutcome takes the first rule whose id matches.
    MessageId id;
    int code;
    const char* words;
    bool forceHelps = false;
};

// A reason missing from this table is not an error: DescribeOutcome then falls back on the
// outcome's kind. The three port rules' words continue a sentence that DescribeOutcome begins with
// the port's name.
constexpr std::array kReasonRules = {
    ReasonRule{MessageId::MappingFileUnreadable, ExitCode::FileError,
               "the mapping file cannot be read"},
    ReasonRule{MessageId::InterfaceNotSupported, ExitCode::VersionRefused,
               "the CAN interface's version is not supported"},
    ReasonRule{MessageId::VersionNotSupported, ExitCode::VersionRefused,
               "the controller's version is not supported"},
    ReasonRule{MessageId::ForeignSettingsRefused, ExitCode::VersionRefused,
               "the settings are another product's and are never written to this controller"},
    ReasonRule{MessageId::ControllerNewer, ExitCode::VersionRefused,
               "the controller is newer than this program", true},
    ReasonRule{MessageId::FileNewer, ExitCode::VersionRefused,
               "the file is newer than this program", true},
    ReasonRule{MessageId::FileDoesNotMatch, ExitCode::VersionRefused,
               "the file's version does not match the controller's", true},
    ReasonRule{MessageId::PortNotAvailable, ExitCode::CommFailure, "did not open"},
    ReasonRule{MessageId::PortNotAvailableForUpload, ExitCode::CommFailure, "did not open"},
    ReasonRule{MessageId::PortOpenFailed, ExitCode::CommFailure, "did not open"},
    ReasonRule{MessageId::SendOnClosedPort, ExitCode::CommFailure, "the port was closed"},
    ReasonRule{MessageId::WriteFailed, ExitCode::CommFailure, "writing to the port failed"},
    ReasonRule{MessageId::LineBreak, ExitCode::CommFailure, "a break on the line"},
    ReasonRule{MessageId::LineError, ExitCode::CommFailure, "an error on the line"},
    ReasonRule{MessageId::LinkLost, ExitCode::CommFailure,
               "the link went offline: six replies in a row were missing or bad"},
    ReasonRule{MessageId::UnknownRequest, ExitCode::CommFailure,
               "an unknown request was due again"},
};

bool IsPortReason(MessageId id) {
    return id == MessageId::PortNotAvailable || id == MessageId::PortNotAvailableForUpload ||
           id == MessageId::PortOpenFailed;
}

// The first line of a box's details, without the indent.
std::string FirstDetailLine(const std::string& detail) {
    // With no newline, find gives npos and the whole detail is kept; only leading spaces are
    // stripped, not tabs.
    std::string line = detail.substr(0, detail.find('\n'));
    while (!line.empty() && line.front() == ' ') line.erase(0, 1);
    return line;
}

}  // namespace

// Fits text on one terminal line. Each run of CR and LF becomes one space, with none at the start.
// Other control bytes and DEL are shown as \xHH, bytes from 0x80 up pass unchanged so UTF-8
// survives, and trailing spaces go. Example: "a\r\nb" followed by byte 0x07 gives "a b\x07".
std::string PrintableLine(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '\r' || c == '\n') {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else if (b < 0x20 || b == 0x7F) {
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 0xF];
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

FailureReport DescribeOutcome(const Outcome& outcome, const std::string& port) {
    const auto rule = outcome.reason
                          ? std::ranges::find(kReasonRules, *outcome.reason, &ReasonRule::id)
                          : kReasonRules.end();
    // No reason, or one not in the table: a refused outcome maps to the version exit code and
    // every other kind to a communication failure.
    if (rule == kReasonRules.end()) {
        return {outcome.kind == Outcome::Kind::Refused ? ExitCode::VersionRefused
                                                       : ExitCode::CommFailure,
                outcome.kind == Outcome::Kind::Refused ? "refused" : "the link went offline"};
    }
    std::string line = rule->words;
    // Example: PortOpenFailed on COM3 with the detail "  Access denied" becomes "the port COM3 did
    // not open: Access denied".
    if (IsPortReason(rule->id)) {
        line = "the port " + port + " " + line;
    } else if (rule->id == MessageId::LinkLost && !outcome.detail.empty()) {
        // The port opened but nothing answered on it.
        line = "the port " + port + " opened but nothing answered";
    }
    // The detail's first line follows the words. For LinkLost with a detail the words were
    // replaced above, so the six-replies text never stands beside a detail.
    const std::string why = FirstDetailLine(outcome.detail);
    if (!why.empty()) line += ": " + PrintableLine(why);
    // The --force hint comes last, after the detail.
    if (rule->forceHelps) line += " (--force goes on anyway)";
    return {rule->code, line};
}

}  // namespace rkx::cli
