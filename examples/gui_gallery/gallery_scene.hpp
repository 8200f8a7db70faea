#pragma once

#include <array>

#include "engine/node.hpp"
#include "gallery_sprites.hpp"

namespace GuiGallery {

// The canvas scaler's reference resolution: at this screen size one canvas unit is one pixel.
inline constexpr float kReferenceWidth = 960;
inline constexpr float kReferenceHeight = 540;

// A rectangle of the gallery in canvas units from the gallery's top-left corner (x right, y down), as
// a screenshot's pixels run at the reference resolution.
struct Region {
    const char* name;
    float x, y, w, h;
};

// The six panels, left to right and top to bottom.
inline constexpr std::array<Region, 6> kPanels{{
    {"Text labels", 24, 60, 288, 220},
    {"Images", 336, 60, 288, 220},
    {"Button and input field", 648, 60, 288, 220},
    {"Scroll view", 24, 296, 288, 220},
    {"Horizontal layout group", 336, 296, 288, 220},
    {"Vertical layout group", 648, 296, 288, 220},
}};

// Where each control is drawn.
inline constexpr Region kTitle{"title", 24, 12, 600, 36};
inline constexpr Region kPlainText{"plain text", 40, 96, 256, 24};
inline constexpr Region kRichText{"rich text", 40, 126, 256, 24};
inline constexpr Region kChineseText{"Chinese text", 40, 156, 256, 28};
inline constexpr Region kWrappedText{"wrapped text", 40, 190, 256, 80};
inline constexpr Region kSimpleImage{"simple image", 352, 100, 96, 96};
inline constexpr Region kSlicedImage{"sliced image", 460, 100, 148, 96};
inline constexpr Region kSlicedStrip{"sliced strip", 352, 232, 256, 36};
inline constexpr Region kButton{"button", 664, 100, 256, 36};
inline constexpr Region kInputPlaceholder{"input field with placeholder", 664, 150, 256, 36};
inline constexpr Region kInputText{"input field with text", 664, 200, 256, 36};
inline constexpr Region kScrollView{"scroll view", 40, 332, 256, 172};
inline constexpr Region kHorizontalGroup{"horizontal layout group", 352, 332, 256, 64};
inline constexpr Region kCentredGroup{"centred horizontal layout group", 352, 412, 256, 92};
inline constexpr Region kVerticalGroup{"vertical layout group", 664, 332, 256, 172};

// The colour the rich-text label's tag gives to its red word.
inline constexpr const char* kRichRed = "#FF4030";

// Builds the gallery in the active scene: an event system with the standard input module, and a
// canvas (canvas scaler expanding to the reference resolution, graphic raycaster) holding one of
// each control in a reference-sized area at its centre. Returns the canvas node. Needs the runtime's backend
// in place, whose renderer the canvas draws with.
Engine::Node* Build(const GallerySprites& sprites);

}  // namespace GuiGallery
