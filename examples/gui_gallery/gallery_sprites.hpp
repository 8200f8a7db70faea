#pragma once

#include <memory>

#include "gui/default_controls.hpp"
#include "gui/sprite.hpp"

namespace GuiGallery {

// The gallery's pictures, drawn at start-up so the program needs no files beside it.
struct GallerySprites {
    // White rounded panels with a grey rim and 8-pixel borders, for the factory controls (tinted by
    // their images' colours).
    Gui::DefaultControls::Resources controls;
    // A 48 x 48 frame with 12-pixel borders: a teal rim, a dark outline and a light centre, so the
    // sliced image shows corners that keep their size.
    std::shared_ptr<Gui::Sprite> frame;
    // A 32 x 32 four-colour checker, stretched by the simple image.
    std::shared_ptr<Gui::Sprite> checker;

    static GallerySprites Make();
};

}  // namespace GuiGallery
