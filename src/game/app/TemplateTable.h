// The built-in tables (levels, sounds, texts): a row class derives from TemplateTable<Row>, has `key`
// as its first field and writes its rows out in code, in a private `static void AddRows(Rows&)` that
// the table calls once, on first use. TemplateTable<Row> must be a friend of the row class.
//
//   class LevelTemplate : public TemplateTable<LevelTemplate> {
//   public:
//       std::string key;
//       int map;
//   private:
//       friend class TemplateTable<LevelTemplate>;
//       static void AddRows(Rows& rows);  // rows.Add({"1001", 1}); ...
//   };
//
// Keys of several parts join them with ":" ("SFX:win"). A key part is any value with a text form:
// texts as they are, integers as their decimal digits, anything else as it prints to a stream.
// Main thread only: the table fills itself on first use without locking.
#pragma once

#include <concepts>
#include <cstddef>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Assert.h"

/// A key part: text, a number, or anything that prints to a stream.
template <typename T>
concept TemplateKeyPart = std::convertible_to<const T&, std::string_view> || std::integral<T> ||
    requires(std::ostream& out, const T& part) {
    out << part;
};

namespace template_table {

/// The text form of one key part.
template <TemplateKeyPart T>
std::string PartText(const T& part) {
    if constexpr (std::convertible_to<const T&, std::string_view>) {
        return std::string(std::string_view(part));
    } else if constexpr (std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char>) {
        return std::to_string(part);
    } else {
        std::ostringstream out;
        out << part;
        return out.str();
    }
}

/// The parts joined with ":" (a single part unchanged; no parts give the empty text).
std::string JoinKey(const std::vector<std::string>& parts);
/// The prefix that `Lis` matches: each part followed by ":" (empty for no parts).
std::string ListPrefix(const std::vector<std::string>& parts);
/// Whether key followed by ":" starts with prefix; with a prefix from ListPrefix a part matches only
/// a whole ":"-separated part of the key.
bool KeyMatchesPrefix(std::string_view key, std::string_view prefix);

}  // namespace template_table

/// The rows of one table by key text, in the order they were added. Rows never move once added.
template <typename Row>
class TemplateRows {
public:
    /// Adds a row under its own key; a second row with the same key is a programming error.
    void Add(Row row) {
        std::string key = row.key;
        PS_ASSERT(m_index.find(key) == m_index.end(), "two rows of a template table share a key");
        m_rows.push_back(std::make_unique<Row>(std::move(row)));
        m_index.emplace(std::move(key), m_rows.back().get());
    }
    /// The row stored under key, or nullptr.
    const Row* Find(const std::string& key) const {
        auto it = m_index.find(key);
        return it == m_index.end() ? nullptr : it->second;
    }
    std::size_t Size() const { return m_rows.size(); }
    bool Empty() const { return m_rows.empty(); }
    void Clear() {
        m_index.clear();
        m_rows.clear();
    }

    /// Walks the rows in table order.
    class Iterator {
    public:
        using Inner = typename std::vector<std::unique_ptr<Row>>::const_iterator;
        explicit Iterator(Inner at) : m_at(at) {}
        const Row& operator*() const { return **m_at; }
        const Row* operator->() const { return m_at->get(); }
        Iterator& operator++() {
            ++m_at;
            return *this;
        }
        bool operator==(const Iterator& other) const { return m_at == other.m_at; }

    private:
        Inner m_at;
    };
    Iterator begin() const { return Iterator(m_rows.begin()); }
    Iterator end() const { return Iterator(m_rows.end()); }

private:
    std::vector<std::unique_ptr<Row>> m_rows;
    std::unordered_map<std::string, const Row*> m_index;
};

template <typename Row>
class TemplateTable {
public:
    using Rows = TemplateRows<Row>;

    /// Every row by key, in table order; fills the table on first use.
    static const Rows& Dic() {
        if (!msIsInit) {
            msIsInit = true;
            Row::AddRows(msData);
        }
        return msData;
    }

    /// The rows whose key, followed by ":", starts with the parts each followed by ":", in table
    /// order: (1001) takes "1001" but (100) takes nothing; no parts take every row.
    template <TemplateKeyPart... Parts>
    static std::vector<const Row*> Lis(const Parts&... parts) {
        return Lis(std::vector<std::string>{template_table::PartText(parts)...});
    }
    static std::vector<const Row*> Lis(const std::vector<std::string>& parts) {
        const std::string prefix = template_table::ListPrefix(parts);
        std::vector<const Row*> taken;
        for (const Row& row : Dic()) {
            if (template_table::KeyMatchesPrefix(row.key, prefix)) taken.push_back(&row);
        }
        return taken;
    }

    /// The row whose key is exactly the parts joined with ":", or nullptr.
    template <TemplateKeyPart First, TemplateKeyPart... Rest>
    static const Row* Tem(const First& first, const Rest&... rest) {
        return Tem(
            std::vector<std::string>{template_table::PartText(first), template_table::PartText(rest)...});
    }
    static const Row* Tem(const std::vector<std::string>& parts) {
        return Dic().Find(template_table::JoinKey(parts));
    }

    /// Empties the table; the next use fills it again (a fresh run in tests).
    static void ResetStatics() {
        msData.Clear();
        msIsInit = false;
    }

    static inline Rows msData;
    static inline bool msIsInit = false;

protected:
    TemplateTable() = default;
};
