// ta2_assetbuilder: turns the art catalogue and its SVG templates into the game's sprite sheets,
// picture files, number atlases and bitmap fonts.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Builder.h"

// Returns 2 for a bad command line, otherwise whatever runBuild returns.
int main(int argc, char** argv) {
    assetbuilder::BuildOptions opt;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Advances the loop's own index, so the value is not read as an option next. The following
        // argument is taken whatever it looks like: "--out --verbose" sets the output directory to
        // "--verbose". It exits directly because a return would leave only the lambda.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "ta2_assetbuilder: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            into = argv[++i];
        };
        if (a == "--catalogue")
            value(opt.catalogue);
        else if (a == "--art")
            value(opt.artDir);
        else if (a == "--out")
            value(opt.outDir);
        else if (a == "--review")
            value(opt.reviewDir);
        else if (a == "--cache")
            value(opt.cacheDir);
        else if (a == "--jobs") {
            std::string n;
            value(n);
            // Text that does not start with a number gives 0 here.
            opt.jobs = std::atoi(n.c_str());
        } else if (a == "--verbose")
            opt.verbose = true;
        else {
            std::fprintf(stderr,
                         "usage: ta2_assetbuilder --catalogue FILE --art DIR --out DIR [--review DIR] "
                         "[--cache DIR] [--jobs N] [--verbose]\n");
            return 2;
        }
    }
    // Checked after the loop because options may come in any order; an empty value counts as
    // missing too.
    if (opt.catalogue.empty() || opt.artDir.empty() || opt.outDir.empty()) {
        std::fprintf(stderr, "ta2_assetbuilder: --catalogue, --art and --out are required\n");
        return 2;
    }
    return assetbuilder::runBuild(opt);
}
