/*
 * Sends live-data requests and turns each reply into what the dashboard and power notice show.
 * Send goes out only while online with the port open, and arms the LivePoll timer only after the
 * write succeeded. OnReply restarts that timer, formats the decoded values with the current
 * decimal separator, sets the lamps from the status word and hands the data to the onLiveData
 * callback. It then clears the link's errors and reply.
 */
#include "connection/live_poll.h"

#include <algorithm>

namespace rkx {

void LivePoll::Send() {
    if (!gate_.OnlineWithPortOpen()) return;
    // After a failed write the link is offline; polling must not start again behind it.
    if (!link_.send(tag::kLiveData, LiveDataRequestFrame())) return;
    timers_.setEnabled(TimerId::LivePoll, true);
    gate_.RefreshCommErrors();
}

bool LivePoll::OnReply(Tag, const Bytes& reply) {
    // A fresh period: the next request goes out a whole period after this reply.
    timers_.setEnabled(TimerId::LivePoll, false);
    timers_.setEnabled(TimerId::LivePoll, true);
    SetValuesLive(true);
    const LiveData data = DecodeLiveData(reply);
    const auto texts = LiveValueTexts(data, decimalSeparator_);
    std::copy(texts.begin(), texts.end(), dashboard_.values.begin());
    ShowStatusWord(data.status_word);
    if (onLiveData_) onLiveData_(data);
    link_.clearErrors();
    link_.clearReply();
    return true;
}

void LivePoll::SetValuesLive(bool live) {
    dashboard_.valueLook = live ? ValueLook::Live : ValueLook::Stale;
    // A reply first sets every lamp Off. ShowStatusWord then sets only the diagnostic, fuel pump
    // and enable-pin lamps from the word, so any other lamp stays Off while live. A stale look
    // makes every lamp Inactive.
    dashboard_.lamps.fill(live ? LampLook::Off : LampLook::Inactive);
    dashboard_.voltageEnabled = live;
}

void LivePoll::ShowStatusWord(int word) {
    // The notice is recomputed on each reply, so it hides again as soon as a word arrives without
    // the power-interrupted bit.
    if (IsSet(word, StatusBit::PowerInterrupted)) {
        powerNotice_.line1 = "Power to the System";
        powerNotice_.line2 = "was interruped !!!";
        powerNotice_.seeManualVisible = true;
        powerNotice_.visible = true;
    } else {
        powerNotice_.visible = false;
    }
    auto& lamps = dashboard_.lamps;
    lamps[static_cast<int>(Lamp::Diagnostic)] =
        IsSet(word, StatusBit::Error) ? LampLook::Red : LampLook::Off;
    lamps[static_cast<int>(Lamp::FuelPump)] =
        IsSet(word, StatusBit::FuelPumpOn) ? LampLook::Green : LampLook::Off;
    lamps[static_cast<int>(Lamp::EnablePin)] =
        IsSet(word, StatusBit::EnablePin) ? LampLook::Green : LampLook::Off;
}

}  // namespace rkx
