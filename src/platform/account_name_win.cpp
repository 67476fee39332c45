/*
 * Windows variant: %USERNAME% when set, else GetUserNameW converted to UTF-8.
 */
#include <windows.h>

#include <cstdlib>

#include "platform/account_name.h"

namespace rkx {

std::string AccountName() {
    if (const char* user = std::getenv("USERNAME"); user && *user) return user;
    wchar_t name[257];
    DWORD size = 257;
    if (!GetUserNameW(name, &size) || size == 0) return {};
    // The first call only measures, and its length includes the terminator; so the string holds
    // length - 1 bytes, and the second call writes the terminator into the string's own trailing
    // null.
    const int length = WideCharToMultiByte(CP_UTF8, 0, name, -1, nullptr, 0, nullptr, nullptr);
    std::string text(length > 0 ? length - 1 : 0, '\0');
    if (length > 1)
        WideCharToMultiByte(CP_UTF8, 0, name, -1, text.data(), length, nullptr, nullptr);
    return text;
}

}  // namespace rkx
