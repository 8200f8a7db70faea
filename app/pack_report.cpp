/*
 * Turns the packer's progress calls into terminal output. Each call either prints a bundle's line,
 * redraws the bar in place or does nothing, depending on the verbose flag and on whether standard
 * output is a terminal. A drawn bar leaves its line open until Finish.
 */
#include "pack_report.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <cstdio>

namespace App {

namespace {
constexpr auto kBarAfter = std::chrono::seconds(1);
constexpr auto kRedrawEvery = std::chrono::milliseconds(50);
}  // namespace

PackReport::PackReport(bool verbose)
    : verbose_(verbose),
      terminal_(::isatty(STDOUT_FILENO) == 1),
      started_(std::chrono::steady_clock::now()) {}

void PackReport::operator()(const Core::FS::PackProgress& p) {
    if (verbose_ && !p.reading) {
        if (barShown_) Finish();
        std::fprintf(stdout, "[%zu/%zu] %s %s -> %s (%s)\n", p.done, p.total, p.group.c_str(),
                     p.assetPath.c_str(), p.bundleName.c_str(), p.written ? "written" : "unchanged");
        return;
    }
    if (!terminal_ || verbose_) return;
    const auto now = std::chrono::steady_clock::now();
    // No bar in the first second, then at most one redraw per 50 ms. The last item skips that
    // second limit, so a shown bar ends full.
    if (now - started_ < kBarAfter || (now - lastDrawn_ < kRedrawEvery && p.done != p.total)) return;
    lastDrawn_ = now;
    DrawBar(p);
}

void PackReport::DrawBar(const Core::FS::PackProgress& p) {
    constexpr int kWidth = 30;
    // Rounds down: 7 of 20 fills 10 of 30 cells. A total of zero counts as full, which avoids
    // dividing by it.
    const int filled = p.total ? static_cast<int>(kWidth * p.done / p.total) : kWidth;
    std::string label = fmt::format("{} {} {}", p.reading ? "reading" : "writing", p.group, p.assetPath);
    // Keeps the end of a long label, 37 characters after the dots. With the padding to 40 below, a
    // shorter label fully covers the one before it.
    if (label.size() > 40) label = "..." + label.substr(label.size() - 37);
    std::fprintf(stdout, "\r[%s%s] %zu/%zu %-40s", std::string(filled, '#').c_str(),
                 std::string(kWidth - filled, ' ').c_str(), p.done, p.total, label.c_str());
    std::fflush(stdout);
    barShown_ = true;
}

void PackReport::Finish() {
    if (!barShown_) return;
    std::fputs("\n", stdout);
    std::fflush(stdout);
    barShown_ = false;
}

std::string PackReport::Counts(const Core::FS::PackSummary& summary) {
    return fmt::format("{} bundle{} written, {} unchanged, {} removed", summary.written,
                       summary.written == 1 ? "" : "s", summary.unchanged, summary.removed);
}

}  // namespace App
