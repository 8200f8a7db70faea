// Reads the console preview's screenshot back and checks its main parts by the colours found where
// the view's layout puts them: the toolbar rows, the log rows (or the device sections), the command
// bar with the resize handle, and nothing drawn below the panel or outside the safe area.
// Usage: console_view_png_check FILE.PNG [--toolbar-rows N] [--inset-top PX] [--inset-bottom PX]
//        [--page log|device]
// Exits 0 when every check passes, 1 otherwise (each failure printed with what was found).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "png_probe.hpp"

namespace {

using PngProbe::Rgb;

struct Area {
    const char* name;
    float x, y, w, h;
};

// At least (or, with `atMost`, at most) `fraction` of the pixels of `area` near `colour`.
struct Check {
    const char* what;
    Area area;
    Rgb colour;
    double fraction;
    int tolerance = 12;
    bool atMost = false;
};

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kDark{45, 45, 45};
constexpr Rgb kShowy{75, 75, 75};
constexpr Rgb kExpanded{75, 105, 135};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kPlaceholder{150, 150, 150};
constexpr Rgb kWarn{255, 202, 0};
constexpr Rgb kError{235, 64, 52};
constexpr Rgb kSystem{26, 250, 41};

struct Options {
    int toolbarRows = 1;
    float insetTop = 0, insetBottom = 0;
    bool devicePage = false;
};

std::vector<Check> Checks(float W, float H, const Options& o) {
    // The canvas is 750 units high; the panel is the top half of the safe area (at least 0.4 of the
    // canvas), toolbars and the command bar 36 units each, the resize handle 64 units wide.
    const float s = H / 750;
    const float rootUnits = (H - o.insetTop - o.insetBottom) / s;
    const float panel = std::clamp(rootUnits / 2, 300.0f, 750.0f) * s;
    const float bar = 36 * s, top = o.insetTop, bottom = o.insetTop + panel;
    const float content = top + o.toolbarRows * bar;
    const Area row1{"first toolbar row", 0, top + 2, W, bar - 4};
    const Area rows{"content area", 0, content + 4, W - 30 * s, bottom - bar - content - 8};
    const Area command{"command field", 0, bottom - bar + 2, W - 64 * s - 4, bar - 4};
    const Area handle{"resize handle", W - 64 * s, bottom - bar, 64 * s, bar};
    std::vector<Check> checks = {
        {"button faces", row1, kDark, 0.35, 6},
        {"white icons and counts", row1, kWhite, 0.03, 40},
        {"warning level icon", row1, kWarn, 0.003, 40},
        {"error level icon", row1, kError, 0.003, 40},
        {"dark field", command, kDark, 0.8, 6},
        {"placeholder text", command, kPlaceholder, 0.004, 30},
        {"handle icon", handle, kWhite, 0.02, 40},
        {"nothing drawn",
         {"below the panel", 0, bottom + 2, W, H - o.insetBottom - bottom - 4},
         kBlack,
         0.99,
         2},
    };
    if (o.toolbarRows == 2) {
        const Area row2{"second toolbar row", 0, top + bar + 2, W, bar - 4};
        checks.push_back({"search field and buttons", row2, kDark, 0.35, 6});
        checks.push_back({"search placeholder", row2, kPlaceholder, 0.003, 30});
    }
    if (o.devicePage) {
        checks.push_back({"expanded section title bars", rows, kExpanded, 0.05, 6});
        checks.push_back({"section text", rows, kWhite, 0.005, 40});
    } else {
        checks.push_back({"odd rows", rows, kShowy, 0.2, 4});
        checks.push_back({"even rows", rows, kDark, 0.2, 4});
        checks.push_back({"white information lines", rows, kWhite, 0.004, 40});
        checks.push_back({"yellow warning line", rows, kWarn, 0.002, 40});
        checks.push_back({"green System line", rows, kSystem, 0.001, 40});
    }
    if (o.insetTop > 0)
        checks.push_back({"nothing drawn", {"above the safe area", 0, 0, W, o.insetTop}, kBlack, 0.99, 2});
    if (o.insetBottom > 0)
        checks.push_back({"nothing drawn",
                          {"below the safe area", 0, H - o.insetBottom, W, o.insetBottom},
                          kBlack,
                          0.99,
                          2});
    return checks;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    const char* file = nullptr;
    for (int i = 1; i < argc; ++i) {
        auto value = [&](const char* name) -> const char* {
            if (std::strcmp(argv[i], name) != 0 || i + 1 >= argc) return nullptr;
            return argv[++i];
        };
        if (const char* v = value("--toolbar-rows"))
            options.toolbarRows = std::atoi(v);
        else if (const char* v = value("--inset-top"))
            options.insetTop = float(std::atof(v));
        else if (const char* v = value("--inset-bottom"))
            options.insetBottom = float(std::atof(v));
        else if (const char* v = value("--page"))
            options.devicePage = std::strcmp(v, "device") == 0;
        else if (!file && argv[i][0] != '-')
            file = argv[i];
        else
            file = nullptr, i = argc;
    }
    if (!file || options.toolbarRows < 1 || options.toolbarRows > 2) {
        std::fprintf(stderr,
                     "Usage: console_view_png_check FILE.PNG [--toolbar-rows 1|2] [--inset-top PX] "
                     "[--inset-bottom PX] [--page log|device]\n");
        return 2;
    }
    std::string error;
    PngProbe::Surface rgba = PngProbe::Load(file, error);
    if (!rgba) {
        std::fprintf(stderr, "%s: %s\n", file, error.c_str());
        return 1;
    }
    int failures = 0;
    for (const Check& c : Checks(float(rgba->w), float(rgba->h), options)) {
        double found =
            PngProbe::Fraction(rgba.get(), c.area.x, c.area.y, c.area.w, c.area.h, c.colour, c.tolerance);
        bool ok = c.atMost ? found <= c.fraction : found >= c.fraction;
        failures += !PngProbe::Report(ok, c.what, c.area.name, found, c.colour, c.atMost ? "at most " : "",
                                      c.fraction);
    }
    return failures ? 1 : 0;
}
