#include "engine/render/Material.h"

#include <algorithm>

#include "engine/content/Content.h"
#include "engine/content/Fields.h"
#include "engine/core/Assert.h"
#include "engine/core/CurrentWorld.h"

namespace engine {

namespace {

// Hands the shared pointer's one allocation (count and material together) to the copy pool; the
// allocator holds the pool, so the pool lives as long as any copy does.
template <typename T>
struct PoolAllocator {
    using value_type = T;
    std::shared_ptr<MaterialCopyPool> pool;

    explicit PoolAllocator(std::shared_ptr<MaterialCopyPool> p) : pool(std::move(p)) {}
    template <typename U>
    PoolAllocator(const PoolAllocator<U>& other) : pool(other.pool) {}

    T* allocate(std::size_t n) {
        static_assert(sizeof(T) <= MaterialCopyPool::kBlockSize, "a material copy outgrew its block");
        static_assert(alignof(T) <= alignof(std::max_align_t));
        PS_ASSERT(n == 1, "material copies are allocated one at a time");
        return static_cast<T*>(pool->Take());
    }
    void deallocate(T* p, std::size_t) { pool->Give(p); }
    template <typename U>
    bool operator==(const PoolAllocator<U>& other) const {
        return pool == other.pool;
    }
};

constexpr std::size_t kChunkBlocks = 64;

}  // namespace

void MaterialCopyPool::Reserve(std::ptrdiff_t n) {
    if (n < 0) {
        m_reserved -= std::min<std::size_t>(m_reserved, static_cast<std::size_t>(-n));
        return;
    }
    m_reserved += static_cast<std::size_t>(n);
    if (m_reserved > m_capacity) Grow(std::max(kChunkBlocks, m_reserved - m_capacity));
}

void* MaterialCopyPool::Take() {
    if (m_free.empty()) Grow(kChunkBlocks);
    void* block = m_free.back();
    m_free.pop_back();
    return block;
}

void MaterialCopyPool::Give(void* block) {
    m_free.push_back(block);
}

void MaterialCopyPool::Grow(std::size_t blocks) {
    // operator new[] aligns for any fundamental type, and the block size is a multiple of that. The
    // bytes are left as they are: a block is written when it is taken, and most reserved ones never are.
    m_chunks.push_back(std::make_unique_for_overwrite<std::byte[]>(blocks * kBlockSize));
    std::byte* base = m_chunks.back().get();
    m_capacity += blocks;
    // Room for every block on the free list, so giving one back never allocates; grown by doubling, so
    // reserving many blocks a chunk at a time does not copy the list again at every chunk.
    if (m_free.capacity() < m_capacity) m_free.reserve(std::max(m_capacity, 2 * m_free.capacity()));
    for (std::size_t i = 0; i < blocks; ++i)
        m_free.push_back(base + i * kBlockSize);
}

Material::Material(std::string name, glm::vec4 color, std::string texture)
    : m_name(std::move(name)), m_color(color), m_texture(std::move(texture)) {}

void Material::SetColor(glm::vec4 color) {
    m_color = color;
    ++m_revision;
}

void Material::SetTexture(std::string texture) {
    m_texture = std::move(texture);
    ++m_revision;
}

std::shared_ptr<Material> Material::Copy() const {
    return std::make_shared<Material>(m_name + " (copy)", m_color, m_texture);
}

std::shared_ptr<Material> Material::Load(std::string_view resourcePath) {
    World* world = FindCurrentWorld();
    if (!world || resourcePath.empty()) return nullptr;
    return world->Service<MaterialLibrary>().Get(resourcePath);
}

MaterialLibrary::MaterialLibrary(World& world)
    : m_content(world.Provided<Content>()), m_copies(std::make_shared<MaterialCopyPool>()) {}

std::shared_ptr<Material> MaterialLibrary::CopyOf(const Material& material) {
    // Short names (every one of the game's) stay in the string itself: the copy allocates nothing more.
    std::string name;
    name.reserve(material.Name().size() + 7);
    name.append(material.Name()).append(" (copy)");
    return std::allocate_shared<Material>(PoolAllocator<Material>(m_copies), std::move(name),
                                          material.Color(), material.Texture());
}

std::shared_ptr<Material> MaterialLibrary::Get(std::string_view resourcePath) {
    std::string key(resourcePath);
    if (auto it = m_loaded.find(key); it != m_loaded.end()) return it->second;
    std::size_t slash = key.rfind('/');
    auto material = std::make_shared<Material>(slash == std::string::npos ? key : key.substr(slash + 1));
    glm::vec4 color(1.0f);
    std::string texture;
    bool ok = m_content.ReadDataAsset(resourcePath, "Material", [&](FieldVisitor& v) {
        v.Field("color", color);
        v.Field("texture", texture);
    });
    if (ok) {
        material->m_color = color;
        material->m_texture = std::move(texture);
        material->m_resourcePath = key;
    } else {
        // Thousands of renderers may name the same broken asset: report it once.
        material.reset();
    }
    m_loaded.emplace(std::move(key), material);
    return material;
}

}  // namespace engine
