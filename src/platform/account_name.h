// The user at the bench, as the system names the account: who a restore point says did it.
#pragma once

#include <string>

namespace rkx {

// $USER (%USERNAME% on Windows) when set, else the account's own name from the system's
// user database, so that a program started without a login shell's environment (a service,
// a cron job, env -i) still names its user; empty only when the system knows no name.
std::string AccountName();

}  // namespace rkx
