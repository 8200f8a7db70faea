/*
 * Compiles a folder with a package.json and its images into a package description and PNG atlases.
 * Run parses the text, reads declared images, then components and their objects, which may pull in
 * further images; after that the images are packed and the description is written and read back as
 * a check. Objects refer to images by their index in pictures_, so that order must hold until the
 * sprites are written. The source text is kept next to the parsed document because errors look up
 * their line and column in it. A mistake in the input ends the compile with a PackageSourceError.
 */
#include "uipkg/compiler/package_source.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <type_traits>

#include "base/file_util.hpp"
#include "content/asset_loaders.hpp"
#include "content/bundle_format.hpp"
#include "uipkg/compiler/json_locator.hpp"
#include "uipkg/object_fields.hpp"

#define STBRP_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace UIPkg {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Empty pixels on each side of a picture in its atlas. Two neighbours are thus at least 4 pixels
// apart, which keeps filtered sampling at an edge from picking up the next picture.
constexpr int kPadding = 2;
// A package.json is a few kilobytes; far larger ones are refused before they are parsed.
constexpr std::uint64_t kMaxSourceBytes = 16u << 20;
// JSON objects a package.json may hold, counted while it is read: room for components that expand to
// the reader's limit, with a few objects (such as "visibleOn") inside their objects.
constexpr double kMaxSourceObjects = 2 * MAX_EXPANDED_OBJECTS;
// Input echoed in a message is cut to this many bytes.
constexpr std::size_t kMaxEcho = 80;

// Text of 80 bytes passes whole; 81 bytes become 80 and three dots.
std::string Cut(std::string_view text) {
    if (text.size() <= kMaxEcho) return std::string(text);
    return std::string(text.substr(0, kMaxEcho)) + "...";
}

// The library's DOM builder, counting objects as they are read so that a huge document stops early.
class CountingSax : public nlohmann::detail::json_sax_dom_parser<json> {
  public:
    // The false turns the base's exceptions off, so a failed parse comes back as a return value
    // with the details in the fields below.
    explicit CountingSax(json& root) : json_sax_dom_parser(root, false) {}

    // sax_parse calls the handler through its own type, so this hides the base's function without
    // being virtual. Returning false stops the parse and leaves `description` empty, which is how
    // Run tells too many objects from malformed text.
    bool start_object(std::size_t elements) {
        if (++objects > kMaxSourceObjects) return false;
        return json_sax_dom_parser::start_object(elements);
    }
    // Stores the error in place of the base's handling, because Run wants to give the position as
    // a line and column of the file.
    template <class Exception>
    bool parse_error(std::size_t position, const std::string&, const Exception& e) {
        errorByte = position;
        description = e.what();
        return false;
    }

    double objects = 0;
    std::size_t errorByte = 0;
    std::string description;  // empty unless the text is malformed
};

// One decoded image on its way from SpriteOf, which fills in the size, pixels and border, to Pack,
// which sets the atlas and position. `rgba` holds 4 bytes per pixel in rows without gaps. `border`
// is in the order left, bottom, right, top, and x and y point at the picture itself, inside its
// padding.
struct Picture {
    std::string name;  // as named in package.json, relative to the folder
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    float border[4] = {0, 0, 0, 0};
    int atlas = 0, x = 0, y = 0;
};

// Good for a single Run: the members gather results and are not reset. After a failure has thrown,
// nothing partly built is handed out.
class Compiler {
  public:
    // Without a root, images must resolve to a place within the package folder itself.
    Compiler(const fs::path& folder, const fs::path& root)
        : folder_(folder), file_(folder / PACKAGE_SOURCE_FILE), root_(root.empty() ? folder : root) {}

    CompiledPackage Run() {
        CompiledPackage out;
        out.name = folder_.filename().string();
        // A path that ends in a separator has an empty filename; its canonical form gives the
        // folder's name back.
        if (out.name.empty()) out.name = fs::weakly_canonical(folder_).filename().string();
        ReadText();
        out.inputs.push_back(file_);
        CountingSax sax(doc_);
        const bool parsed = json::sax_parse(text_, &sax);
        // The parser counts the offending byte from 1 and PositionAt from 0, hence the minus one
        // below; an offset of 0 stays 0.
        if (!sax.description.empty()) {
            // The parser's byte offset as line and column.
            Fail(ByteAt(sax.errorByte ? sax.errorByte - 1 : 0),
                 fmt::format("malformed JSON: {}", Short(sax.description)));
        }
        // Malformed text has been dealt with above, so the object limit is what stopped the parse.
        // An empty path points the message at the start of the document.
        if (!parsed) Fail(JsonPath{}, fmt::format("the file holds more than {} objects", kMaxSourceObjects));
        JsonPath root;
        if (!doc_.is_object()) Fail(root, "the top level must be an object with \"components\"");
        Keys(doc_, root, {"name", "images", "components"});
        // "name" may be left out, but when it is there it has to agree with the folder, which is
        // where the package's name really comes from.
        if (doc_.contains("name") && (!doc_["name"].is_string() || doc_["name"] != out.name)) {
            Fail({"name"}, fmt::format("\"name\" must be the folder's name \"{}\"", Cut(out.name)));
        }
        desc_.name = out.name;
        // Images come before components because a border is copied into a picture when it is
        // loaded; a picture loaded earlier through an object would keep a zero border.
        ReadImages();
        ReadComponents();
        // The map is sorted by name, so the inputs are listed in the same order whichever object
        // asked for an image first.
        for (auto& [name, index] : pictureIndex_)
            out.inputs.push_back(folder_ / pictures_[index].name);
        // Runs after the components, when no more pictures can be added, and before the
        // description is written, since it adds the atlases and sprites to desc_.
        Pack(out);
        out.desc = desc_;
        out.description = WritePackage(desc_);
        // The description must read back: the compiler and the reader agree on every rule.
        try {
            // The result is thrown away; only whether the reader accepts the description matters.
            ReadPackage(out.description, out.name);
        } catch (const PackageFormatError& e) {
            throw PackageSourceError(file_.string() + ": " + e.what());
        }
        return out;
    }

  private:
    [[noreturn]] void Fail(const JsonPath& path, const std::string& what) const {
        // If part of the path is not in the text, as with a missing "name", the position is that
        // of the deepest part found, while the brackets still show the whole path.
        const JsonPosition p = LocateJson(text_, path);
        const std::string where = path.empty() ? "" : " (" + Cut(JsonPathText(path)) + ")";
        throw PackageSourceError(
            fmt::format("{}:{}:{}: {}{}", file_.string(), p.line, p.column, what, where));
    }
    [[noreturn]] void Fail(JsonPosition p, const std::string& what) const {
        throw PackageSourceError(fmt::format("{}:{}:{}: {}", file_.string(), p.line, p.column, what));
    }
    JsonPosition ByteAt(std::size_t byte) const { return PositionAt(text_, byte); }
    static std::string Short(std::string what) {
        // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ...; last read:
        // '<input>'" -> the cause, with the input it quotes cut short.
        if (what.starts_with("[json.exception.")) {
            if (auto close = what.find("] "); close != std::string::npos) what.erase(0, close + 2);
        }
        if (what.starts_with("parse error")) {
            if (auto colon = what.find(": "); colon != std::string::npos) what.erase(0, colon + 2);
        }
        // Shortens each quoted stretch in turn. The step at the end passes the opening quote, the
        // text and the closing quote, so the search goes on behind the pair. Without a closing
        // quote the stretch runs to the end of the message.
        for (std::size_t from = what.find('\''); from != std::string::npos; from = what.find('\'', from)) {
            const auto to = what.find('\'', from + 1);
            const auto length = (to == std::string::npos ? what.size() : to) - from - 1;
            const std::string quoted = Cut(std::string_view(what).substr(from + 1, length));
            what.replace(from + 1, length, quoted);
            from += quoted.size() + 2;
        }
        return what;
    }

    // Has to come before anything that may call Fail, which searches text_. A read error has no
    // place in the text, so it is thrown directly with the file name alone.
    void ReadText() {
        std::string error;
        auto text = Engine::ReadRegularFile(file_, kMaxSourceBytes, error);
        if (!text) throw PackageSourceError(file_.string() + ": cannot read the file: " + error);
        text_ = std::move(*text);
    }

    // Works on a copy, so the caller can go on using its path for the next member or element.
    static JsonPath Join(const JsonPath& path, JsonStep step) {
        JsonPath p = path;
        p.push_back(std::move(step));
        return p;
    }

    void Keys(const json& object, const JsonPath& path, std::initializer_list<const char*> allowed) const {
        // Strict on purpose of the format: a misspelt optional key would otherwise pass unnoticed
        // and leave its default in force.
        for (const auto& [key, value] : object.items()) {
            if (std::none_of(allowed.begin(), allowed.end(),
                             [&name = key](const char* a) { return name == a; }))
                Fail(Join(path, key), fmt::format("unknown key \"{}\"", Cut(key)));
        }
    }

    float Number(const json& o, const JsonPath& path, const char* key, float def, float min = -1e7f,
                 float max = 1e7f) const {
        auto it = o.find(key);
        // The default is returned without the range check, which applies only to values from the
        // file.
        if (it == o.end()) return def;
        if (!it->is_number()) Fail(Join(path, key), fmt::format("\"{}\" must be a number", key));
        const double v = it->get<double>();
        // Compared as a double, before any rounding. Whole numbers up to 16777216 are exact in a
        // float, so those within the default limits survive the cast below.
        if (!(v >= min && v <= max))
            Fail(Join(path, key), fmt::format("\"{}\" must lie in [{}, {}]", key, min, max));
        return static_cast<float>(v);
    }
    std::string String(const json& o, const JsonPath& path, const char* key) const {
        auto it = o.find(key);
        // An absent key and an empty string give the same result, so callers that need a value
        // test for empty.
        if (it == o.end()) return {};
        if (!it->is_string()) Fail(Join(path, key), fmt::format("\"{}\" must be a string", key));
        return it->get<std::string>();
    }
    bool Bool(const json& o, const JsonPath& path, const char* key, bool def) const {
        auto it = o.find(key);
        if (it == o.end()) return def;
        if (!it->is_boolean()) Fail(Join(path, key), fmt::format("\"{}\" must be true or false", key));
        return it->get<bool>();
    }
    void Pair(const json& o, const JsonPath& path, const char* key, float& a, float& b) const {
        auto it = o.find(key);
        if (it == o.end()) return;
        // Both elements are checked before either is stored. When the key is absent, a and b keep
        // the values the caller put there.
        if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
            Fail(Join(path, key), fmt::format("\"{}\" must be a pair of numbers", key));
        a = (*it)[0].get<float>();
        b = (*it)[1].get<float>();
    }
    std::uint32_t Colour(const json& o, const JsonPath& path, const char* key, std::uint32_t def) const {
        auto it = o.find(key);
        if (it == o.end()) return def;
        const std::string s = it->is_string() ? it->get<std::string>() : "";
        const bool hex = s.size() == 7 || s.size() == 9;
        // Anything but a string has become empty text, and the length test comes first, so s[0] is
        // read only from 7 or 9 characters.
        if (!hex || s[0] != '#' || !std::all_of(s.begin() + 1, s.end(), [](char c) {
                return std::isxdigit(static_cast<unsigned char>(c));
            })) {
            Fail(Join(path, key), fmt::format("\"{}\" must be a colour \"#RRGGBB\" or \"#RRGGBBAA\"", key));
        }
        std::uint32_t v = static_cast<std::uint32_t>(std::stoul(s.substr(1), nullptr, 16));
        // Colours are held as 0xRRGGBBAA. "#4CAF50" parses to 0x4CAF50, is shifted by 8 bits and
        // gets full alpha: 0x4CAF50FF. With 8 digits the alpha is already in place.
        return s.size() == 7 ? (v << 8) | 0xFF : v;
    }

    // The sprite index of an image file named at o[key], reading the file on first use.
    std::int32_t Sprite(const json& o, const JsonPath& path, const char* key) {
        const std::string file = String(o, path, key);
        // -1 stands for no picture; real indices start at 0.
        if (file.empty()) return -1;
        return SpriteOf(file, Join(path, key));
    }

    std::int32_t SpriteOf(const std::string& file, const JsonPath& at) {
        // Images are known by the name as written, so each name is decoded once, while "a.png" and
        // "./a.png" count as two pictures.
        if (auto it = pictureIndex_.find(file); it != pictureIndex_.end()) return it->second;
        const fs::path rel(file);
        // Judged on the text alone, before the file system is asked. A backslash separates folders
        // on Windows but is an ordinary character elsewhere, so refusing it makes a name mean the
        // same on both.
        bool safe = !rel.is_absolute() && file.find('\\') == std::string::npos;
        for (const auto& part : rel)
            safe = safe && part != "..";
        if (!safe) Fail(at, fmt::format("image \"{}\" must be a path inside the package folder", Cut(file)));
        const fs::path path = folder_ / rel;
        std::error_code ec;
        // symlink_status does not follow a link, so a link counts as present here; where it leads
        // is judged by the next check.
        if (!fs::exists(fs::symlink_status(path, ec)))
            Fail(at, fmt::format("missing image \"{}\" (no file {})", Cut(file), path.string()));
        // Like every content file: no link out of the source, a regular file, of a bounded size.
        const auto real = fs::weakly_canonical(path, ec).lexically_relative(fs::weakly_canonical(root_, ec));
        // `real` is the resolved file relative to the resolved root. A root /src and a link to
        // /etc/x.png give "../etc/x.png", whose first part is "..", so it is refused.
        if (ec || real.empty() || *real.begin() == "..")
            Fail(at, fmt::format("image \"{}\" is a link that leads outside {}", Cut(file), root_.string()));
        std::string error;
        const auto bytes = Engine::ReadRegularFile(path, Engine::BundleFormat::kMaxEntrySize, error);
        if (!bytes) Fail(at, fmt::format("image \"{}\" cannot be read: {}", Cut(file), error));
        // The header first: a picture larger than an atlas is refused before it is decoded.
        int width = 0, height = 0;
        // A picture of this size plus its padding just fills an atlas. Pack relies on it: each
        // picture fits an empty atlas, so its loop comes to an end.
        constexpr int kMaxSide = MAX_ATLAS_SIZE - 2 * kPadding;
        if (!Engine::ReadImageSize(*bytes, width, height, error))
            Fail(at, fmt::format("image \"{}\" cannot be read: {}", Cut(file), error));
        if (width > kMaxSide || height > kMaxSide)
            Fail(at, fmt::format("image \"{}\" is {} x {}, larger than an atlas", Cut(file), width, height));
        auto decoded = Engine::DecodeImage(*bytes, error, kMaxSide);
        if (!decoded) Fail(at, fmt::format("image \"{}\" cannot be read: {}", Cut(file), error));
        Picture p;
        p.name = file;
        p.width = decoded->width;
        p.height = decoded->height;
        p.rgba = std::move(decoded->rgba);
        // Finds only what ReadImages has recorded; an image that was not declared there keeps a
        // zero border.
        if (auto b = borders_.find(file); b != borders_.end())
            std::copy(b->second.begin(), b->second.end(), p.border);
        pictures_.push_back(std::move(p));
        // Objects store this index and Pack writes the sprites in the same order, so pictures_ may
        // be appended to but not reordered.
        const auto index = static_cast<std::int32_t>(pictures_.size() - 1);
        pictureIndex_.emplace(file, index);
        return index;
    }

    void ReadImages() {
        auto it = doc_.find("images");
        if (it == doc_.end()) return;
        const JsonPath path{"images"};
        if (!it->is_array()) Fail(path, "\"images\" must be an array of {\"file\", \"border\"}");
        std::vector<std::pair<std::string, JsonPath>> declared;
        for (std::size_t i = 0; i < it->size(); ++i) {
            const json& e = (*it)[i];
            const JsonPath at = Join(path, i);
            if (!e.is_object()) Fail(at, "an image entry must be an object");
            Keys(e, at, {"file", "border"});
            const std::string file = String(e, at, "file");
            if (file.empty()) Fail(at, "an image entry needs \"file\"");
            // borders_ gets an entry for each declared image, even one without a border, so it
            // also serves to detect duplicates.
            if (borders_.count(file))
                Fail(Join(at, "file"), fmt::format("duplicate image \"{}\"", Cut(file)));
            std::array<float, 4> border{0, 0, 0, 0};
            if (auto b = e.find("border"); b != e.end()) {
                if (!b->is_array() || b->size() != 4 || !std::all_of(b->begin(), b->end(), [](const json& v) {
                        return v.is_number() && v.get<double>() >= 0;
                    }))
                    Fail(Join(at, "border"), "\"border\" must be [left, bottom, right, top] in pixels");
                for (int k = 0; k < 4; ++k)
                    border[k] = (*b)[k].get<float>();
            }
            borders_.emplace(file, border);
            declared.push_back({file, Join(at, "file")});
        }
        // Loading waits until the borders of all entries are known. Declared images are packed
        // even if no object uses them.
        for (const auto& [file, at] : declared) {
            const std::int32_t s = SpriteOf(file, at);
            const auto& p = pictures_[s];
            // An image 10 pixels wide takes left 5 and right 5, but left 6 and right 5 make 11 and
            // are refused. The reference `p` must not outlive this pass, since the next SpriteOf
            // may grow pictures_.
            if (p.border[0] + p.border[2] > p.width || p.border[1] + p.border[3] > p.height)
                Fail(at, fmt::format("the borders of \"{}\" are larger than the image", Cut(file)));
        }
    }

    // Works in three passes: the first reads names, sizes and controllers, the second the
    // children, which may name any component, and the third checks how deep the components nest in
    // each other.
    void ReadComponents() {
        const JsonPath path{"components"};
        auto it = doc_.find("components");
        if (it == doc_.end() || !it->is_array() || it->empty())
            Fail(path, "\"components\" must be a non-empty array of components");
        std::map<std::string, JsonPath> names;
        for (std::size_t i = 0; i < it->size(); ++i) {
            const json& c = (*it)[i];
            const JsonPath at = Join(path, i);
            if (!c.is_object()) Fail(at, "a component must be an object");
            Keys(c, at, {"name", "width", "height", "controllers", "children"});
            ComponentDesc d;
            d.name = String(c, at, "name");
            if (d.name.empty()) Fail(at, "a component needs a \"name\"");
            // The path is kept with the name so that a nesting error found later can still point
            // at this component.
            if (!names.emplace(d.name, Join(at, "name")).second)
                Fail(Join(at, "name"), fmt::format("duplicate component name \"{}\"", Cut(d.name)));
            d.width = Number(c, at, "width", 100, 0);
            d.height = Number(c, at, "height", 100, 0);
            if (auto ctl = c.find("controllers"); ctl != c.end()) {
                const JsonPath cp = Join(at, "controllers");
                if (!ctl->is_array()) Fail(cp, "\"controllers\" must be an array");
                // Controller names need to be unique only within their component, so the set
                // starts afresh for each one.
                std::set<std::string> seen;
                for (std::size_t k = 0; k < ctl->size(); ++k) {
                    const json& e = (*ctl)[k];
                    const JsonPath ep = Join(cp, k);
                    if (!e.is_object()) Fail(ep, "a controller must be an object");
                    Keys(e, ep, {"name", "pages", "selected"});
                    ControllerDesc cd;
                    cd.name = String(e, ep, "name");
                    if (cd.name.empty()) Fail(ep, "a controller needs a \"name\"");
                    if (!seen.insert(cd.name).second)
                        Fail(Join(ep, "name"), fmt::format("duplicate controller name \"{}\"", Cut(cd.name)));
                    auto pages = e.find("pages");
                    if (pages == e.end() || !pages->is_array() || pages->empty() ||
                        !std::all_of(pages->begin(), pages->end(),
                                     [](const json& v) { return v.is_string(); }))
                        Fail(Join(ep, "pages"), "\"pages\" must be a non-empty array of page names");
                    for (const auto& page : *pages) {
                        const std::string name = page.get<std::string>();
                        if (std::find(cd.pages.begin(), cd.pages.end(), name) != cd.pages.end())
                            Fail(Join(ep, "pages"), fmt::format("duplicate page \"{}\"", Cut(name)));
                        cd.pages.push_back(name);
                    }
                    // An index into the pages: with 3 pages it lies in [0, 2], and a fraction such
                    // as 1.5 is cut to 1. The pages were checked not to be empty, so size() - 1
                    // cannot wrap.
                    cd.selected = static_cast<std::int32_t>(
                        Number(e, ep, "selected", 0, 0, static_cast<float>(cd.pages.size() - 1)));
                    d.controllers.push_back(std::move(cd));
                }
            }
            // Points into doc_, which is not changed after parsing, so the second pass can use the
            // pointer.
            componentsJson_.push_back({&c, at});
            desc_.components.push_back(std::move(d));
        }
        // Must be set before the children are read, because ReadOwn checks "src" and "item"
        // against it.
        componentNames_ = names;
        for (std::size_t i = 0; i < desc_.components.size(); ++i)
            componentIndex_.emplace(desc_.components[i].name, i);
        // Children after every component is known, so that "src" and "item" may name later ones.
        for (std::size_t i = 0; i < desc_.components.size(); ++i) {
            // componentsJson_ and desc_.components were filled side by side, so one index fits
            // both. Neither grows in this loop, which keeps the references valid.
            const auto& [c, at] = componentsJson_[i];
            ComponentDesc& d = desc_.components[i];
            d.children = Children(*c, at, d, 1);
        }
        // Cycles through "src", and the depth of the tree each component expands to.
        depths_.assign(desc_.components.size(), kUnvisited);
        // Each component serves as a starting point, so a cycle is found even among components
        // that nothing else uses.
        for (std::size_t i = 0; i < desc_.components.size(); ++i) {
            std::vector<std::size_t> stack;
            ExpandedDepth(i, stack);
        }
    }

    // Negative, so that they cannot be confused with a real depth; a component without children
    // has depth 0.
    static constexpr int kUnvisited = -1, kVisiting = -2;

    // How deep the tree of component `index` is with the components its objects name expanded, each
    // component computed once. `stack` holds the components being expanded; it never grows past
    // MAX_OBJECT_DEPTH, since each one nests the next at least a level deeper.
    int ExpandedDepth(std::size_t index, std::vector<std::size_t>& stack) {
        const ComponentDesc& c = desc_.components[index];
        // Meeting a component that is still being expanded means a cycle, and the stack from its
        // first appearance on is the chain. With A and B on the stack and A met again, the message
        // shows "A -> B -> A".
        if (depths_[index] == kVisiting) {
            std::string chain;
            auto from = std::find(stack.begin(), stack.end(), index);
            for (auto it = from; it != stack.end(); ++it)
                chain += Cut(desc_.components[*it].name) + " -> ";
            Fail(componentNames_.at(c.name),
                 fmt::format("component \"{}\" contains itself ({}{})", Cut(c.name), chain, Cut(c.name)));
        }
        // Already worked out through another component, so shared components are not walked again.
        if (depths_[index] != kUnvisited) return depths_[index];
        // Every component on the stack nests the next at least one level deeper.
        if (stack.size() >= MAX_OBJECT_DEPTH) {
            Fail(componentNames_.at(desc_.components[stack.front()].name),
                 fmt::format("objects nested deeper than {} (component \"{}\" through \"{}\")",
                             MAX_OBJECT_DEPTH, Cut(desc_.components[stack.front()].name), Cut(c.name)));
        }
        // Marked before the walk, since the walk is where this component could be met again.
        depths_[index] = kVisiting;
        stack.push_back(index);
        int deepest = 0;
        // A std::function because the lambda has to call itself by name.
        std::function<void(const std::vector<ObjectDesc>&, int)> walk =
            [&](const std::vector<ObjectDesc>& objects, int depth) {
                for (const auto& o : objects) {
                    int d = depth;
                    // An object at depth 2 whose component is 3 deep reaches depth 5. The lookup
                    // cannot miss, as ReadOwn has refused unknown names. Only "src" is followed;
                    // the component of a list's rows is not.
                    if (!o.src.empty()) d += ExpandedDepth(componentIndex_.at(o.src), stack);
                    if (d > MAX_OBJECT_DEPTH) {
                        Fail(componentNames_.at(c.name),
                             fmt::format("objects nested deeper than {} (component \"{}\" through \"{}\")",
                                         MAX_OBJECT_DEPTH, Cut(c.name), Cut(o.src)));
                    }
                    deepest = std::max(deepest, d);
                    // The object's own children count from the object's depth, not from the bottom
                    // of the component it names.
                    walk(o.children, depth + 1);
                }
            };
        walk(c.children, 1);
        stack.pop_back();
        // Replaces the kVisiting mark, so later visits take the stored depth and do not report a
        // cycle.
        depths_[index] = deepest;
        return deepest;
    }

    // The objects of owner's "children", which lie `depth` levels deep in their component.
    std::vector<ObjectDesc> Children(const json& owner, const JsonPath& at, const ComponentDesc& component,
                                     int depth) {
        std::vector<ObjectDesc> out;
        auto it = owner.find("children");
        if (it == owner.end()) return out;
        const JsonPath path = Join(at, "children");
        if (!it->is_array()) Fail(path, "\"children\" must be an array of objects");
        std::map<std::string, JsonPath> names;
        for (std::size_t i = 0; i < it->size(); ++i) {
            const JsonPath op = Join(path, i);
            ObjectDesc o = Object((*it)[i], op, component, depth);
            // Names are compared among siblings only, so another parent may reuse one, and
            // children without a name are left out.
            if (!o.name.empty() && !names.emplace(o.name, op).second)
                Fail(Join(op, "name"), fmt::format("duplicate name \"{}\" among the children", Cut(o.name)));
            out.push_back(std::move(o));
        }
        return out;
    }

    ObjectDesc Object(const json& j, const JsonPath& at, const ComponentDesc& component, int depth) {
        if (!j.is_object()) Fail(at, "an object must be a JSON object with a \"type\"");
        // The reader's limit, checked here too: deeper input must not exhaust the compiler's stack.
        if (depth > MAX_OBJECT_DEPTH)
            Fail(at, fmt::format("objects nested deeper than {}", MAX_OBJECT_DEPTH));
        ObjectDesc o;
        // The type is read first because the allowed keys, their spelling and the default colour
        // all depend on it.
        const std::string typeName = String(j, at, "type");
        auto type = ObjectTypeFromName(typeName);
        if (!type) {
            Fail(Join(at, "type"),
                 fmt::format("unknown widget type \"{}\" (one of component, image, text, richtext, button, "
                             "input, loader, list, graph, progressbar, slider, group)",
                             Cut(typeName)));
        }
        o.type = *type;
        // ReadField looks up only the keys it knows, so a stray key has to be caught here.
        for (const auto& [key, value] : j.items()) {
            if (key != "type" && !ObjectFields::TakesKey(o.type, key))
                Fail(Join(at, key), fmt::format("unknown key \"{}\" for a {}", Cut(key), typeName));
        }
        // Set before the fields are read: Colour returns the current value when the key is absent,
        // so this is what remains.
        o.color = DefaultColour(o.type);
        // Children are reached from here as well: their field leads through ReadOwn to Children
        // and back to Object, one level deeper.
        ObjectFields::ForEach([&](const auto& field) { ReadField(j, at, component, depth, field, o); });
        return o;
    }

    // Text is black by default, a bar green, anything else white (a picture's own colours).
    static std::uint32_t DefaultColour(ObjectType type) {
        switch (type) {
            case ObjectType::Text:
            case ObjectType::RichText:
            case ObjectType::Button:
            case ObjectType::TextInput:
                return 0x000000FF;
            case ObjectType::ProgressBar:
            case ObjectType::Slider:
                return 0x4CAF50FF;
            default:
                return 0xFFFFFFFF;
        }
    }

    // One field of an object, when its type takes the field; left at its default when the key is absent.
    template <typename M>
    void ReadField(const json& j, const JsonPath& at, const ComponentDesc& component, int depth,
                   const ObjectFields::Field<M>& field, ObjectDesc& o) {
        using ObjectFields::Source;
        const ObjectFields::Json& rule = field.json;
        // The key depends on the type as well as the field; nullptr means that this type does not
        // have the field, which then keeps its default.
        const char* key = ObjectFields::KeyFor(rule, o.type);
        if (!key) return;
        [[maybe_unused]] M& v = o.*field.member;
        // Handled before the branches on the member's type, because such a field may set several
        // members and its own type does not tell how to read it.
        if (rule.source == Source::Own) {
            ReadOwn(j, at, component, depth, field.tag, key, rule, o);
        } else if constexpr (std::is_same_v<M, float>) {
            if (rule.source == Source::Number) v = Number(j, at, key, v, rule.min, rule.max);
            // Two members share one key: this field takes the first number and its partner the
            // second.
            if (rule.source == Source::Pair) Pair(j, at, key, v, o.*field.partner);
        } else if constexpr (std::is_same_v<M, std::int32_t>) {
            // Read as a number and cut toward zero, so 2.7 becomes 2.
            if (rule.source == Source::Integer)
                v = static_cast<std::int32_t>(Number(j, at, key, static_cast<float>(v), rule.min, rule.max));
            if (rule.source == Source::Sprite) v = Sprite(j, at, key);
        } else if constexpr (std::is_same_v<M, std::string>) {
            if (rule.source == Source::String) v = String(j, at, key);
        } else if constexpr (std::is_same_v<M, bool>) {
            if (rule.source == Source::Bool) v = Bool(j, at, key, v);
        } else if constexpr (std::is_same_v<M, std::uint32_t>) {
            if (rule.source == Source::Colour) v = Colour(j, at, key, v);
        } else if constexpr (std::is_same_v<M, std::uint8_t> || std::is_enum_v<M>) {
            // The position in the list of choices is cast straight to the member's type, so that
            // list has to follow the order of the type's values.
            if (rule.source == Source::Choice) v = static_cast<M>(Choice(j, at, key, rule.choices));
        }
    }

    // The fields whose keys need more than a conversion.
    void ReadOwn(const json& j, const JsonPath& at, const ComponentDesc& component, int depth,
                 ObjectFields::Tag tag, const char* key, const ObjectFields::Json& rule, ObjectDesc& o) {
        switch (tag) {
            case ObjectFields::HRelation:
                // Sets both hRelation and vRelation, since one "relations" array covers the two
                // axes.
                Relations(j, at, o);
                break;
            case ObjectFields::Gear:
                Gear(j, at, component, o);
                break;
            case ObjectFields::ItemComponent:
                o.itemComponent = String(j, at, key);
                // Unlike "src", which may be empty, "item" is required.
                if (o.itemComponent.empty()) Fail(at, "a list needs \"item\", the component of its rows");
                if (!componentNames_.count(o.itemComponent))
                    Fail(Join(at, key),
                         fmt::format("no component \"{}\" in this package", Cut(o.itemComponent)));
                break;
            case ObjectFields::Max:
                // `max` comes first because it is the upper limit for `value`: with a maximum of
                // 50, a value of 60 is refused as outside [0, 50].
                o.max = Number(j, at, key, o.max, rule.min, rule.max);
                o.value = Number(j, at, "value", o.value, 0, o.max);
                break;
            case ObjectFields::Src:
                o.src = String(j, at, key);
                if (!o.src.empty() && !componentNames_.count(o.src))
                    Fail(Join(at, key), fmt::format("no component \"{}\" in this package", Cut(o.src)));
                break;
            case ObjectFields::Children:
                o.children = Children(j, at, component, depth + 1);
                break;
            default:
                // Reached when a field is marked as Own but has no case here. That is a mistake in
                // the program and not in the package, hence a logic_error and no position in the
                // file.
                throw std::logic_error(fmt::format("no reader for object field {}", static_cast<int>(tag)));
        }
    }

    // The index of the choice o[key] names (0 when absent); the choices end at the first nullptr.
    template <std::size_t N>
    std::uint8_t Choice(const json& o, const JsonPath& at, const char* key,
                        const std::array<const char*, N>& choices) const {
        const std::string v = String(o, at, key);
        if (v.empty()) return 0;
        // The array has a fixed size N and shorter lists are filled up with nullptr, so the loop
        // needs both tests.
        for (std::uint8_t i = 0; i < N && choices[i]; ++i) {
            if (v == choices[i]) return i;
        }
        std::string list;
        for (const char* c : choices) {
            if (c) list += (list.empty() ? "" : ", ") + std::string(c);
        }
        Fail(Join(at, key), fmt::format("\"{}\" must be one of {}", key, list));
    }

    void Relations(const json& j, const JsonPath& at, ObjectDesc& o) const {
        auto it = j.find("relations");
        if (it == j.end()) return;
        const JsonPath rp = Join(at, "relations");
        if (!it->is_array()) Fail(rp, "\"relations\" must be an array such as [\"right\", \"height\"]");
        // One flag per axis. ["right", "height"] sets one relation on each, while ["left",
        // "right"] is refused because both are horizontal. An axis that is not named keeps its
        // default.
        bool h = false, v = false;
        for (std::size_t i = 0; i < it->size(); ++i) {
            const std::string r = (*it)[i].is_string() ? (*it)[i].get<std::string>() : "";
            static const std::map<std::string, std::pair<bool, Relation>> kinds = {
                {"left", {true, Relation::Near}},      {"right", {true, Relation::Far}},
                {"center", {true, Relation::Center}},  {"width", {true, Relation::Stretch}},
                {"top", {false, Relation::Near}},      {"bottom", {false, Relation::Far}},
                {"middle", {false, Relation::Center}}, {"height", {false, Relation::Stretch}}};
            // An element that is not a string was turned into empty text, which is not among the
            // kinds and so gets the same message as an unknown word.
            auto k = kinds.find(r);
            if (k == kinds.end())
                Fail(Join(rp, i),
                     "a relation is one of left, right, center, width, top, bottom, middle, height");
            bool& seen = k->second.first ? h : v;
            if (seen)
                Fail(Join(rp, i),
                     fmt::format("a second {} relation", k->second.first ? "horizontal" : "vertical"));
            seen = true;
            (k->second.first ? o.hRelation : o.vRelation) = k->second.second;
        }
    }

    void Gear(const json& j, const JsonPath& at, const ComponentDesc& component, ObjectDesc& o) const {
        auto it = j.find("visibleOn");
        if (it == j.end()) return;
        const JsonPath gp = Join(at, "visibleOn");
        if (!it->is_object()) Fail(gp, "\"visibleOn\" must be {\"controller\": name, \"pages\": [names]}");
        Keys(*it, gp, {"controller", "pages"});
        const std::string name = String(*it, gp, "controller");
        // Searches the controllers of the component that holds the object, which is why they are
        // read before its children.
        auto ctl = std::find_if(component.controllers.begin(), component.controllers.end(),
                                [&](const ControllerDesc& c) { return c.name == name; });
        if (ctl == component.controllers.end())
            Fail(Join(gp, "controller"),
                 fmt::format("no controller \"{}\" in component \"{}\"", Cut(name), Cut(component.name)));
        o.gearController = static_cast<std::int32_t>(ctl - component.controllers.begin());
        auto pages = it->find("pages");
        // The array may be empty; the controller is then recorded without pages.
        if (pages == it->end() || !pages->is_array())
            Fail(gp, "\"visibleOn\" needs \"pages\", an array of page names");
        for (std::size_t i = 0; i < pages->size(); ++i) {
            const std::string page = (*pages)[i].is_string() ? (*pages)[i].get<std::string>() : "";
            auto p = std::find(ctl->pages.begin(), ctl->pages.end(), page);
            if (p == ctl->pages.end())
                Fail(Join(Join(gp, "pages"), i),
                     fmt::format("no page \"{}\" in controller \"{}\"", Cut(page), Cut(name)));
            // Pages are stored by position: with the pages "a", "b" and "c", naming "c" stores 2.
            o.gearPages.push_back(static_cast<std::uint16_t>(p - ctl->pages.begin()));
        }
    }

    void Pack(CompiledPackage& out) {
        // Larger pictures first, so the packer fills the atlases well; ties by name keep it deterministic.
        std::vector<int> order(pictures_.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<int>(i);
        // Picture names are unique, so no two compare equal and the result does not depend on how
        // std::sort treats ties.
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            const auto& pa = pictures_[a];
            const auto& pb = pictures_[b];
            if (pa.height != pb.height) return pa.height > pb.height;
            return pa.name < pb.name;
        });
        std::vector<int> left = order;
        int atlasIndex = 0;
        // Each round fills one atlas and carries what did not fit over to the next. Without
        // pictures there are no atlases.
        while (!left.empty()) {
            std::vector<stbrp_rect> rects(left.size());
            for (std::size_t i = 0; i < left.size(); ++i) {
                // The id carries the index into pictures_, because after the first round a
                // rectangle's position no longer matches it.
                rects[i].id = left[i];
                rects[i].w = pictures_[left[i]].width + 2 * kPadding;
                rects[i].h = pictures_[left[i]].height + 2 * kPadding;
            }
            stbrp_context context;
            // One node per pixel of width lets the packer place rectangles exactly; with fewer it
            // may round widths up.
            std::vector<stbrp_node> nodes(MAX_ATLAS_SIZE);
            stbrp_init_target(&context, MAX_ATLAS_SIZE, MAX_ATLAS_SIZE, nodes.data(),
                              static_cast<int>(nodes.size()));
            stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size()));
            std::vector<int> next;
            int width = 1, height = 1;
            for (const auto& r : rects) {
                if (!r.was_packed) {
                    next.push_back(r.id);
                    continue;
                }
                Picture& p = pictures_[r.id];
                p.atlas = atlasIndex;
                // The packer's rectangle includes the padding. A 30 x 20 picture takes 34 x 24,
                // and when placed at 0, 0 its pixels start at 2, 2.
                p.x = r.x + kPadding;
                p.y = r.y + kPadding;
                // The atlas is trimmed to the area in use, padding included, so a small package
                // does not get a full-sized one.
                width = std::max(width, r.x + r.w);
                height = std::max(height, r.y + r.h);
            }
            CompiledPackage::Atlas atlas;
            atlas.fileName = fmt::format("{}_atlas{}.png", out.name, atlasIndex);
            atlas.width = width;
            atlas.height = height;
            // Zero bytes are fully transparent, which is what the padding and unused space keep.
            atlas.rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
            for (const auto& r : rects) {
                if (!r.was_packed) continue;
                const Picture& p = pictures_[r.id];
                for (int row = 0; row < p.height; ++row) {
                    // Copies one row of pixels at a time. In an atlas 34 wide, a picture at 2, 2
                    // has its first row at byte (2 * 34 + 2) * 4 = 280.
                    std::copy_n(p.rgba.data() + static_cast<std::size_t>(row) * p.width * 4, p.width * 4,
                                atlas.rgba.data() + (static_cast<std::size_t>(p.y + row) * width + p.x) * 4);
                }
            }
            stbi_write_png_to_func(
                [](void* context, void* data, int size) {
                    // The writer may deliver the file in several pieces, so each is appended.
                    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size);
                },
                &atlas.png, width, height, 4, atlas.rgba.data(), width * 4);
            // Appended in step with atlasIndex, so Picture::atlas is also the index into
            // desc_.atlases.
            desc_.atlases.push_back({fmt::format("{}_atlas{}", out.name, atlasIndex), ".png", width, height});
            out.atlases.push_back(std::move(atlas));
            left = std::move(next);
            ++atlasIndex;
        }
        // Goes through pictures_ in loading order and not in packing order, because objects
        // already hold these indices.
        for (const auto& p : pictures_) {
            SpriteDesc s;
            s.name = p.name;
            s.atlas = static_cast<std::uint16_t>(p.atlas);
            s.x = p.x;
            s.y = p.y;
            s.width = p.width;
            s.height = p.height;
            std::copy(std::begin(p.border), std::end(p.border), s.border);
            desc_.sprites.push_back(std::move(s));
        }
    }

    fs::path folder_, file_;
    // Kept unchanged after parsing, since Fail searches it for positions.
    std::string text_;
    json doc_;
    PackageDesc desc_;
    std::vector<Picture> pictures_;
    std::map<std::string, std::int32_t> pictureIndex_;
    std::map<std::string, std::array<float, 4>> borders_;
    // The pointers lead into doc_, so that must stay as parsed while they are in use.
    std::vector<std::pair<const json*, JsonPath>> componentsJson_;
    // Where each component's name stands, for the existence checks as well as for nesting errors.
    std::map<std::string, JsonPath> componentNames_;
    std::map<std::string, std::size_t> componentIndex_;
    std::vector<int> depths_;  // per component: ExpandedDepth, or kUnvisited / kVisiting
    fs::path root_;            // images must lie within it
};

}  // namespace

bool IsPackageSource(const fs::path& folder) {
    // With an error code a missing or unreadable folder gives false instead of an exception.
    std::error_code ec;
    return fs::is_regular_file(folder / PACKAGE_SOURCE_FILE, ec);
}

CompiledPackage CompilePackageSource(const fs::path& folder, const fs::path& root) {
    // A fresh Compiler for each call, so nothing carries over from one package to the next.
    return Compiler(folder, root).Run();
}

}  // namespace UIPkg
