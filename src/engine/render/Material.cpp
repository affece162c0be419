#include "engine/render/Material.h"

#include "engine/content/Fields.h"

namespace engine {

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
    if (!Runtime::HasCurrent() || resourcePath.empty()) return nullptr;
    return Runtime::Current().Service<MaterialLibrary>().Get(resourcePath);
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
