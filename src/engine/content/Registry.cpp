/*
 * Keeps two maps, from name to factory and from type back to name. The name map is a std::map, so
 * pointers from Find stay valid while more types are added.
 */
#include "engine/content/Registry.h"

#include "engine/core/Assert.h"

namespace engine {

void ComponentRegistry::Add(const std::string& name, std::type_index type, Factory make) {
    PS_ASSERT(!m_byName.contains(name), "component type registered twice");
    // A type registered under a second name keeps its first one here, and NameOf answers with
    // that.
    m_byType.emplace(type, name);
    m_byName.emplace(name, Entry{name, std::move(make)});
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view name) const {
    auto it = m_byName.find(name);
    return it == m_byName.end() ? nullptr : &it->second;
}

std::string_view ComponentRegistry::NameOf(const Component& component) const {
    auto it = m_byType.find(std::type_index(typeid(component)));
    return it == m_byType.end() ? std::string_view() : std::string_view(it->second);
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, entry] : m_byName)
        names.push_back(name);
    return names;
}

}  // namespace engine
