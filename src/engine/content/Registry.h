// Component types known to content files, by the name content uses for them.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    struct Entry {
        std::string name;
        Factory make;
    };

    /// Registers T under name; a second registration of the same name is a programming error.
    template <typename T>
    void Register(const std::string& name) {
        Add(name, std::type_index(typeid(T)), [] {
            auto made = std::make_unique<T>();
            Component::NoteHooks<T>(*made);
            return made;
        });
    }

    /// The entry for a content type name, or nullptr.
    const Entry* Find(std::string_view name) const;
    /// The content name of a component's type, or "" when its type was never registered.
    std::string_view NameOf(const Component& component) const;
    std::vector<std::string> Names() const;

private:
    std::map<std::string, Entry, std::less<>> m_byName;
    std::unordered_map<std::type_index, std::string> m_byType;

    void Add(const std::string& name, std::type_index type, Factory make);
};

}  // namespace engine
