// The serial link: one request in flight, its reply assembled by the reply table, a reply
// time-out, the error count and the resend of the request in flight. It speaks bytes to the
// port and events to the layer above; what a reply means is decided up there.
#pragma once

#include <cstddef>
#include <string>

#include "link/protocol.h"
#include "link/serial_port.h"
#include "link/timer_service.h"

namespace rkx {

// Why a request did not go out.
enum class SendFailure { PortClosed, WriteFailed };

// What the link reports upward. Every call comes synchronously from inside a Link call.
class LinkListener {
  public:
    virtual ~LinkListener() = default;
    // A complete reply to `tag` is in Link::reply(), its first byte and checksum checked.
    virtual void onReply(Tag tag) = 0;
    // More bytes of a block read's reply arrived; the progress gauge counts them.
    virtual void onBlockBytes(std::size_t count) = 0;
    // A reply with an unexpected first byte or a wrong checksum: a retry is due.
    virtual void onBadReply() = 0;
    // A request could not go out; Send returns false right after this.
    virtual void onSendFailed(SendFailure why) = 0;
    // The error count went up (it is shown to the operator).
    virtual void onErrorCounted(int count) = 0;
    // The request of `tag` is to go out again, with whatever preparation it needs.
    virtual void onResend(Tag tag) = 0;
    // Consecutive errors reached the limit: the link is lost. The count is already cleared
    // and the link halted.
    virtual void onLinkLost(Tag lastTag) = 0;
};

class Link {
  public:
    // Consecutive missing or bad replies that take the link down.
    static constexpr int kErrorLimit = 6;

    Link(SerialPort& port, TimerService& timers) : port_(port), timers_(timers) {}
    void setListener(LinkListener* listener) { listener_ = listener; }

    // The port in use. Opening does not change the name; a different name reopens an open
    // port under it (SerialPort's rule).
    const std::string& portName() const { return portName_; }
    void setPortName(std::string name) { portName_ = std::move(name); }
    // Points the port at `name` without changing the port in use (the port search probes).
    void aimPortAt(const std::string& name) { port_.setName(name); }
    void aimPortAtPortInUse() { port_.setName(portName_); }
    std::string aimedPortName() const { return port_.name(); }
    bool open() { return port_.open(); }
    void close();
    bool isOpen() const { return port_.isOpen(); }
    std::string openError() const { return port_.errorText(); }
    OpenFailure openFailure() const { return port_.openFailure(); }
    void purge() { port_.purge(); }
    void setParity(Parity parity) { port_.setParity(parity); }
    // Purges and sets `parity` in one update of the port's settings.
    void resetLine(Parity parity);

    // Sends `frame` as the request of `tag`: clears the reply, writes, arms the time-out.
    // The tag is taken even when nothing goes out, so a retry resends what was meant.
    bool send(Tag tag, const Bytes& frame);
    // The request in flight, once more.
    bool resend() { return send(lastCommand_, frame_); }

    // The port's receive event: reads `count` bytes and judges the reply. False when the
    // receiver is muted or nothing could be read.
    bool onBytesReceived(std::size_t count);

    // A reply is overdue or bad: count it, then resend or give the link up.
    void countError();

    // Stops the reply time-out and mutes the receiver: the first step before anything
    // else takes the link.
    void halt();
    void cancelTimeout() { timers_.setEnabled(TimerId::ReplyTimeout, false); }
    bool timeoutArmed() const { return timers_.isEnabled(TimerId::ReplyTimeout); }
    void mute() { rxMuted_ = true; }
    void unmute() { rxMuted_ = false; }
    bool muted() const { return rxMuted_; }

    void clearReply();
    const Bytes& reply() const { return rxBuffer_; }
    int replyCount() const { return rxCount_; }
    Tag lastCommand() const { return lastCommand_; }
    int errorCount() const { return commErrorCount_; }
    void clearErrors() { commErrorCount_ = 0; }
    // The length of the block read in flight, in words; its reply is 2 x length + 2 bytes.
    void expectBlock(int words) { blockLength_ = words; }
    int blockLength() const { return blockLength_; }

  private:
    void judgeReply(std::size_t pieceSize);
    void reject();

    SerialPort& port_;
    TimerService& timers_;
    LinkListener* listener_ = nullptr;
    std::string portName_ = "COM1";
    Bytes rxBuffer_;
    int rxCount_ = 0;
    bool rxMuted_ = false;
    Tag lastCommand_ = tag::kNone;
    Bytes frame_;
    int commErrorCount_ = 0;
    int blockLength_ = 0;
};

// The text between a reply's first byte and its checksum (version, serial number).
std::string ReplyText(const Bytes& reply);

// The controller's answer to a password or access write.
enum class Verdict { Ok, No, Other };
Verdict ReplyVerdict(const Bytes& reply);

}  // namespace rkx
