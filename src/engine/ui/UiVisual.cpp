/*
 * Looks up a visual's rect, lists its content fields, and fades its alpha through the world's
 * tween service.
 */
#include "engine/ui/UiVisual.h"

#include <utility>

#include "engine/content/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiRect.h"

namespace engine {

UiRect* UiVisual::Rect() const {
    return Owner().GetComponent<UiRect>();
}

void UiVisual::VisitFields(FieldVisitor& v) {
    v.Field("color", m_color);
    v.Field("raycastTarget", m_raycastTarget);
}

TweenHandle FadeAlpha(UiVisual& visual, float to, float seconds, TweenDef def) {
    // Both lambdas hold the visual by reference, so it is also passed as the tween's owner.
    return visual.GetWorld().Service<TweenManager>().Property(
        visual, [&visual] { return visual.Alpha(); }, [&visual](float a) { visual.SetAlpha(a); }, to, seconds,
        std::move(def));
}

}  // namespace engine
