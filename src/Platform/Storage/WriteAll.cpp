/*
 * Repeats write on the part still left; empty input makes no call and succeeds.
 */
#include "Platform/Storage/WriteAll.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace Platform {

bool WriteAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // After 3 of 10 bytes, the next round starts at the fourth.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace Platform
