// The cross-promotion list's cache file as the game reads it back from the data
// folder. The reader promises a valid UTF-8 text of at most 8 MiB, or nothing
// with a reason; a text it read it writes back to the very same bytes.
#include <string>
#include <vector>

#include "FuzzTarget.h"
#include "platform/services/SerializedString.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using tb::fuzz::Require;
    namespace S = tb::SerializedString;
    std::string error;
    const auto text = S::Read({data, size}, &error);
    if (!text) {
        Require(!error.empty(), "a refused file has a reason");
        return 0;
    }
    Require(text->size() <= S::kMaxTextBytes && S::IsValidUtf8(*text), "a text read is valid UTF-8 within the cap");
    // The reader takes non-minimal length groups too, so compare the text, not the bytes.
    const std::vector<std::uint8_t> again = S::Write(*text);
    const auto back = S::Read(again);
    Require(back && *back == *text, "what was read writes and reads back the same");
    return 0;
}
