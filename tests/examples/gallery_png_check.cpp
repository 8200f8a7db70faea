// Reads the gallery's screenshot back and checks that every control was drawn where the gallery
// places it, by the colours found in its rectangle. Usage: gallery_png_check FILE.PNG
// Exits 0 when every check passes, 1 otherwise (each failure printed with what was found).
#include <cstdio>
#include <string>
#include <vector>

#include "gallery_scene.hpp"
#include "png_probe.hpp"

namespace {

using GuiGallery::Region;

using PngProbe::Rgb;

// At least `minFraction` of the pixels of `region` are within `tolerance` (per channel) of `colour`.
struct Check {
    const char* what;
    Region region;
    Rgb colour;
    double minFraction;
    int tolerance = 12;
};

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kPanel{48, 54, 66};
constexpr Rgb kLabel{237, 240, 245};

Region Inset(Region r, float dx, float dy) {
    return {r.name, r.x + dx, r.y + dy, r.w - 2 * dx, r.h - 2 * dy};
}
Region Sub(Region r, float x, float y, float w, float h) {
    return {r.name, r.x + x, r.y + y, w, h};
}

std::vector<Check> Checks() {
    using namespace GuiGallery;
    std::vector<Check> checks = {
        {"title text", kTitle, kLabel, 0.05},
        {"plain label", kPlainText, kLabel, 0.015},
        {"rich text red word", kRichText, {255, 64, 48}, 0.005, 40},
        {"rich text blue word", kRichText, {64, 192, 255}, 0.005, 40},
        {"Chinese line (fallback font)", kChineseText, kLabel, 0.015},
        {"wrapped label", kWrappedText, {204, 209, 219}, 0.02, 20},
        // The checker's four quadrants, stretched from 16 to 48 pixels.
        {"simple image, top-left quadrant", Sub(kSimpleImage, 4, 4, 40, 40), {240, 90, 70}, 0.95},
        {"simple image, top-right quadrant", Sub(kSimpleImage, 52, 4, 40, 40), {250, 200, 60}, 0.95},
        {"simple image, bottom-left quadrant", Sub(kSimpleImage, 4, 52, 40, 40), {80, 170, 240}, 0.95},
        {"simple image, bottom-right quadrant", Sub(kSimpleImage, 52, 52, 40, 40), {120, 210, 110}, 0.95},
        // Sliced: the 12-pixel rim keeps its width however far the image is stretched.
        {"sliced image rim", Sub(kSlicedImage, 3, 20, 8, 56), {40, 180, 170}, 0.95},
        {"sliced image centre", Inset(kSlicedImage, 14, 14), {225, 245, 240}, 0.95},
        {"tinted sliced strip rim", Sub(kSlicedStrip, 3, 14, 8, 8), {40, 153, 102}, 0.95},
        {"tinted sliced strip centre", Inset(kSlicedStrip, 14, 14), {225, 208, 144}, 0.95},
        {"button face", kButton, kWhite, 0.6},
        {"button label", kButton, {50, 50, 50}, 0.01, 30},
        {"input field face", kInputPlaceholder, kWhite, 0.6},
        {"input field placeholder", kInputPlaceholder, {153, 153, 153}, 0.01, 30},
        {"input field text", kInputText, {50, 50, 50}, 0.01, 30},
        {"scroll view rows", kScrollView, {217, 230, 255}, 0.1},
        {"scroll view scrollbar handles", kScrollView, {191, 204, 224}, 0.03},
        {"horizontal group cell 1", kHorizontalGroup, {240, 89, 69}, 0.08},
        {"horizontal group cell 2", kHorizontalGroup, {250, 199, 61}, 0.08},
        {"horizontal group cell 3", kHorizontalGroup, {79, 171, 240}, 0.08},
        {"horizontal group cell 4", kHorizontalGroup, {120, 209, 110}, 0.08},
        // Centred, not stretched: the group's left and right ends stay empty.
        {"centred group, empty left end", Sub(kCentredGroup, 0, 0, 30, 92), {33, 36, 46}, 0.95},
        {"centred group, empty right end", Sub(kCentredGroup, 226, 0, 30, 92), {33, 36, 46}, 0.95},
        {"centred group, largest cell", kCentredGroup, {250, 199, 61}, 0.1},
        {"vertical group buttons", kVerticalGroup, kWhite, 0.3},
        // Disabled tint (alpha 0.5) under the canvas group's alpha 0.6, over the group's background.
        {"button under a canvas group, faded", Sub(kVerticalGroup, 10, 130, 20, 26), {83, 85, 92}, 0.8},
    };
    for (const Region& panel : kPanels)
        checks.push_back({"panel background", panel, kPanel, 0.2});
    return checks;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: gallery_png_check FILE.PNG\n");
        return 2;
    }
    std::string error;
    PngProbe::Surface rgba = PngProbe::Load(argv[1], error);
    if (!rgba) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    if (rgba->w != int(GuiGallery::kReferenceWidth) || rgba->h != int(GuiGallery::kReferenceHeight)) {
        std::fprintf(stderr, "%s: %d x %d pixels, expected the reference size %g x %g\n", argv[1], rgba->w,
                     rgba->h, GuiGallery::kReferenceWidth, GuiGallery::kReferenceHeight);
        return 1;
    }
    int failures = 0;
    for (const Check& check : Checks()) {
        const Region& r = check.region;
        double found = PngProbe::Fraction(rgba.get(), r.x, r.y, r.w, r.h, check.colour, check.tolerance);
        failures += !PngProbe::Report(found >= check.minFraction, check.what, r.name, found, check.colour, "",
                                      check.minFraction);
    }
    return failures ? 1 : 0;
}
