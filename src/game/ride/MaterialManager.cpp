/*
 * Keeps the materials that colour numbers index and hands them out through static calls on the
 * live manager. VisitFields translates between materials and resource paths, so the visitor only
 * ever handles strings. GetMaterial leaves its range check to IsKnownColor, and without a live
 * manager the lookups give nullptr.
 */
#include "game/ride/MaterialManager.h"

#include <string>
#include <utility>

#include "engine/content/Fields.h"

namespace {

MaterialManager* Live() {
    return MaterialManager::Inst.IsLive() ? MaterialManager::Inst.Get() : nullptr;
}

std::string PathOf(const std::shared_ptr<engine::Material>& material) {
    return material ? material->ResourcePath() : std::string();
}

std::shared_ptr<engine::Material> LoadPath(const std::string& path) {
    return path.empty() ? nullptr : engine::Material::Load(path);
}

}  // namespace

void MaterialManager::VisitFields(engine::FieldVisitor& v) {
    // Materials travel as resource paths; a slot is reloaded only when its path changed.
    std::vector<std::string> paths;
    paths.reserve(list.size());
    for (const auto& material : list)
        paths.push_back(PathOf(material));
    const std::vector<std::string> before = paths;
    v.Field("list", paths);
    if (paths != before) {
        list.resize(paths.size());
        for (std::size_t i = 0; i < paths.size(); ++i) {
            // Slots past the old size count as changed: going from {a, b} to {a, c, d} keeps slot
            // 0 and loads slots 1 and 2. A path that became empty clears its slot.
            if (i >= before.size() || paths[i] != before[i]) list[i] = LoadPath(paths[i]);
        }
    }
    std::string hsv = PathOf(ropeHSV);
    const std::string hsvBefore = hsv;
    v.Field("ropeHSV", hsv);
    if (hsv != hsvBefore) ropeHSV = LoadPath(hsv);
}

void MaterialManager::OnCreated() {
    Inst = this;
}

bool MaterialManager::IsKnownColor(ColorType color) {
    const MaterialManager* manager = Live();
    if (!manager || color == ColorType::None) return true;
    const int index = static_cast<int>(color);
    return index >= 0 && index < static_cast<int>(manager->list.size());
}

std::shared_ptr<engine::Material> MaterialManager::GetMaterial(ColorType color) {
    const MaterialManager* manager = Live();
    // IsKnownColor accepts None, so None is turned away separately; its -1 must not reach the
    // index below.
    if (!manager || color == ColorType::None || !IsKnownColor(color)) return nullptr;
    return manager->list[static_cast<std::size_t>(color)];
}

std::shared_ptr<engine::Material> MaterialManager::GetHSVMaterial() {
    const MaterialManager* manager = Live();
    return manager ? manager->ropeHSV : nullptr;
}
