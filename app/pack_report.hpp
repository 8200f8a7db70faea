#pragma once

#include <chrono>
#include <string>

#include "assets/content_packer.hpp"

namespace App {

// Reports a content build on standard output: a progress bar on a terminal once the build has taken
// over a second, a line per bundle only when asked for, and the counts for the one summary line.
class PackReport {
  public:
    explicit PackReport(bool verbose);
    // The build's progress callback.
    void operator()(const Core::FS::PackProgress& progress);
    // Ends the bar's line, if one was drawn; call before printing anything else.
    void Finish();
    // "N bundles written, N unchanged, N removed".
    static std::string Counts(const Core::FS::PackSummary& summary);

  private:
    void DrawBar(const Core::FS::PackProgress& progress);

    bool verbose_;
    bool terminal_;
    bool barShown_ = false;
    std::chrono::steady_clock::time_point started_, lastDrawn_;
};

}  // namespace App
