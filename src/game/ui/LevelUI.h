// The in-level HUD. Stand-in until the interface is built: it keeps the live-instance rule, counts
// what the ride reports to it, and starts the ride as the real HUD will: on the first ride of a run
// when the first tap is released (the full-screen start button fires on release), on later rides as
// soon as the new runner exists (the replay press was the player's go).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class LevelUI : public engine::Component {
public:
    /// What the ride has reported to the HUDs of this run; kept across HUDs so the run's summary can
    /// read it after the last HUD is closed.
    struct Counts {
        int rightPasses = 0;  ///< SetCombo calls: one per right pass
        int wrongPasses = 0;  ///< ClearCombo calls: one per wrong pass
        int feverRight = 0;
        int feverWrong = 0;
        int flashes = 0;
        int stopFever = 0;  ///< also counted without a HUD
        int comboNumber = 0;
        int comboMax = 0;
    };

    static inline engine::Ref<LevelUI> Inst;
    /// True until the start button of a HUD has started a ride in this run.
    static inline bool IsFirstIn = true;

    /// Makes the HUD unless one exists; returns it (none without a "Canvas" or a scene).
    static LevelUI* Create();
    /// Destroys the HUD if there is one.
    static void Close();

    // The ride's reports. Each does nothing without a live HUD, except StopFever.
    /// A right pass: the combo grows.
    static void SetCombo();
    /// A right pass: the fever gauge grows.
    static void FeverRight();
    /// A wrong pass: the combo is cleared.
    static void ClearCombo();
    /// A wrong pass: the fever gauge drains.
    static void FeverWrong();
    /// A wrong pass: the screen flashes.
    static void ShowFlash();
    /// The ride ended: the fever countdown stops (works also without a HUD).
    static void StopFever();

    /// The counts of this run.
    static const Counts& GetCounts() { return s_counts; }

    static void ResetStatics() {
        Inst.Reset();
        IsFirstIn = true;
        s_counts = {};
    }

protected:
    void OnUpdate() override;

private:
    static Counts s_counts;

    bool m_pressSeen = false;  // the start tap went down while this HUD was up
    bool m_started = false;    // this HUD has started its ride

    /// The start button's handler.
    void StartGame();
};
