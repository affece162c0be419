// Reading and writing a component's field list as JSON: the loader of content files and the writer
// used to copy live objects. Shared by templates, scenes and data assets.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/Fields.h"
#include "engine/core/Transform.h"

namespace engine {

using nlohmann::json;

inline std::string Describe(const json& j) {
    std::string text = j.dump();
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

inline std::string Escape(std::string_view key) {
    // JSON pointer escaping of one reference token.
    std::string out;
    for (char c : key) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

/// The largest magnitude of a content number read as a float: far beyond any level's extent, and small
/// enough that positions, sizes and speeds multiplied together stay finite in the physics.
inline constexpr double kMaxContentFloat = 1e6;
inline constexpr std::string_view kFloatRange = "a number between -1000000 and 1000000";
inline constexpr std::string_view kIntRange = "a whole number between -2147483648 and 2147483647";

/// Reads a number into a float; false when j is not a number or lies outside +-kMaxContentFloat.
inline bool ReadFloat(const json& j, float& out) {
    if (!j.is_number()) return false;
    const double value = j.get<double>();
    if (!(std::abs(value) <= kMaxContentFloat)) return false;
    out = static_cast<float>(value);
    return true;
}

/// Reads a whole number into an int; false when j is not one or lies outside the int32 range.
inline bool ReadInt(const json& j, int& out) {
    if (j.is_number_unsigned()) {
        if (j.get<std::uint64_t>() > static_cast<std::uint64_t>(INT32_MAX)) return false;
    } else if (!j.is_number_integer() || j.get<std::int64_t>() < INT32_MIN ||
               j.get<std::int64_t>() > INT32_MAX) {
        return false;
    }
    out = static_cast<int>(j.get<std::int64_t>());
    return true;
}

inline bool ReadFloats(const json& j, float* out, std::size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (!ReadFloat(j[i], out[i])) return false;
    }
    return true;
}

/// Where in j (a number, or lists of numbers two levels deep) the first number of the right kind
/// lies outside its range, as a pointer suffix ("" for j itself); nullopt when there is none. floats
/// picks the float range, else the int32 one.
inline std::optional<std::string> NumberOutOfRange(const json& j, bool floats, int levels = 2) {
    if (j.is_number()) {
        float f = 0.0f;
        int i = 0;
        if (floats ? ReadFloat(j, f) : (!j.is_number_integer() || ReadInt(j, i))) return std::nullopt;
        return std::string();
    }
    if (!j.is_array() || levels == 0) return std::nullopt;
    for (std::size_t k = 0; k < j.size(); ++k) {
        if (auto inner = NumberOutOfRange(j[k], floats, levels - 1)) return "/" + std::to_string(k) + *inner;
    }
    return std::nullopt;
}

/// The message for a value that is not what a field expects: its out-of-range number when it has one
/// (floats picks the float range), else the expectation. where is "file: pointer".
inline std::string ExpectedMessage(const std::string& where, std::string_view expected, const json& got,
                                   bool floats) {
    if (auto at = NumberOutOfRange(got, floats)) {
        const json& number = got.at(json::json_pointer(*at));
        return where + *at + ": expected " + std::string(floats ? kFloatRange : kIntRange) + ", got " +
               Describe(number);
    }
    return where + ": expected " + std::string(expected) + ", got " + Describe(got);
}

// The child indices from root down to object, counting only siblings that are not being destroyed:
// a copy leaves those out, so the path must lead to the same object in the copy.
inline std::string IndexPath(const GameObject& object, const GameObject& root) {
    std::vector<int> indices;
    for (const GameObject* at = &object; at && at != &root; at = at->Parent()) {
        int index = 0;
        for (const auto& sibling : at->Parent()->Children()) {
            if (sibling.get() == at) break;
            if (!sibling->IsDestroying()) ++index;
        }
        indices.push_back(index);
    }
    std::string path;
    for (auto it = indices.rbegin(); it != indices.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += std::to_string(*it);
    }
    return path;
}

// A reference read from content, waiting for its copy to be complete.
struct PendingRef {
    RefBinding binding;
    json value;
    std::string where;  // "file: pointer"
};

// What a component's field list read from one content object, in the order it asked for it: a
// template's later copies take their values from here instead of decoding the same JSON again. A field
// the object does not give is kept as monostate; a reference as its JSON value and where it was given.
struct FieldRecord {
    struct RefValue {
        json value;
        std::string where;
    };
    using Value =
        std::variant<std::monostate, bool, int, float, std::string, glm::vec2, glm::vec3, glm::vec4,
                     glm::quat, std::vector<int>, std::vector<float>, std::vector<std::string>,
                     std::vector<glm::vec3>, std::vector<glm::vec4>, RefValue, std::vector<RefValue>>;
    struct Entry {
        std::string name;
        Value value;
    };
    std::vector<Entry> entries;
};

// Applies a component's JSON object to its fields, checking each value's type. Given a record, it also
// notes every value it read there (keep the record only when the read found no problem).
class JsonFieldReader final : public FieldVisitor {
public:
    JsonFieldReader(const json& fields, std::string where, std::vector<PendingRef>& refs,
                    std::vector<std::string>& errors, FieldRecord* record = nullptr)
        : m_fields(fields), m_where(std::move(where)), m_refs(refs), m_errors(errors), m_record(record) {}

    void Finish(std::string_view typeName) {
        if (!m_fields.is_object()) return;
        for (auto it = m_fields.begin(); it != m_fields.end(); ++it) {
            if (it.key() == "type" || m_seen.contains(it.key())) continue;
            std::string known;
            for (const std::string& name : m_names)
                known += (known.empty() ? "" : ", ") + name;
            m_errors.push_back(m_where + "/" + Escape(it.key()) + ": unknown field of " +
                               std::string(typeName) + " (fields: " + (known.empty() ? "none" : known) + ")");
        }
    }

    void Field(std::string_view name, bool& v) override {
        const json* j = Take(name);
        if (j) j->is_boolean() ? void(v = j->get<bool>()) : Fail(name, "true or false", *j);
        Note(name, j, v);
    }
    void Field(std::string_view name, int& v) override {
        const json* j = Take(name);
        if (j && !ReadInt(*j, v)) Fail(name, "a whole number", *j, Numbers::Int);
        Note(name, j, v);
    }
    void Field(std::string_view name, float& v) override {
        const json* j = Take(name);
        if (j && !ReadFloat(*j, v)) Fail(name, "a number", *j, Numbers::Float);
        Note(name, j, v);
    }
    void Field(std::string_view name, std::string& v) override {
        const json* j = Take(name);
        if (j) j->is_string() ? void(v = j->get<std::string>()) : Fail(name, "a text", *j);
        Note(name, j, v);
    }
    void Field(std::string_view name, glm::vec2& v) override {
        Note(name, Vector(name, &v.x, 2, "two numbers [x, y]"), v);
    }
    void Field(std::string_view name, glm::vec3& v) override {
        Note(name, Vector(name, &v.x, 3, "three numbers [x, y, z]"), v);
    }
    void Field(std::string_view name, glm::vec4& v) override {
        const json* j = Take(name);
        Note(name, j, v);
        if (!j) return;
        glm::vec4 c(1.0f);
        if (ReadFloats(*j, &c.x, 4) || ReadFloats(*j, &c.x, 3)) {
            v = c;
            Renote(v);
        } else {
            Fail(name, "a colour [r, g, b] or [r, g, b, a]", *j, Numbers::Float);
        }
    }
    void Field(std::string_view name, glm::quat& v) override {
        glm::vec3 euler;
        const json* j = Take(name);
        Note(name, j, v);
        if (!j) return;
        if (ReadFloats(*j, &euler.x, 3)) {
            v = Transform::FromEuler(euler);
            Renote(v);
        } else {
            Fail(name, "Euler angles in degrees [x, y, z]", *j, Numbers::Float);
        }
    }
    void Field(std::string_view name, std::vector<int>& v) override {
        List(name, v, "a list of whole numbers", Numbers::Int,
             [](const json& e, int& out) { return ReadInt(e, out); });
    }
    void Field(std::string_view name, std::vector<float>& v) override {
        List(name, v, "a list of numbers", Numbers::Float,
             [](const json& e, float& out) { return ReadFloat(e, out); });
    }
    void Field(std::string_view name, std::vector<std::string>& v) override {
        List(name, v, "a list of texts", Numbers::None, [](const json& e, std::string& out) {
            if (!e.is_string()) return false;
            out = e.get<std::string>();
            return true;
        });
    }
    void Field(std::string_view name, std::vector<glm::vec3>& v) override {
        List(name, v, "a list of [x, y, z]", Numbers::Float,
             [](const json& e, glm::vec3& out) { return ReadFloats(e, &out.x, 3); });
    }
    void Field(std::string_view name, std::vector<glm::vec4>& v) override {
        List(name, v, "a list of colours [r, g, b, a]", Numbers::Float, [](const json& e, glm::vec4& out) {
            out = glm::vec4(1.0f);
            return ReadFloats(e, &out.x, 4) || ReadFloats(e, &out.x, 3);
        });
    }
    void RefField(std::string_view name, RefBinding binding) override {
        const json* j = Take(name);
        if (!j) return Note(name, j, 0);
        if (!IsRefValue(*j)) return Fail(name, "a path of child names, or null", *j);
        m_refs.push_back({std::move(binding), *j, m_where + "/" + Escape(name)});
        Note(name, j, FieldRecord::RefValue{m_refs.back().value, m_refs.back().where});
    }
    void RefListField(std::string_view name, std::function<std::size_t()>,
                      std::function<RefBinding(std::size_t)> at,
                      std::function<void(std::size_t)> resize) override {
        const json* j = Take(name);
        if (!j) return Note(name, j, 0);
        if (!j->is_array()) return Fail(name, "a list of paths", *j);
        for (const json& e : *j) {
            if (!IsRefValue(e)) return Fail(name, "a list of paths (texts or null)", *j);
        }
        resize(j->size());
        std::vector<FieldRecord::RefValue> noted;
        for (std::size_t i = 0; i < j->size(); ++i) {
            m_refs.push_back({at(i), (*j)[i], m_where + "/" + Escape(name) + "/" + std::to_string(i)});
            if (m_record) noted.push_back({m_refs.back().value, m_refs.back().where});
        }
        Note(name, j, std::move(noted));
    }

private:
    const json& m_fields;
    std::string m_where;
    std::vector<PendingRef>& m_refs;
    std::vector<std::string>& m_errors;
    FieldRecord* m_record;
    std::set<std::string, std::less<>> m_seen;
    std::vector<std::string> m_names;

    // Notes the value a field has after its read (none when the object does not give it).
    template <typename T>
    void Note(std::string_view name, const json* given, T&& value) {
        if (!m_record) return;
        m_record->entries.push_back({std::string(name), FieldRecord::Value()});
        if (given) m_record->entries.back().value = std::forward<T>(value);
    }
    // Replaces the value of the field noted last.
    template <typename T>
    void Renote(const T& value) {
        if (m_record) m_record->entries.back().value = value;
    }

    static bool IsRefValue(const json& j) {
        return j.is_null() || j.is_string() ||
               (j.is_object() && (j.contains("index") || j.contains("external")));
    }

    const json* Take(std::string_view name) {
        m_names.emplace_back(name);
        if (!m_fields.is_object()) return nullptr;
        auto it = m_fields.find(name);
        if (it == m_fields.end()) return nullptr;
        m_seen.emplace(name);
        return &*it;
    }
    // Which range a field's numbers have, for the message about one outside it.
    enum class Numbers { None, Float, Int };

    void Fail(std::string_view name, std::string_view expected, const json& got,
              Numbers numbers = Numbers::None) {
        const std::string where = m_where + "/" + Escape(name);
        if (numbers == Numbers::None) {
            m_errors.push_back(where + ": expected " + std::string(expected) + ", got " + Describe(got));
        } else {
            m_errors.push_back(ExpectedMessage(where, expected, got, numbers == Numbers::Float));
        }
    }
    const json* Vector(std::string_view name, float* out, std::size_t n, std::string_view expected) {
        const json* j = Take(name);
        if (!j) return j;
        float tmp[4];
        if (ReadFloats(*j, tmp, n)) {
            for (std::size_t i = 0; i < n; ++i)
                out[i] = tmp[i];
        } else {
            Fail(name, expected, *j, Numbers::Float);
        }
        return j;
    }
    template <typename T, typename F>
    void List(std::string_view name, std::vector<T>& v, std::string_view expected, Numbers numbers, F read) {
        const json* j = Take(name);
        if (!j) return Note(name, j, 0);
        if (!j->is_array()) return Fail(name, expected, *j, numbers);
        std::vector<T> out(j->size());
        for (std::size_t i = 0; i < j->size(); ++i) {
            if (!read((*j)[i], out[i])) return Fail(name, expected, *j, numbers);
        }
        v = std::move(out);
        Note(name, j, v);
    }
};

// Applies a record of an earlier read of the same content object to a fresh component. While the
// component asks for the fields in the order of the record it takes the values noted there; from the
// first field that differs in name or kind on, it reads the JSON itself, as JsonFieldReader does.
class FieldReplay final : public FieldVisitor {
public:
    FieldReplay(const FieldRecord& record, const json& fields, std::string_view file,
                std::string_view pointer, std::vector<PendingRef>& refs, std::vector<std::string>& errors)
        : m_record(record),
          m_fields(fields),
          m_file(file),
          m_pointer(pointer),
          m_refs(refs),
          m_errors(errors) {}

    void Field(std::string_view name, bool& v) override { Apply(name, v); }
    void Field(std::string_view name, int& v) override { Apply(name, v); }
    void Field(std::string_view name, float& v) override { Apply(name, v); }
    void Field(std::string_view name, std::string& v) override { Apply(name, v); }
    void Field(std::string_view name, glm::vec2& v) override { Apply(name, v); }
    void Field(std::string_view name, glm::vec3& v) override { Apply(name, v); }
    void Field(std::string_view name, glm::vec4& v) override { Apply(name, v); }
    void Field(std::string_view name, glm::quat& v) override { Apply(name, v); }
    void Field(std::string_view name, std::vector<int>& v) override { Apply(name, v); }
    void Field(std::string_view name, std::vector<float>& v) override { Apply(name, v); }
    void Field(std::string_view name, std::vector<std::string>& v) override { Apply(name, v); }
    void Field(std::string_view name, std::vector<glm::vec3>& v) override { Apply(name, v); }
    void Field(std::string_view name, std::vector<glm::vec4>& v) override { Apply(name, v); }
    void RefField(std::string_view name, RefBinding binding) override {
        if (const FieldRecord::Value* value = Next(name)) {
            if (const auto* ref = std::get_if<FieldRecord::RefValue>(value)) {
                m_refs.push_back({std::move(binding), ref->value, ref->where});
                ++m_at;
                return;
            }
            if (std::holds_alternative<std::monostate>(*value)) {
                ++m_at;
                return;
            }
        }
        Reader().RefField(name, std::move(binding));
    }
    void RefListField(std::string_view name, std::function<std::size_t()> size,
                      std::function<RefBinding(std::size_t)> at,
                      std::function<void(std::size_t)> resize) override {
        if (const FieldRecord::Value* value = Next(name)) {
            if (const auto* list = std::get_if<std::vector<FieldRecord::RefValue>>(value)) {
                resize(list->size());
                for (std::size_t i = 0; i < list->size(); ++i)
                    m_refs.push_back({at(i), (*list)[i].value, (*list)[i].where});
                ++m_at;
                return;
            }
            if (std::holds_alternative<std::monostate>(*value)) {
                ++m_at;
                return;
            }
        }
        Reader().RefListField(name, std::move(size), std::move(at), std::move(resize));
    }

private:
    const FieldRecord& m_record;
    const json& m_fields;
    std::string_view m_file;
    std::string_view m_pointer;
    std::vector<PendingRef>& m_refs;
    std::vector<std::string>& m_errors;
    std::size_t m_at = 0;
    std::optional<JsonFieldReader> m_reader;  // once the component left the record's order

    // The noted value of the field asked for, while the order still holds.
    const FieldRecord::Value* Next(std::string_view name) const {
        if (m_reader || m_at >= m_record.entries.size() || m_record.entries[m_at].name != name)
            return nullptr;
        return &m_record.entries[m_at].value;
    }
    template <typename T>
    void Apply(std::string_view name, T& v) {
        if (const FieldRecord::Value* value = Next(name)) {
            if (const T* noted = std::get_if<T>(value)) {
                v = *noted;
                ++m_at;
                return;
            }
            if (std::holds_alternative<std::monostate>(*value)) {
                ++m_at;
                return;
            }
        }
        Reader().Field(name, v);
    }
    JsonFieldReader& Reader() {
        if (!m_reader)
            m_reader.emplace(m_fields, std::string(m_file).append(": ").append(m_pointer), m_refs, m_errors);
        return *m_reader;
    }
};

// Writes a live component's fields as JSON, for copying. References inside the copied subtree become
// index paths; others are kept as they are through the externals table.
class JsonFieldWriter final : public FieldVisitor {
public:
    JsonFieldWriter(json& out, const GameObject& root, std::vector<GameObject*>& externals)
        : m_out(out), m_root(root), m_externals(externals) {}

    void Field(std::string_view name, bool& v) override { m_out[std::string(name)] = v; }
    void Field(std::string_view name, int& v) override { m_out[std::string(name)] = v; }
    void Field(std::string_view name, float& v) override { m_out[std::string(name)] = v; }
    void Field(std::string_view name, std::string& v) override { m_out[std::string(name)] = v; }
    void Field(std::string_view name, glm::vec2& v) override { m_out[std::string(name)] = {v.x, v.y}; }
    void Field(std::string_view name, glm::vec3& v) override { m_out[std::string(name)] = {v.x, v.y, v.z}; }
    void Field(std::string_view name, glm::vec4& v) override {
        m_out[std::string(name)] = {v.x, v.y, v.z, v.w};
    }
    void Field(std::string_view name, glm::quat& v) override {
        glm::vec3 e = Transform::ToEuler(v);
        m_out[std::string(name)] = {e.x, e.y, e.z};
    }
    void Field(std::string_view name, std::vector<int>& v) override { m_out[std::string(name)] = v; }
    void Field(std::string_view name, std::vector<float>& v) override { m_out[std::string(name)] = v; }
    void Field(std::string_view name, std::vector<std::string>& v) override { m_out[std::string(name)] = v; }
    void Field(std::string_view name, std::vector<glm::vec3>& v) override {
        json list = json::array();
        for (const glm::vec3& p : v)
            list.push_back({p.x, p.y, p.z});
        m_out[std::string(name)] = list;
    }
    void Field(std::string_view name, std::vector<glm::vec4>& v) override {
        json list = json::array();
        for (const glm::vec4& c : v)
            list.push_back({c.x, c.y, c.z, c.w});
        m_out[std::string(name)] = list;
    }
    void RefField(std::string_view name, RefBinding binding) override {
        m_out[std::string(name)] = Write(binding);
    }
    void RefListField(std::string_view name, std::function<std::size_t()> size,
                      std::function<RefBinding(std::size_t)> at, std::function<void(std::size_t)>) override {
        json list = json::array();
        for (std::size_t i = 0, n = size(); i < n; ++i)
            list.push_back(Write(at(i)));
        m_out[std::string(name)] = list;
    }

private:
    json& m_out;
    const GameObject& m_root;
    std::vector<GameObject*>& m_externals;

    json Write(const RefBinding& binding) {
        GameObject* target = binding.get();
        if (!target) return nullptr;
        if (target == &m_root || target->IsDescendantOf(m_root)) {
            // What is being destroyed is not copied: the copy's reference reads as none.
            if (target->IsDestroying()) return nullptr;
            return json{{"index", IndexPath(*target, m_root)}};
        }
        m_externals.push_back(target);
        return json{{"external", m_externals.size() - 1}};
    }
};

}  // namespace engine
