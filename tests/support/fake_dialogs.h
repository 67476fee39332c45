#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "connection/dialogs.h"

namespace rkx::test {

struct ShownBox {
    BoxKind kind;
    std::string text;
    BoxButtons buttons;
    MessageId id;
    std::string detail;
};

// Records every box; answers from a queue, else OK (Cancel for Cancel/Ignore questions).
class FakeDialogs : public Dialogs {
  public:
    BoxAnswer showBox(BoxKind kind, const Message& message, BoxButtons buttons) override {
        shown.push_back({kind, message.text, buttons, message.id, message.detail});
        if (whileShown) whileShown(shown.back());
        if (!answers.empty()) {
            const BoxAnswer a = answers.front();
            answers.pop_front();
            return a;
        }
        switch (buttons) {
            case BoxButtons::Ok:
                return BoxAnswer::Ok;
            case BoxButtons::YesNo:
                return BoxAnswer::No;
            case BoxButtons::CancelIgnore:
                return BoxAnswer::Cancel;
        }
        return BoxAnswer::Ok;
    }

    std::vector<ShownBox> shown;
    std::deque<BoxAnswer> answers;
    // Runs while a box is up, before it is answered. A real box is modal: its message loop
    // keeps delivering timer ticks and port bytes, so a test may let time pass here.
    std::function<void(const ShownBox&)> whileShown;
};

}  // namespace rkx::test
