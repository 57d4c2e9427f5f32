#pragma once
// The asset build: renders every picture of a catalogue and writes sheets, images, atlases and
// fonts, skipping outputs whose inputs have not changed since the last run.

#include <string>

namespace assetbuilder {

struct BuildOptions {
    std::string catalogue;  // the top catalogue file
    std::string artDir;     // where templates live
    std::string outDir;     // the asset root the game reads
    std::string reviewDir;  // contact sheets for people; empty: none
    std::string cacheDir;   // input fingerprints of the last build; empty: always rebuild
    int jobs = 0;           // rendering threads; 0: one per core
    bool verbose = false;
};

// Runs the build; returns the process exit code (0 on success) after printing every problem.
int runBuild(const BuildOptions& options);

}  // namespace assetbuilder
