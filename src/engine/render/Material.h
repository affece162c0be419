// What a renderer draws with: a colour, an optional texture (a sprite or image name) and a name.
//
// A material loaded by resource path is shared: one object per path per runtime, so changing it
// changes every renderer that shows it. A renderer asked for its own material (Renderer::OwnMaterial)
// makes a private copy; that copy stays apart from the shared one. Own copies live in blocks the
// library keeps (MaterialLibrary::CopyOf): a renderer that shows materials set from code reserves its
// blocks then, at load, so copying in play (the fever's colours) allocates nothing.
//
// Data asset format (the material's name is the last part of its resource path):
//   { "kind": "Material", "color": [r, g, b] or [r, g, b, a], "texture": "Sprites/rope" }
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/content/Content.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

class Material {
public:
    explicit Material(std::string name = {}, glm::vec4 color = glm::vec4(1.0f), std::string texture = {});
    Material(const Material&) = delete;
    Material& operator=(const Material&) = delete;

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    /// rgba, each in 0..1.
    glm::vec4 Color() const { return m_color; }
    void SetColor(glm::vec4 color);
    /// The sprite or image drawn with it; empty for a plain colour.
    const std::string& Texture() const { return m_texture; }
    void SetTexture(std::string texture);
    /// The resource path it was loaded from; empty for materials made in code, and for copies.
    const std::string& ResourcePath() const { return m_resourcePath; }
    /// Grows with every change of colour or texture, so a drawing backend knows when to upload again.
    std::uint64_t Revision() const { return m_revision; }

    /// A new material with this one's colour and texture, named "<name> (copy)".
    std::shared_ptr<Material> Copy() const;

    /// The shared material at a resource path in the live runtime, loaded on first use. None, after
    /// the problem was reported once, when the asset is missing or malformed; none without a runtime.
    /// A shorthand for the game's static classes and for fields read before a component has a world.
    static std::shared_ptr<Material> Load(std::string_view resourcePath);

private:
    friend class MaterialLibrary;
    friend class Renderer;

    std::string m_name;
    glm::vec4 m_color;
    std::string m_texture;
    std::string m_resourcePath;
    std::uint64_t m_revision = 0;
    Ref<Object> m_copiedFor;  // the renderer whose own copy this is, while it lives
};

/// Fixed-size blocks for materials' own copies, kept on a free list: a block given back is taken again,
/// and the store only grows, by whole chunks, when more blocks are reserved or taken than it holds.
class MaterialCopyPool {
public:
    /// Bytes of one block: a material and the shared pointer's count beside it.
    static constexpr std::size_t kBlockSize = (sizeof(Material) + 64 + alignof(std::max_align_t) - 1) /
                                              alignof(std::max_align_t) * alignof(std::max_align_t);

    /// Counts n more blocks as spoken for (negative n gives them up), growing the store to hold them all.
    void Reserve(std::ptrdiff_t n);
    /// A free block of kBlockSize bytes; grows the store when none is free.
    void* Take();
    /// Puts a block from Take back on the free list.
    void Give(void* block);
    /// Blocks held, free or in use.
    std::size_t Capacity() const { return m_capacity; }

private:
    void Grow(std::size_t blocks);

    std::vector<std::unique_ptr<std::byte[]>> m_chunks;
    std::vector<void*> m_free;
    std::size_t m_capacity = 0;
    std::size_t m_reserved = 0;
};

/// The shared materials of one world's content, by resource path, and the blocks of own copies. Made
/// by World::Service.
class MaterialLibrary final : public WorldService {
public:
    explicit MaterialLibrary(World& world);

    /// The material at the path, loaded once; a failed load is remembered as none.
    std::shared_ptr<Material> Get(std::string_view resourcePath);
    /// A copy of the material like Material::Copy, in a block of the pool (a reserved one, if any).
    std::shared_ptr<Material> CopyOf(const Material& material);
    /// Reserves (n > 0) or gives up (n < 0) blocks for own copies.
    void ReserveCopies(std::ptrdiff_t n) { m_copies->Reserve(n); }
    /// The blocks of own copies; copies hold it too, so it outlives every copy.
    const MaterialCopyPool& Copies() const { return *m_copies; }

private:
    Content& m_content;
    std::unordered_map<std::string, std::shared_ptr<Material>> m_loaded;
    std::shared_ptr<MaterialCopyPool> m_copies;
};

}  // namespace engine
