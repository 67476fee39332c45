/*
 * Runs one request and its reply at a time over the serial port. send records the tag and frame,
 * empties the reply buffer, writes and arms the reply time-out. Each receive event appends bytes
 * in onBytesReceived, which screens the first byte and hands over to judgeReply. There the reply
 * table's rule for the last tag decides when the reply is complete, whether its checksum holds and
 * when the time-out stops. Results go to the listener, which must be set before any send or
 * receive. countError purges and counts an overdue or bad reply, then asks for a resend or halts
 * once kErrorLimit is reached.
 */
#include "link/link.h"

#include "link/reply_table.h"

namespace rkx {

void Link::close() {
    if (port_.isOpen()) port_.close();
}

void Link::resetLine(Parity parity) {
    port_.beginUpdate();
    port_.purge();
    port_.setParity(parity);
    port_.endUpdate();
}

bool Link::send(Tag tag, const Bytes& frame) {
    lastCommand_ = tag;
    // resend passes frame_ itself, so the copy is skipped when the caller's frame is the stored
    // one.
    if (&frame != &frame_) frame_ = frame;
    if (!port_.isOpen()) {
        listener_->onSendFailed(SendFailure::PortClosed);
        return false;
    }
    // Cleared before writing so that leftovers of an earlier reply cannot be judged as part of
    // this one.
    clearReply();
    if (!port_.write(frame_)) {
        listener_->onSendFailed(SendFailure::WriteFailed);
        return false;
    }
    timers_.setEnabled(TimerId::ReplyTimeout, true);
    return true;
}

void Link::clearReply() {
    rxCount_ = 0;
    rxBuffer_.clear();
}

void Link::halt() {
    timers_.setEnabled(TimerId::ReplyTimeout, false);
    // While muted, onBytesReceived returns false without reading anything, until unmute is called.
    rxMuted_ = true;
}

bool Link::onBytesReceived(std::size_t count) {
    if (rxMuted_) return false;
    const Bytes piece = port_.read(count);
    if (piece.empty()) return false;
    rxBuffer_.insert(rxBuffer_.end(), piece.begin(), piece.end());
    rxCount_ += static_cast<int>(piece.size());

    // The check is on the buffer's first byte, so every piece re-checks the start of the whole
    // reply, not the start of the piece.
    if (!IsAcceptedFirstByte(rxBuffer_.front())) {
        clearReply();
        reject();
    } else {
        judgeReply(piece.size());
    }
    return true;
}

void Link::reject() {
    listener_->onBadReply();
}

void Link::judgeReply(std::size_t pieceSize) {
    const auto rule = FindReplyRule(lastCommand_);
    if (!rule) return;  // nothing was asked yet: leave the bytes where they are

    // A wrong first byte stops the time-out only for FirstByte rules; for the other rules it stays
    // armed.
    if (rxBuffer_.front() != rule->firstByte) {
        if (rule->completion == Completion::FirstByte) cancelTimeout();
        reject();
        return;
    }

    switch (rule->completion) {
        case Completion::FirstByte:
            cancelTimeout();
            break;
        case Completion::AtLeast:
            // Example: a serial reply needs 8 bytes; after pieces of 5 and 3 bytes it is judged,
            // and the time-out keeps running until then.
            if (rxCount_ < rule->length) return;
            cancelTimeout();
            if (!ChecksumMatches(rxBuffer_)) {
                reject();
                return;
            }
            break;
        case Completion::ExactBlock:
            listener_->onBlockBytes(pieceSize);
            // With expectBlock(8) the reply is complete at exactly 18 bytes; a count that
            // overshoots never matches and keeps re-arming the time-out.
            if (rxCount_ != BlockReplyLength(blockLength_)) {
                // Each piece gives the rest of the block another full time-out.
                cancelTimeout();
                timers_.setEnabled(TimerId::ReplyTimeout, true);
                return;
            }
            if (!ChecksumMatches(rxBuffer_)) {
                reject();
                return;
            }
            // Only a complete block with a matching checksum clears the error count here.
            commErrorCount_ = 0;
            cancelTimeout();
            break;
    }
    listener_->onReply(lastCommand_);
}

void Link::countError() {
    clearReply();
    // With the port closed, the error is neither counted nor resent.
    if (!port_.isOpen()) return;
    port_.purge();
    commErrorCount_ += 1;
    listener_->onErrorCounted(commErrorCount_);

    // The sixth consecutive error halts the link and clears the count and the buffer, then reports
    // the loss instead of a resend.
    if (commErrorCount_ >= kErrorLimit) {
        halt();
        commErrorCount_ = 0;
        clearReply();
        listener_->onLinkLost(lastCommand_);
        return;
    }
    listener_->onResend(lastCommand_);
}

std::string ReplyText(const Bytes& reply) {
    // Strips the first byte and the checksum; a 2-byte or shorter reply gives an empty string.
    if (reply.size() < 2) return {};
    return std::string(reply.begin() + 1, reply.end() - 1);
}

Verdict ReplyVerdict(const Bytes& reply) {
    // Reads the two bytes after the first; with fewer than three bytes the answer is Other.
    if (reply.size() < 3) return Verdict::Other;
    if (reply[1] == 'O' && reply[2] == 'K') return Verdict::Ok;
    if (reply[1] == 'N' && reply[2] == 'O') return Verdict::No;
    return Verdict::Other;
}

}  // namespace rkx
