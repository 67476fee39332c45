/*
 * Keeps what pump and flow tests leave behind: timestamps from SystemLocalTime, run lengths from
 * SecondsBetween, and volumes typed by the technician through ParseVolume. TestResults holds at
 * most one open flow question in asked_. FlowTestEnded opens it, and AnswerVolume or SkipVolume
 * close it through Record. Record stores the result in the shared ServiceRecords, appends it to
 * the CSV log after UpgradeOldLog has brought the log to the current columns, and rewrites the
 * shared FlowResultModel. Log numbers use '.', while the panel uses the configured separator.
 */
#include "connection/test_results.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "settings/atomic_file.h"
#include "settings/utf8_path.h"

namespace rkx {

namespace {

// Longest accepted entry, counting a leading sign; also how much of a refused entry is quoted
// back.
constexpr std::size_t kLongestEntry = 12;

// Fixed-point text of a non-negative value. printf would follow the C locale, which the
// desktop program takes from the environment, and the log's numbers must not.
std::string Fixed(double value, int decimals, char point) {
    long long scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    // Rounds once to whole units of the last decimal, then splits with integer division: 3.07 at 2
    // decimals gives 307 units, "3", and the fraction "7" padded to "07", so "3.07"; with 0
    // decimals no point is written.
    const auto units = std::llround(value * static_cast<double>(scale));
    std::string text = std::to_string(units / scale);
    if (decimals > 0) {
        const std::string fraction = std::to_string(units % scale);
        text += point + std::string(static_cast<std::size_t>(decimals) - fraction.size(), '0') +
                fraction;
    }
    return text;
}

// A field of the log as RFC 4180 has it: quoted when it holds a separator, a quote or a
// line end. The serial is the controller's text and may hold anything.
std::string CsvField(const std::string& text) {
    // Plain text passes through; otherwise quotes are doubled and the whole is wrapped, so ab"c
    // becomes "ab""c".
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

}  // namespace

std::string SystemLocalTime() {
    const std::time_t now = std::time(nullptr);
    // One thread only: the shared buffer of localtime is safe here and needs no POSIX call.
    const std::tm* local = std::localtime(&now);
    // Stays empty when localtime fails, so callers can receive an empty string.
    char text[32] = "";
    if (local != nullptr) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", local);
    return text;
}

std::optional<int> SecondsBetween(const std::string& from, const std::string& to) {
    const auto seconds = [](const std::string& text) -> std::optional<long long> {
        int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
        char tail = 0;
        // The length check rejects short fields such as a one-digit month, and the trailing %c
        // makes any text after the seconds give seven conversions, which is refused.
        if (text.size() != 19 || std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d,
                                             &h, &mi, &s, &tail) != 6) {
            return std::nullopt;
        }
        const std::chrono::year_month_day day{std::chrono::year(y),
                                              std::chrono::month(static_cast<unsigned>(mo)),
                                              std::chrono::day(static_cast<unsigned>(d))};
        // ok() rejects impossible days such as the 31st of a 30-day month; the clock fields are
        // range-checked by hand.
        if (!day.ok() || h > 23 || mi > 59 || s > 59 || h < 0 || mi < 0 || s < 0) {
            return std::nullopt;
        }
        const auto days = std::chrono::sys_days(day).time_since_epoch().count();
        return static_cast<long long>(days) * 86400 + h * 3600 + mi * 60 + s;
    };
    const auto a = seconds(from);
    const auto b = seconds(to);
    if (!a || !b) return std::nullopt;
    // A negative span is clamped to 0: on the same day, 10:00:00 to 10:01:30 gives 90.
    return static_cast<int>(std::max(0LL, *b - *a));
}

VolumeEntry ParseVolume(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {std::nullopt, "Enter the volume you measured, in litres, or press Skip."};
    }
    const std::string entry = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    const auto notVolume = VolumeEntry{
        std::nullopt, "\"" + entry.substr(0, kLongestEntry) + "\" is not a volume in litres."};
    bool negative = false;
    std::size_t i = 0;
    // The sign is judged only after the digits, so "-0" passes as 0 while "-2" is refused as
    // negative.
    if (entry[0] == '-' || entry[0] == '+') {
        negative = entry[0] == '-';
        i = 1;
    }
    if (entry.size() > kLongestEntry) return notVolume;
    double value = 0;
    double scale = 0;  // 0 before the decimal point, then the weight of the next digit
    int digits = 0;
    for (; i < entry.size(); ++i) {
        const char c = entry[i];
        // Either '.' or ',' starts the fraction, and a second one refuses the entry, so 1,000.5 is
        // not a volume.
        if (c == '.' || c == ',') {
            if (scale != 0) return notVolume;
            scale = 0.1;
        } else if (c >= '0' && c <= '9') {
            ++digits;
            if (scale == 0) {
                // Worked: in "2,5" the 2 gives 2, the comma sets the weight 0.1, and the 5 adds
                // 0.5, for 2.5.
                value = value * 10 + (c - '0');
            } else {
                value += (c - '0') * scale;
                scale /= 10;
            }
        } else {
            return notVolume;
        }
    }
    // A sign or point with no digit, such as ".", is refused.
    if (digits == 0) return notVolume;
    if (negative && value > 0) return {std::nullopt, "A volume cannot be negative."};
    if (value > TestResults::kMostLitres) {
        return {std::nullopt, "More than " + Fixed(TestResults::kMostLitres, 0, '.') +
                                  " litres in one test is not a plausible reading; check the "
                                  "measurement."};
    }
    return {value, {}};
}

std::string FlowResultLine(const FlowTestResult& r) {
    // Columns follow kLogHeader; a skipped volume leaves the volume and flow fields empty but
    // keeps their commas.
    std::string line = r.endedAt + "," + std::to_string(r.outputPercent) + "," +
                       std::to_string(r.durationSeconds) + ",";
    if (r.volumeLitres) line += Fixed(*r.volumeLitres, 3, '.');
    line += ",";
    if (r.flowLitresPerHour) line += Fixed(*r.flowLitresPerHour, 1, '.');
    return line + "," + CsvField(r.serial);
}

std::optional<std::string> UpgradeOldLog(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string header;
    // A missing file, an empty one or one with any other header is left alone and gives no error.
    if (!in || !std::getline(in, header)) return std::nullopt;
    if (!header.empty() && header.back() == '\r') header.pop_back();
    if (header != TestResults::kOldLogHeader) return std::nullopt;
    std::ostringstream text;
    text << TestResults::kLogHeader << '\n';
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Each kept line gains an empty serial field; blank lines are dropped and CRLF endings
        // become LF.
        if (!line.empty()) text << line << ",\n";
    }
    if (in.bad()) return "Could not read " + Utf8Of(path) + ".";
    // Windows refuses to replace a file that is still open.
    in.close();
    const std::string upgraded = text.str();
    std::string error;
    if (!WriteFileAtomically(
            path,
            std::span(reinterpret_cast<const std::uint8_t*>(upgraded.data()), upgraded.size()),
            &error)) {
        return "Could not add the serial column to " + Utf8Of(path) + ": " + error;
    }
    return std::nullopt;
}

void TestResults::PumpTestStarted() {
    pumpStartedAt_ = now_();
}

void TestResults::PumpTestStopped(int outputPercent) {
    // If either time string cannot be parsed, for example an empty start because no start was
    // seen, the duration is 0.
    records_.lastPumpTest =
        PumpTestRun{pumpStartedAt_, outputPercent,
                    SecondsBetween(pumpStartedAt_, now_()).value_or(0), serial_()};
    if (onPumpTestRecorded) onPumpTestRecorded();
}

void TestResults::FlowTestEnded(int outputPercent, int durationSeconds) {
    if (asked_) Record(*asked_);  // the earlier question, as skipped
    FlowTestResult result;
    result.endedAt = now_();
    result.outputPercent = outputPercent;
    result.durationSeconds = durationSeconds;
    result.serial = serial_();
    // The new question replaces asked_ and resets the panel; onChanged is not called here.
    asked_ = result;
    view_.visible = true;
    view_.asking = true;
    view_.prompt = "Litres pumped in " + std::to_string(durationSeconds) + " s at " +
                   std::to_string(outputPercent) + " %:";
    view_.problem.clear();
    view_.result.clear();
    view_.note.clear();
    view_.clearRequests += 1;
}

void TestResults::FlowTestNotDriven() {
    // An open question for an earlier test keeps the panel.
    if (asked_) return;
    // Nothing is recorded or logged; only the panel changes.
    view_.visible = true;
    view_.asking = false;
    view_.problem.clear();
    view_.result = "Flow test not recorded.";
    view_.note =
        "The output writes did not reach the controller, so the pump was not driven. Go "
        "online (F10) and run the test again.";
}

void TestResults::AnswerVolume(const std::string& text) {
    // Changed runs even after a refusal, so the problem text reaches the screen.
    TakeVolume(text);
    Changed();
}

void TestResults::TakeVolume(const std::string& text) {
    if (!asked_) return;
    const VolumeEntry entry = ParseVolume(text);
    if (!entry.litres) {
        view_.problem = entry.problem;
        return;
    }
    FlowTestResult result = *asked_;
    result.volumeLitres = *entry.litres;
    // 0.8 l in 60 s gives 0.8 / 60 * 3600 = 48 l/h; max(1, …) keeps a zero duration from dividing
    // by zero.
    result.flowLitresPerHour = *entry.litres / std::max(1, result.durationSeconds) * 3600.0;
    Record(result);
}

void TestResults::SkipVolume() {
    if (asked_) Record(*asked_);
    Changed();
}

void TestResults::CloseResult() {
    // An open question keeps the panel shown; only a finished result can be closed.
    if (!asked_) view_.visible = false;
    Changed();
}

void TestResults::Changed() const {
    if (onChanged) onChanged();
}

// By value: the result may be the question being closed here.
void TestResults::Record(FlowTestResult result) {
    asked_.reset();
    // The records are updated before the log is written, so a failed append still leaves the
    // result for the service report.
    records_.lastFlowTest = result;
    const auto failure = AppendToLog(result);
    view_.asking = false;
    view_.problem.clear();
    if (result.flowLitresPerHour) {
        // volumeLitres is present whenever flow is, since TakeVolume sets both.
        view_.result = Decimal(*result.volumeLitres, 2) + " l in " +
                       std::to_string(result.durationSeconds) +
                       " s: " + Decimal(*result.flowLitresPerHour, 1) + " l/h";
    } else {
        view_.result = "Flow test recorded without a volume.";
    }
    // Named with its folder, so that the technician finds the file he is told of.
    view_.note =
        failure ? *failure
                : "Added to " +
                      (std::filesystem::path(appFolder_) / kLogFileName).make_preferred().string() +
                      ".";
    // A skip that was written needs no more of the operator's attention.
    view_.visible = result.flowLitresPerHour || failure;
    if (onFlowTestRecorded) onFlowTestRecorded();
}

std::optional<std::string> TestResults::AppendToLog(const FlowTestResult& result) const {
    const std::filesystem::path path = PathFromUtf8(appFolder_) / kLogFileName;
    // If the rewrite fails, nothing is appended, so no new-format line lands under the old header.
    if (auto failed = UpgradeOldLog(path)) {
        return *failed + " The result is kept for the service report.";
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // A missing file (file_size fails) or an empty one starts with the header.
    const bool fresh = ec || size == 0;
    std::string text;
    if (fresh) {
        text = std::string(kLogHeader) + "\n";
    } else {
        // A line cut short (a full disk, an editor) stays a line of its own.
        std::ifstream in(path, std::ios::binary);
        char last = '\n';
        // If the last byte is not a newline, one is prepended so the new row does not join a cut
        // line; if the seek or read fails, last stays '\n'.
        if (in.seekg(-1, std::ios::end) && in.get(last) && last != '\n') text = "\n";
    }
    text += FlowResultLine(result) + "\n";
    const auto reason = [&path](int error) {
        return "Could not add the result to " + Utf8Of(path) + ": " + std::strerror(error) +
               ". It is kept for the service report.";
    };
    // errno is cleared so that an earlier call's value is not reported as this open's reason; when
    // none is set, EACCES or EIO is given.
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (!out.is_open()) return reason(errno != 0 ? errno : EACCES);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    // errno is taken right after the flush, before close can change it, and the stream is checked
    // after close as well, since closing can fail on its own.
    const int error = errno;
    const bool written = static_cast<bool>(out);
    out.close();
    if (!written || !out) return reason(error != 0 ? error : EIO);
    return std::nullopt;
}

std::string TestResults::Decimal(double value, int decimals) const {
    // The separator is read through the reference at each call, so a later change applies.
    return Fixed(value, decimals, decimalSeparator_);
}

}  // namespace rkx
