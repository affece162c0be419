// Whether the current touch lies over an interface element: a ready-made test for input code that
// must ignore taps on buttons and panels. Nothing in the game calls it yet.
#pragma once

#include <vector>

#include "engine/ui/UiSystem.h"

class ClickIsOverUI {
public:
    /// The hits of the last test, topmost first; one list reused by every test (it is cleared before
    /// each cast, so a test without a touch leaves the previous hits in it).
    static inline std::vector<engine::UiHit> results;

    /// True when a finger is on the screen (down, or went down this frame) over some interface element
    /// that catches the pointer. False with no touch, wherever the pointer was last, and false without
    /// a runtime or an interface pass.
    static bool IsPointerOverUIObject();

    static void ResetStatics() { results.clear(); }
};
