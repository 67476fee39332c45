#include "connection/live_log_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>

#include "connection/live_log.h"
#include "settings/utf8_path.h"

namespace rkx {
namespace {

constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma - start));
        if (comma == std::string_view::npos) return fields;
        start = comma + 1;
    }
}

std::optional<long> Integer(std::string_view text, int base = 10) {
    long value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// "13.80" with `decimals` places into counts of 10^-decimals, exactly as the writer made it.
std::optional<int> Fixed(std::string_view text, int decimals) {
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos || text.size() - dot - 1 != std::size_t(decimals)) {
        return std::nullopt;
    }
    const auto whole = Integer(text.substr(0, dot));
    const auto fraction = Integer(text.substr(dot + 1));
    if (!whole || !fraction || *whole < 0 || *fraction < 0 || *whole > 1000000) return std::nullopt;
    const long counts = *whole * static_cast<long>(std::pow(10, decimals)) + *fraction;
    return static_cast<int>(negative ? -counts : counts);
}

// The start of the minute a row's stamp is in: the local time is turned into the epoch once
// per minute, not for each of the six hundred rows in it (time zone changes fall on whole
// hours).
struct MinuteCache {
    std::string minute;  // "2026-12-16T08:15"
    std::int64_t ms = 0;
};

// "2026-12-16T08:15:03.250" in local time, as the writer stamps its rows.
std::optional<std::int64_t> Stamp(std::string_view text, MinuteCache& cache) {
    if (text.size() != 23 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':' || text[19] != '.') {
        return std::nullopt;
    }
    const auto part = [&](std::size_t at, std::size_t length) {
        return Integer(text.substr(at, length));
    };
    const auto year = part(0, 4), month = part(5, 2), day = part(8, 2), hour = part(11, 2),
               minute = part(14, 2), second = part(17, 2), ms = part(20, 3);
    if (!year || !month || !day || !hour || !minute || !second || !ms) return std::nullopt;
    if (*second > 60) return std::nullopt;
    if (text.substr(0, 16) == cache.minute) return cache.ms + *second * 1000 + *ms;
    if (*month < 1 || *month > 12 || *day < 1 || *day > 31 || *hour > 23 || *minute > 59) {
        return std::nullopt;
    }
    std::tm t{};
    t.tm_year = static_cast<int>(*year) - 1900;
    t.tm_mon = static_cast<int>(*month) - 1;
    t.tm_mday = static_cast<int>(*day);
    t.tm_hour = static_cast<int>(*hour);
    t.tm_min = static_cast<int>(*minute);
    t.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&t);
    if (seconds == static_cast<std::time_t>(-1)) return std::nullopt;
    cache.minute = std::string(text.substr(0, 16));
    cache.ms = static_cast<std::int64_t>(seconds) * 1000;
    return cache.ms + *second * 1000 + *ms;
}

// Where each column the reader knows is in a log's header. A log written before a live value
// was added lacks its column, and one from a later tool may have columns this one does not
// know: the values are read by name, and only the stamp, the status word and its bits, which
// every log has, are required.
struct LogColumns {
    std::size_t count = 0;
    std::size_t time = kAbsent;
    std::size_t statusWord = kAbsent;
    std::array<std::size_t, kLiveSignalCount> signals{};
    std::array<std::size_t, kStatusBits.size()> bits{};
};

std::optional<LogColumns> ReadHeader(std::string_view header) {
    const auto names = Fields(header);
    LogColumns columns;
    columns.count = names.size();
    const auto find = [&names](std::string_view name) {
        const auto at = std::find(names.begin(), names.end(), name);
        return at == names.end() ? kAbsent : static_cast<std::size_t>(at - names.begin());
    };
    columns.time = find(LiveDataLog::kTimeColumn);
    columns.statusWord = find(LiveDataLog::kStatusWordColumn);
    if (columns.time == kAbsent || columns.statusWord == kAbsent) return std::nullopt;
    for (std::size_t i = 0; i < kStatusBits.size(); ++i) {
        columns.bits[i] = find(kStatusBits[i].logColumn);
        if (columns.bits[i] == kAbsent) return std::nullopt;
    }
    for (std::size_t i = 0; i < kLiveSignalCount; ++i) {
        columns.signals[i] = find(kLiveSignals[i].logColumn);
    }
    return columns;
}

std::optional<LoggedSample> Row(std::string_view line, const LogColumns& columns,
                                MinuteCache& cache) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto f = Fields(line);
    if (f.size() != columns.count) return std::nullopt;
    LoggedSample s;
    const auto ms = Stamp(f[columns.time], cache);
    if (!ms) return std::nullopt;
    s.ms = *ms;
    for (std::size_t i = 0; i < kLiveSignalCount; ++i) {
        if (columns.signals[i] == kAbsent) continue;
        const LiveSignalInfo& signal = kLiveSignals[i];
        const std::string_view text = f[columns.signals[i]];
        std::optional<long> value;
        if (signal.scale == 1) {
            value = Integer(text);
        } else if (const auto counts = Fixed(text, signal.decimals)) {
            value = *counts;
        }
        if (!value) return std::nullopt;
        s.data.*(signal.field) = static_cast<int>(*value);
    }
    const std::string_view word = f[columns.statusWord];
    if (word.size() != 6 || word.substr(0, 2) != "0x") return std::nullopt;
    const auto status = Integer(word.substr(2), 16);
    if (!status) return std::nullopt;
    s.data.status_word = static_cast<int>(*status);
    // The bit columns repeat the status word; a row where they disagree was not written
    // by the tool as it stands.
    for (std::size_t i = 0; i < kStatusBits.size(); ++i) {
        const bool set = IsSet(s.data.status_word, kStatusBits[i].bit);
        if (f[columns.bits[i]] != (set ? "1" : "0")) return std::nullopt;
    }
    return s;
}

}  // namespace

LiveLogReading ParseLiveLog(const std::string& text, const std::string& name) {
    LiveLogReading reading;
    const auto fail = [&](const std::string& why) {
        reading.error = name + " " + why;
        return reading;
    };
    if (text.empty()) return fail("is empty.");
    const std::string_view all(text);
    const std::size_t headerEnd = all.find('\n');
    std::string_view header = all.substr(0, headerEnd);
    if (!header.empty() && header.back() == '\r') header.remove_suffix(1);
    const auto columns = ReadHeader(header);
    if (!columns) return fail("is not a live data log of this tool.");
    for (std::size_t i = 0; i < kLiveSignalCount; ++i) {
        if (columns->signals[i] == kAbsent) reading.log.missing.push_back(kLiveSignals[i].signal);
    }

    LiveLogContents& log = reading.log;
    MinuteCache cache;
    std::size_t start = headerEnd == std::string_view::npos ? all.size() : headerEnd + 1;
    while (start < all.size()) {
        const std::size_t end = all.find('\n', start);
        const std::string_view line = all.substr(start, end - start);
        start = end == std::string_view::npos ? all.size() : end + 1;
        if (end == std::string_view::npos) {
            // Every row ends with its line end; one without it was being written when the
            // tool or the disk stopped, and may hold half a number.
            log.truncated = true;
            break;
        }
        if (line.empty() || line == "\r") continue;
        const auto row = Row(line, *columns, cache);
        if (!row || (!log.samples.empty() && row->ms < log.samples.back().ms)) {
            ++log.skippedRows;
            continue;
        }
        if (!log.samples.empty() && row->ms - log.samples.back().ms > kLogGapMs) {
            log.gaps.push_back({log.samples.back().ms, row->ms});
        }
        log.samples.push_back(*row);
    }
    if (log.samples.empty()) return fail("holds no readable samples.");
    reading.ok = true;
    return reading;
}

LiveLogReading ReadLiveLog(const std::filesystem::path& file) {
    const std::string name = Utf8Of(file.filename());
    LiveLogReading reading;
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        reading.error = "Cannot read " + name + ": " + ec.message();
        return reading;
    }
    if (size > kLargestLogBytes) {
        reading.error = name + " is too large for a live data log.";
        return reading;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) {
        reading.error = "Cannot read " + name;
        return reading;
    }
    return ParseLiveLog(text.str(), name);
}

}  // namespace rkx
