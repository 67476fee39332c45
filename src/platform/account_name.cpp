/*
 * Returns $USER when it is set and non-empty, else the name from the password database for the
 * real user id, else an empty string.
 */
#include "platform/account_name.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace rkx {

std::string AccountName() {
    if (const char* user = std::getenv("USER"); user && *user) return user;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_name) return entry->pw_name;
    return {};
}

}  // namespace rkx
