/*
 * Builds and compares the ":"-separated keys behind the table lookups: JoinKey makes an exact key,
 * ListPrefix a prefix that ends on a part boundary.
 */
#include "game/app/TemplateTable.h"

namespace template_table {

std::string JoinKey(const std::vector<std::string>& parts) {
    std::string key;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) key += ':';
        key += parts[i];
    }
    return key;
}

std::string ListPrefix(const std::vector<std::string>& parts) {
    std::string prefix;
    for (const std::string& part : parts) {
        prefix += part;
        prefix += ':';
    }
    return prefix;
}

bool KeyMatchesPrefix(std::string_view key, std::string_view prefix) {
    // key + ":" starts with prefix, without building key + ":".
    if (prefix.size() <= key.size()) return key.starts_with(prefix);
    // Key "1001" with prefix "1001:" matches here, 5 being 4 + 1; "100:" against "1001" already
    // failed above.
    return prefix.size() == key.size() + 1 && prefix.starts_with(key) && prefix.back() == ':';
}

}  // namespace template_table
