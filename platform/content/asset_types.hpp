#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/node.hpp"
#include "engine/node_tree.hpp"
#include "engine/object.hpp"

namespace Engine {

// Base of the objects loaded from bundles. Destroying one releases its data at once.
class Asset : public Object {
  public:
    using Object::Object;

  protected:
    void DestroyNow() override {
        MarkDestroyed();
        Release();
    }
    virtual void Release() {}
};

// Raw bytes, as packed (scripts, UI package descriptions, any other file).
class TextAsset final : public Asset {
  public:
    TextAsset(std::string name, std::string bytes) : Asset(std::move(name)), bytes_(std::move(bytes)) {}
    const std::string& Bytes() const noexcept { return bytes_; }
    const std::string& Text() const noexcept { return bytes_; }

  private:
    void Release() override { std::string().swap(bytes_); }
    std::string bytes_;
};

// A decoded image: RGBA, 8 bits per channel, rows top to bottom.
class Texture2D final : public Asset {
  public:
    Texture2D(std::string name, int width, int height, std::vector<std::uint8_t> rgba)
        : Asset(std::move(name)), width_(width), height_(height), pixels_(std::move(rgba)) {}
    int Width() const noexcept { return width_; }
    int Height() const noexcept { return height_; }
    const std::vector<std::uint8_t>& Pixels() const noexcept { return pixels_; }

  private:
    void Release() override { std::vector<std::uint8_t>().swap(pixels_); }
    int width_, height_;
    std::vector<std::uint8_t> pixels_;
};

// Encoded audio (WAV/OGG) as packed; the audio system decodes it into a playable clip.
class AudioData final : public Asset {
  public:
    AudioData(std::string name, std::string bytes) : Asset(std::move(name)), bytes_(std::move(bytes)) {}
    const std::string& Bytes() const noexcept { return bytes_; }

  private:
    void Release() override { std::string().swap(bytes_); }
    std::string bytes_;
};

// A font file (TrueType/OpenType) as packed; the text renderer opens it from memory.
class Font final : public Asset {
  public:
    Font(std::string name, std::string bytes) : Asset(std::move(name)), bytes_(std::move(bytes)) {}
    const std::string& Bytes() const noexcept { return bytes_; }

  private:
    void Release() override { std::string().swap(bytes_); }
    std::string bytes_;
};

// A node-tree template. It lives outside every scene: its components exist only in its instances.
class Prefab final : public Asset {
  public:
    Prefab(std::string name, NodeDesc root) : Asset(std::move(name)), root_(std::move(root)) {}
    // A new node tree built from the template, as a child of `parent` or a root of the active scene.
    Node* Instantiate(Node* parent = nullptr) const;
    const NodeDesc& Root() const noexcept { return root_; }

  private:
    NodeDesc root_;
};

// The type an asset is asked for: the C++ type and an instance test that honours inheritance.
// A prefab counts as a scene node, as it stands for the node tree it makes.
struct AssetTypeDesc {
    const std::type_info* info = &typeid(Object);
    bool (*accepts)(const Object*) = [](const Object* o) { return o != nullptr; };

    bool Accepts(const Object* object) const { return object && accepts(object); }
    bool Is(const std::type_info& t) const { return *info == t; }
    friend bool operator==(const AssetTypeDesc& a, const AssetTypeDesc& b) { return *a.info == *b.info; }
};

template <typename T>
AssetTypeDesc TypeOf() {
    AssetTypeDesc d;
    d.info = &typeid(T);
    if constexpr (std::is_same_v<T, Node>) {
        d.accepts = [](const Object* o) {
            return dynamic_cast<const Prefab*>(o) || dynamic_cast<const Node*>(o);
        };
    } else {
        d.accepts = [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; };
    }
    return d;
}

}  // namespace Engine
