// What the port reports of the line besides its bytes: a break, a line fault, the port gone.
#include "connection/engine.h"
#include "connection/messages.h"
#include "connection/password.h"

namespace rkx {

void Engine::OnLineBreak() {
    ShowBox(BoxKind::Error, msg::kLineBreak);
    EndAwaited(Outcome::Failed(MessageId::LineBreak));
    Changed();
}

void Engine::OnLineError() {
    ShowBox(BoxKind::Error, msg::kLineError);
    EndAwaited(Outcome::Failed(MessageId::LineError));
    Changed();
}

void Engine::PortVanished() {
    keeper_.PortVanished();
    Changed();
}

}  // namespace rkx
