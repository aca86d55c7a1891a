// The system's words for an error number, as the host's messages give them
// ("No space left on device"), never an empty reason.
#pragma once

#include <string>
#include <system_error>

inline std::string SystemReason(int number) {
    std::string text = std::generic_category().message(number);
    return text.empty() ? "error " + std::to_string(number) : text;
}
