// libFuzzer target: the Base64 decoder on any text. What it accepts must be canonical:
// encoding the bytes again gives the text without its whitespace.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/records/Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<uint8_t> bytes;
    std::string error;
    if (!us::Base64::Decode(text, bytes, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    std::string compact;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') compact += c;
    if (us::Base64::Encode(bytes) != compact) std::abort();
    return 0;
}
