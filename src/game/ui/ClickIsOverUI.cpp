#include "game/ui/ClickIsOverUI.h"

#include "engine/Runtime.h"
#include "engine/input/Input.h"

bool ClickIsOverUI::IsPointerOverUIObject() {
    if (!engine::Runtime::HasCurrent()) return false;
    engine::Runtime& runtime = engine::Runtime::Current();
    const engine::Input& input = runtime.GetInput();
    // Only a finger counts. The input merges the mouse into the one primary pointer, so a mouse that
    // merely hovers reads as no touch; a held mouse button reads as a finger.
    if (input.TouchCount() == 0) return false;
    results.clear();
    // Asking must not make the interface pass: without one there is no canvas, so nothing to hit.
    const engine::UiSystem* ui = runtime.FindService<engine::UiSystem>();
    if (ui) ui->RaycastAll(input.PointerPosition(), results);
    return !results.empty();
}
