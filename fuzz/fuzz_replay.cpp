// Replay scripts. A script the parser refuses says which line and why; one it takes formats to text
// that parses back to the same touches, and that text formats to itself.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Replay.h"
#include "fuzz_support.h"

namespace {

bool Same(const Replay::Script& a, const Replay::Script& b) {
    if (a.world != b.world || a.level != b.level || a.events.size() != b.events.size()) return false;
    for (size_t i = 0; i < a.events.size(); ++i) {
        const Replay::TouchEvent &x = a.events[i], &y = b.events[i];
        if (x.frame != y.frame || x.phase != y.phase || x.id != y.id || x.x != y.x || x.y != y.y) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    Replay::Script script;
    std::string error;
    if (!Replay::Parse(text, script, error)) {
        fuzz::Require(!error.empty(), "a refused script says why");
        return 0;
    }
    const std::string formatted = Replay::Format(script);
    Replay::Script again;
    std::string againError;
    fuzz::Require(Replay::Parse(formatted, again, againError), "a formatted script parses", againError);
    fuzz::Require(Same(script, again), "a formatted script reads back the same touches", formatted);
    fuzz::Require(Replay::Format(again) == formatted, "a formatted script formats to itself");
    return 0;
}
