/*
 * Writes the live data as CSV: a header built from the signal and status-bit tables, then one row
 * per sample with a local timestamp to the millisecond, each signal scaled, the status word in hex
 * and each status bit as 0 or 1. start truncates the file and writes the header; append adds a row
 * and flushes each time. A failed write records error_ and closes the file, so later appends
 * return false until start succeeds again.
 */
#include "connection/live_log.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "settings/utf8_path.h"

namespace rkx {
namespace {

std::tm LocalTime(LiveDataLog::Clock::time_point when) {
    const std::time_t t = LiveDataLog::Clock::to_time_t(when);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    return local;
}

// Whatever the locale, the log always uses "." so that every spreadsheet reads it alike.
std::string Decimal(int value, int scale, int decimals) {
    // Worked through: value -1234, scale 100, decimals 2 gives 12 and 34, so -12.34; value 5 gives
    // fraction 5, padded to 05, so 0.05.
    const bool negative = value < 0;
    const long magnitude = negative ? -static_cast<long>(value) : value;
    std::string text = std::to_string(magnitude / scale);
    std::string fraction = std::to_string(magnitude % scale);
    fraction.insert(0, static_cast<std::size_t>(decimals) - fraction.size(), '0');
    return (negative ? "-" : "") + text + "." + fraction;
}

}  // namespace

// Built once on the first call; the static string keeps the returned pointer valid for the
// program's life, in the column order Row writes.
const char* LiveDataLog::Header() {
    static const std::string header = [] {
        std::string text = kTimeColumn;
        for (const LiveSignalInfo& s : kLiveSignals) text += std::string(",") + s.logColumn;
        text += std::string(",") + kStatusWordColumn;
        for (const StatusBitInfo& b : kStatusBits) text += std::string(",") + b.logColumn;
        return text;
    }();
    return header.c_str();
}

std::string LiveDataLog::ValueText(const LiveData& data, const LiveSignalInfo& signal) {
    const int value = data.*(signal.field);
    return signal.scale == 1 ? std::to_string(value)
                             : Decimal(value, signal.scale, signal.decimals);
}

std::string LiveDataLog::Row(Clock::time_point when, const LiveData& d) {
    const std::tm t = LocalTime(when);
    // Milliseconds since the epoch modulo 1000, e.g. 1700000000123 gives 123: the part the whole
    // seconds from to_time_t drop.
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() %
        1000;
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, static_cast<int>(ms));
    char status[8];
    std::snprintf(status, sizeof status, "0x%04X", d.status_word & 0xFFFF);
    std::string row = stamp;
    for (const LiveSignalInfo& s : kLiveSignals) {
        row += ',';
        row += ValueText(d, s);
    }
    row += ',';
    row += status;
    for (const StatusBitInfo& b : kStatusBits) row += IsSet(d.status_word, b.bit) ? ",1" : ",0";
    return row;
}

// Only letters and digits of the serial survive: a serial AB-12/3 becomes AB123, and one with none
// left is written as unknown.
std::string LiveDataLog::AutomaticFileName(Clock::time_point when, const std::string& serial) {
    const std::tm t = LocalTime(when);
    char name[64];
    std::snprintf(name, sizeof name, "rkx-live_%04d%02d%02d-%02d%02d%02d", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    std::string safeSerial;
    for (char c : serial) {
        // The serial comes from the device: keep it from steering the path.
        if (std::isalnum(static_cast<unsigned char>(c))) safeSerial += c;
    }
    return std::string(name) + "_SN" + (safeSerial.empty() ? "unknown" : safeSerial) + ".csv";
}

bool LiveDataLog::start(const std::filesystem::path& file) {
    stop();
    error_.clear();
    // Cleared so that errno after a failed open is this open's own; when it is still 0, no reason
    // is appended.
    errno = 0;
    file_.open(file, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!file_.is_open()) {
        const int why = errno;
        error_ = "Cannot create " + Utf8Of(file) +
                 (why != 0 ? ": " + std::string(std::strerror(why)) : std::string());
        file_ = std::ofstream();
        return false;
    }
    path_ = file;
    rows_ = 0;
    file_ << Header() << '\n' << std::flush;
    if (!file_) {
        error_ = "Cannot write " + Utf8Of(file);
        stop();
        return false;
    }
    return true;
}

void LiveDataLog::stop() {
    if (file_.is_open()) file_.close();
    // Assigning a fresh stream also clears any failed state, so the next start begins clean.
    file_ = std::ofstream();
}

bool LiveDataLog::append(Clock::time_point when, const LiveData& data) {
    if (!file_.is_open()) return false;
    file_ << Row(when, data) << '\n' << std::flush;
    if (!file_) {
        error_ = "Cannot write " + Utf8Of(path_);
        stop();
        return false;
    }
    ++rows_;
    return true;
}

}  // namespace rkx
