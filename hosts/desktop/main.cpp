// tumblearc2: the game in a desktop window.

#include <cstdio>
#include <string>

#include "DesktopHost.h"
#include "HostOptions.h"

// The exit status is 2 for bad options or a failed prepare(), 1 when the display check or open()
// fails, and 0 for help and a display check that succeeds. Past those points it is whatever run()
// returns.
int main(int argc, char** argv) {
    host::HostOptions options;
    std::string error;
    if (!host::parseHostOptions(argc, argv, host::HostKind::Desktop, options, error)) {
        std::fprintf(stderr, "%s: %s\n%s", argv[0], error.c_str(),
                     host::hostUsage(host::HostKind::Desktop, argv[0]).c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(host::hostUsage(host::HostKind::Desktop, argv[0]).c_str(), stdout);
        return 0;
    }
    std::string why;
    // The check answers and leaves before a DesktopHost is built, so it neither prepares nor opens
    // the game.
    if (options.checkDisplay) {
        if (host::canOpenDisplay(why)) return 0;
        std::fprintf(stderr, "tumblearc2: no display: %s\n", why.c_str());
        return 1;
    }
    host::DesktopHost desktop(options, host::defaultHostCallbacks());
    if (!desktop.prepare(why)) {
        std::fprintf(stderr, "tumblearc2: %s\n", why.c_str());
        return 2;
    }
    if (!desktop.open(why)) {
        std::fprintf(stderr, "tumblearc2: %s; the headless host (tumblearc2-headless) runs without one\n",
                     why.c_str());
        return 1;
    }
    return desktop.run();
}
