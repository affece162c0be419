// The result screen. Stand-in until the interface is built: it keeps the live-instance rule, the
// outcome flag and the trace event of the screen's making; the view, its buttons and its reports
// come with the screen itself.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class GameResult : public engine::Component {
public:
    /// The live result screen, or none.
    static inline engine::Ref<GameResult> Inst;

    /// The outcome the screen shows; set by Create before the first frame.
    bool iswin = false;

    /// Makes the screen under the active "Canvas" (the top level when there is none) unless one is
    /// live, and returns the live one; a second request keeps the first outcome.
    static GameResult* Create(bool IsWin);
    /// Destroys the screen at the end of the frame, if there is one; Inst reads as none at once.
    static void Close();

    static void ResetStatics() { Inst.Reset(); }
};
