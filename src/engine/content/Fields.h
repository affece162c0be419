// The one field list of a component. A component's VisitFields names each content field once; the
// same list loads JSON, validates content, copies objects and prints them. The copies of a template
// after the first are given the values the first read, field by field, while the list asks in the
// order it asked then.
//
//   void Rope::VisitFields(FieldVisitor& v) {
//       v.Field("color", m_color);
//       v.Field("visible", visible);  // a Ref, given in content as a path below the template root
//   }
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {

/// A reference field seen from the visitor: it can tell the object it points at (for copying and
/// printing) and be pointed at an object (for loading); for a component type, the object's first
/// component of that type is taken.
struct RefBinding {
    std::function<GameObject*()> get;
    std::function<bool(GameObject*)> set;  // false when the object lacks the component asked for
    std::string_view typeName;             // "object" or the component type, for messages
};

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    virtual void Field(std::string_view name, bool& value) = 0;
    virtual void Field(std::string_view name, int& value) = 0;
    virtual void Field(std::string_view name, float& value) = 0;
    virtual void Field(std::string_view name, std::string& value) = 0;
    virtual void Field(std::string_view name, glm::vec2& value) = 0;
    virtual void Field(std::string_view name, glm::vec3& value) = 0;
    /// Colours are vec4 (r, g, b, a in 0..1); content may give three or four numbers.
    virtual void Field(std::string_view name, glm::vec4& value) = 0;
    /// Given in content as Euler angles in degrees (three numbers).
    virtual void Field(std::string_view name, glm::quat& value) = 0;
    virtual void Field(std::string_view name, std::vector<int>& value) = 0;
    virtual void Field(std::string_view name, std::vector<float>& value) = 0;
    virtual void Field(std::string_view name, std::vector<std::string>& value) = 0;
    virtual void Field(std::string_view name, std::vector<glm::vec3>& value) = 0;
    virtual void Field(std::string_view name, std::vector<glm::vec4>& value) = 0;
    virtual void RefField(std::string_view name, RefBinding binding) = 0;
    virtual void RefListField(std::string_view name, std::function<std::size_t()> size,
                              std::function<RefBinding(std::size_t)> at,
                              std::function<void(std::size_t)> resize) = 0;

    /// Enumerations travel as their integer value.
    template <typename E, typename = std::enable_if_t<std::is_enum_v<E>>>
    void Field(std::string_view name, E& value) {
        int raw = static_cast<int>(value);
        Field(name, raw);
        value = static_cast<E>(raw);
    }

    template <typename T>
    void Field(std::string_view name, Ref<T>& ref) {
        RefField(name, Bind(ref));
    }

    template <typename T>
    void Field(std::string_view name, std::vector<Ref<T>>& list) {
        RefListField(
            name, [&list] { return list.size(); }, [&list](std::size_t i) { return Bind(list[i]); },
            [&list](std::size_t n) { list.resize(n); });
    }

private:
    template <typename T>
    static RefBinding Bind(Ref<T>& ref) {
        if constexpr (std::is_same_v<T, GameObject>) {
            return {[&ref] { return ref.Get(); },
                    [&ref](GameObject* o) {
                        ref.Reset(o);
                        return true;
                    },
                    "object"};
        } else {
            return {[&ref]() -> GameObject* { return ref ? &ref->Owner() : nullptr; },
                    [&ref](GameObject* o) {
                        T* c = o ? o->GetComponent<T>() : nullptr;
                        ref.Reset(c);
                        return o == nullptr || c != nullptr;
                    },
                    "component"};
        }
    }
};

}  // namespace engine
