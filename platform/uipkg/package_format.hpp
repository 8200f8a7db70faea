#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace UIPkg {

// A description that cannot be read: the message names the package and what is wrong where.
class PackageFormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The kinds of object a package describes.
enum class ObjectType : std::uint8_t {
    Component = 1,
    Image = 2,
    Text = 3,
    RichText = 4,
    Button = 5,
    TextInput = 6,
    Loader = 7,
    List = 8,
    Graph = 9,
    ProgressBar = 10,
    Slider = 11,
    Group = 12,
};
// The source format's name of a type ("component", "image", "text", "richtext", "button", "input",
// "loader", "list", "graph", "progressbar", "slider", "group").
const char* ObjectTypeName(ObjectType type);
std::optional<ObjectType> ObjectTypeFromName(std::string_view name);

// How a child follows its parent's size on one axis. Horizontal: Left, Right, Center or Width (both
// edges, stretching); vertical: Top, Bottom, Middle or Height.
enum class Relation : std::uint8_t { Near = 0, Far = 1, Center = 2, Stretch = 3 };

enum class GraphShape : std::uint8_t { Rect = 0, Ellipse = 1 };

// One object of a component's child tree. Coordinates are design units from the parent's top-left
// corner, y downwards; the pivot is a fraction of the object's own size from its top-left corner.
struct ObjectDesc {
    ObjectType type = ObjectType::Image;
    std::string name;
    float x = 0, y = 0, width = 100, height = 100;
    float alpha = 1, scaleX = 1, scaleY = 1, pivotX = 0, pivotY = 0;
    bool visible = true, touchable = true;
    Relation hRelation = Relation::Near, vRelation = Relation::Near;
    // Shown only on these pages of one of the component's controllers (-1: always).
    std::int32_t gearController = -1;
    std::vector<std::uint16_t> gearPages;

    std::string text, font;
    std::int32_t fontSize = 14;
    std::uint32_t color = 0xFFFFFFFF;           // RGBA
    std::uint8_t align = 0, verticalAlign = 0;  // 0 left/top, 1 center/middle, 2 right/bottom
    bool bold = false;
    std::uint8_t overflow = 0;  // Gui::TextOverflow: wrap, clip, ellipsis, shrink
    std::int32_t minFontSize = 8;

    // Sprites by index into the package's sprite table (-1 none): the image; a button's up and down
    // looks; a progress bar's or slider's background and bar; a slider's grip; an input's background.
    std::int32_t sprite = -1, sprite2 = -1, sprite3 = -1;
    bool sliced = false;  // draw the sprite in nine slices (it has borders)

    std::string url;            // loader: its source
    std::string placeholder;    // input
    std::string itemComponent;  // list: the component of its rows
    float itemSize = 40, spacing = 0;
    std::int32_t numItems = 0;
    GraphShape shape = GraphShape::Rect;
    std::uint32_t lineColor = 0;
    float lineSize = 0;
    float value = 0, max = 100;
    std::string src;  // component: the package component it instantiates (empty: an empty container)
    std::vector<ObjectDesc> children;  // group
};

struct ControllerDesc {
    std::string name;
    std::vector<std::string> pages;
    std::int32_t selected = 0;
};

struct ComponentDesc {
    std::string name;
    float width = 100, height = 100;
    std::vector<ControllerDesc> controllers;
    std::vector<ObjectDesc> children;
};

// A picture in an atlas: its rectangle in atlas pixels (top-left origin) and nine-slice borders
// (left, bottom, right, top, in pixels).
struct SpriteDesc {
    std::string name;
    std::uint16_t atlas = 0;
    std::int32_t x = 0, y = 0, width = 0, height = 0;
    float border[4] = {0, 0, 0, 0};
};

// An atlas texture the package needs: asked for from the resource loader as (file, extension).
struct AtlasDesc {
    std::string file;       // "Demo_atlas0"
    std::string extension;  // ".png"
    std::int32_t width = 0, height = 0;
};

struct PackageDesc {
    std::string name;
    std::vector<AtlasDesc> atlases;
    std::vector<SpriteDesc> sprites;
    std::vector<ComponentDesc> components;

    const ComponentDesc* FindComponent(std::string_view name) const;
};

// "KFUI", then the format version.
inline constexpr char PACKAGE_MAGIC[4] = {'K', 'F', 'U', 'I'};
inline constexpr std::uint16_t PACKAGE_FORMAT_VERSION = 1;
inline constexpr int MAX_OBJECT_DEPTH = 32;
// Objects one component may expand to, its nested components' objects included: a small description
// must not stand for a tree too large to build.
inline constexpr double MAX_EXPANDED_OBJECTS = 100000;
// Design units: positions and sizes lie within +-MAX_DESIGN_UNITS; list rows are at least 1 unit high.
inline constexpr float MAX_DESIGN_UNITS = 1e7f;

// The description's bytes (little-endian; every count and string length bounded by what follows).
std::string WritePackage(const PackageDesc& desc);

// Reads and checks a description: bounds, versions, types, indices of sprites, atlases and
// controllers, component references and their cycles. Throws PackageFormatError naming `packageName`
// and the byte offset at fault; never reads outside `bytes`.
PackageDesc ReadPackage(std::string_view bytes, std::string_view packageName);

}  // namespace UIPkg
