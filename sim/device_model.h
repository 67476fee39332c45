// The CAN interface and the pump controller behind it, seen from the tool as one peer on
// the serial line: bytes in, reply chunks out.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "faults.h"
#include "link/protocol.h"
#include "live_signals.h"
#include "request_splitter.h"
#include "settings_words.h"

namespace rkx::sim {

struct DeviceConfig {
    std::string interfaceVersion = "C01AAA001";
    std::string controllerVersion = "RKXAAC001";
    std::string serialNumber = "123456";
    SettingsWords settings = DefaultSettingsWords();
    std::uint16_t accessWord = 1;
    // Shorter texts are filled with "0" to ten characters, as the tool fills an entry.
    std::string password = "0000000000";
    int replyDelayMs = 1;
    std::uint16_t statusBits = 0x0003;
};

struct LoggedRequest {
    Parity parity;
    Bytes bytes;

    bool operator==(const LoggedRequest&) const = default;
};

class DeviceModel {
  public:
    explicit DeviceModel(DeviceConfig config = {});

    // Takes what the tool wrote, at the parity the line had when it arrived, and returns
    // the chunks to send back for every request it completes, in order.
    std::vector<ReplyChunk> onBytesFromTool(Parity parity, std::span<const Byte> bytes);

    // Answers one whole request (command byte first). Empty when nobody answers: the wrong
    // party for the parity, a bad checksum or guard, an unknown command, or the no-reply
    // fault, under which the request is ignored as if it never arrived.
    std::vector<ReplyChunk> answer(Parity parity, std::span<const Byte> request);

    // Moves the model clock on; returns the unsolicited bytes that the garbage fault puts
    // on the line meanwhile.
    Bytes advance(int ms);
    // Time until the garbage fault next sends something; nullopt while it is off.
    std::optional<int> msUntilGarbage() const;

    Faults& faults() { return faults_; }

    void setStatusBits(std::uint16_t bits) { live_.setStatusBits(bits); }
    void setPowerInterrupted(bool interrupted);

    const SettingsWords& settings() const { return settings_; }
    std::uint16_t accessWord() const { return accessWord_; }
    const std::string& password() const { return password_; }
    bool locked() const { return locked_; }
    int restartCount() const { return restartCount_; }
    std::optional<int> lastPumpTestValue() const { return live_.lastPumpTestValue(); }
    LiveData liveData() const { return live_.values(settings_); }
    std::int64_t clockMs() const { return live_.clockMs(); }
    const std::vector<LoggedRequest>& requests() const { return requests_; }

  private:
    bool isAnswered(Parity parity, std::span<const Byte> request) const;
    Bytes interfaceReply(std::span<const Byte> request) const;
    Bytes controllerReply(std::span<const Byte> request);
    Bytes blockRead(int start, int count) const;

    DeviceConfig config_;
    SettingsWords settings_;
    std::uint16_t accessWord_;
    std::string password_;
    bool locked_ = false;
    int restartCount_ = 0;
    LiveSignals live_;
    Faults faults_;
    RequestSplitter splitter_;
    std::vector<LoggedRequest> requests_;
    std::int64_t msSinceGarbage_ = 0;
    std::minstd_rand garbageSource_{0x5EED};
};

// `text` as the controller keeps it: filled with "0" to ten characters, longer texts cut.
std::string PasswordOnWire(std::string_view text);

}  // namespace rkx::sim
