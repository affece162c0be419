// The in-level HUD: level label, saved diamond count, the tap-to-start screen, the combo labels with
// their bounce, the fever gauge with fever mode, and the red flash of a wrong pass. A view made from
// "UI/LevelUI" under "Canvas" (see QBUtils.h); the ropes report every pass to it through the static
// entry points, which do nothing without a live HUD.
//
// The ride's start: the first ride of a run starts on the start button's click; later rides start by
// themselves once their runner exists and the camera has glided back to it, since the replay press was
// the player's go.
#pragma once

#include <array>
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/ClipMask.h"
#include "engine/ui/Label.h"
#include "engine/ui/Outline.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "game/ui/QBUtils.h"

class Peaple;

class LevelUI : public engine::Component {
public:
    static constexpr std::int32_t feverMax = 300;
    static constexpr float feverTime = 5.0f;
    static constexpr std::int32_t rightFeverValue = 1;
    static constexpr std::int32_t wrongFeverValue = -10;

    /// The live HUD, or none.
    static inline engine::Ref<LevelUI> Inst;
    /// True until a HUD's start button has started a ride in this run.
    static inline bool IsFirstIn = true;

    /// Makes the HUD under the active "Canvas" unless one is live; returns the live one (nullptr when
    /// the template can't be copied).
    static LevelUI* Create();
    /// Detaches the diamond listener and destroys the HUD at the end of the frame; Inst reads as none
    /// at once. Nothing without a HUD.
    static void Close();

    // The ride's reports. Each does nothing without a live HUD, except StopFever (and the run's
    // count of passes, which SetCombo and ClearCombo keep in RunStats either way).
    /// A right pass: the combo grows by one and shows on the label of its range.
    static void SetCombo();
    /// A right pass: the gauge grows by one; the pass after a full gauge starts fever.
    static void FeverRight();
    /// A wrong pass: the combo goes back to 0 and its label hides.
    static void ClearCombo();
    /// A wrong pass: the gauge drops by 10, not below 0.
    static void FeverWrong();
    /// A wrong pass: a 0.5 s red flash, unless one is running.
    static void ShowFlash();
    /// The ride ended: the fever countdown stops where it stands and fever's end never runs (works
    /// also without a HUD).
    static void StopFever();

    static void ResetStatics() {
        Inst.Reset();
        IsFirstIn = true;
    }

    // ----- state (zero, none or false when the HUD is made) ---------------------------------------
    std::int32_t comboNumber = 0;
    /// The combo label object shown now.
    engine::Ref<engine::GameObject> lastCombo;
    /// A combo bounce is running.
    bool Comboing = false;
    /// The gauge mask's size now (canvas units).
    glm::vec2 feverSize{0.0f};
    /// The mask's height when full: the template's.
    float feverMaxHeight = 0.0f;
    /// 0..feverMax.
    std::int32_t feverValue = 0;
    bool IsFevering = false;
    /// The template's flash colour, transparent.
    glm::vec4 flashColor{0.0f};
    bool IsFlash = false;

    // ----- instance operations --------------------------------------------------------------------
    /// The start button's handler: starts the first ride and hides the start screen. A click before
    /// the runner exists does nothing; the button stays up for the next one.
    void StartGame();
    /// The diamond count's change listener.
    void UpdateDiamond();
    /// Sets the mask's height from feverValue.
    void UpdateFever();
    /// Shows comboNumber on the label of its range.
    void ShowCombo();
    /// Shows comboNumber on combo, switching labels and starting a bounce when none runs.
    void UpdateCombo(engine::Label* combo);
    /// Fever mode on, for feverTime real seconds.
    void DoFever();

    // ----- named children (object, placement, then the component kinds) --------------------------
    engine::GameObject* ccLevelUI() { return m_root.Object(*this); }
    engine::UiRect* ccLevelUI_Rect() { return m_root.Part<engine::UiRect>(*this); }

    engine::GameObject* ccstartbg() { return m_startbg.Object(*this); }
    engine::Transform* ccstartbg_Transform() { return m_startbg.Placement(*this); }
    engine::UiRect* ccstartbg_Rect() { return m_startbg.Part<engine::UiRect>(*this); }
    engine::UiVisual* ccstartbg_Renderer() { return m_startbg.Part<engine::UiVisual>(*this); }
    engine::UiImage* ccstartbg_Image() { return m_startbg.Part<engine::UiImage>(*this); }

    engine::GameObject* ccclick() { return m_click.Object(*this); }
    engine::Transform* ccclick_Transform() { return m_click.Placement(*this); }
    engine::UiRect* ccclick_Rect() { return m_click.Part<engine::UiRect>(*this); }
    engine::UiVisual* ccclick_Renderer() { return m_click.Part<engine::UiVisual>(*this); }
    engine::UiImage* ccclick_Image() { return m_click.Part<engine::UiImage>(*this); }
    engine::Button* ccclick_Button() { return m_click.Part<engine::Button>(*this); }

    engine::GameObject* cclevel() { return m_level.Object(*this); }
    engine::Transform* cclevel_Transform() { return m_level.Placement(*this); }
    engine::UiRect* cclevel_Rect() { return m_level.Part<engine::UiRect>(*this); }
    engine::UiVisual* cclevel_Renderer() { return m_level.Part<engine::UiVisual>(*this); }
    engine::Label* cclevel_Text() { return m_level.Part<engine::Label>(*this); }
    engine::Outline* cclevel_Outline() { return m_level.Part<engine::Outline>(*this); }

    engine::GameObject* cccombo() { return m_combo.Object(*this); }
    engine::Transform* cccombo_Transform() { return m_combo.Placement(*this); }
    engine::UiRect* cccombo_Rect() { return m_combo.Part<engine::UiRect>(*this); }

    engine::GameObject* cccombo1() { return ComboObject(0); }
    engine::Transform* cccombo1_Transform() { return m_combos[0].Placement(*this); }
    engine::UiRect* cccombo1_Rect() { return m_combos[0].Part<engine::UiRect>(*this); }
    engine::UiVisual* cccombo1_Renderer() { return m_combos[0].Part<engine::UiVisual>(*this); }
    engine::Label* cccombo1_Text() { return ComboText(0); }
    engine::Outline* cccombo1_Outline() { return m_combos[0].Part<engine::Outline>(*this); }
    engine::GameObject* cccombo2() { return ComboObject(1); }
    engine::Transform* cccombo2_Transform() { return m_combos[1].Placement(*this); }
    engine::UiRect* cccombo2_Rect() { return m_combos[1].Part<engine::UiRect>(*this); }
    engine::UiVisual* cccombo2_Renderer() { return m_combos[1].Part<engine::UiVisual>(*this); }
    engine::Label* cccombo2_Text() { return ComboText(1); }
    engine::Outline* cccombo2_Outline() { return m_combos[1].Part<engine::Outline>(*this); }
    engine::GameObject* cccombo3() { return ComboObject(2); }
    engine::Transform* cccombo3_Transform() { return m_combos[2].Placement(*this); }
    engine::UiRect* cccombo3_Rect() { return m_combos[2].Part<engine::UiRect>(*this); }
    engine::UiVisual* cccombo3_Renderer() { return m_combos[2].Part<engine::UiVisual>(*this); }
    engine::Label* cccombo3_Text() { return ComboText(2); }
    engine::Outline* cccombo3_Outline() { return m_combos[2].Part<engine::Outline>(*this); }
    engine::GameObject* cccombo4() { return ComboObject(3); }
    engine::Transform* cccombo4_Transform() { return m_combos[3].Placement(*this); }
    engine::UiRect* cccombo4_Rect() { return m_combos[3].Part<engine::UiRect>(*this); }
    engine::UiVisual* cccombo4_Renderer() { return m_combos[3].Part<engine::UiVisual>(*this); }
    engine::Label* cccombo4_Text() { return ComboText(3); }
    engine::Outline* cccombo4_Outline() { return m_combos[3].Part<engine::Outline>(*this); }
    engine::GameObject* cccombo5() { return ComboObject(4); }
    engine::Transform* cccombo5_Transform() { return m_combos[4].Placement(*this); }
    engine::UiRect* cccombo5_Rect() { return m_combos[4].Part<engine::UiRect>(*this); }
    engine::UiVisual* cccombo5_Renderer() { return m_combos[4].Part<engine::UiVisual>(*this); }
    engine::Label* cccombo5_Text() { return ComboText(4); }
    engine::Outline* cccombo5_Outline() { return m_combos[4].Part<engine::Outline>(*this); }

    engine::GameObject* ccdiamond() { return m_diamond.Object(*this); }
    engine::Transform* ccdiamond_Transform() { return m_diamond.Placement(*this); }
    engine::UiRect* ccdiamond_Rect() { return m_diamond.Part<engine::UiRect>(*this); }
    engine::UiVisual* ccdiamond_Renderer() { return m_diamond.Part<engine::UiVisual>(*this); }
    engine::UiImage* ccdiamond_Image() { return m_diamond.Part<engine::UiImage>(*this); }

    engine::GameObject* ccdiamondicon() { return m_diamondicon.Object(*this); }
    engine::Transform* ccdiamondicon_Transform() { return m_diamondicon.Placement(*this); }
    engine::UiRect* ccdiamondicon_Rect() { return m_diamondicon.Part<engine::UiRect>(*this); }
    engine::UiVisual* ccdiamondicon_Renderer() { return m_diamondicon.Part<engine::UiVisual>(*this); }
    engine::UiImage* ccdiamondicon_Image() { return m_diamondicon.Part<engine::UiImage>(*this); }

    engine::GameObject* ccdiamondValue() { return m_diamondValue.Object(*this); }
    engine::Transform* ccdiamondValue_Transform() { return m_diamondValue.Placement(*this); }
    engine::UiRect* ccdiamondValue_Rect() { return m_diamondValue.Part<engine::UiRect>(*this); }
    engine::UiVisual* ccdiamondValue_Renderer() { return m_diamondValue.Part<engine::UiVisual>(*this); }
    engine::Label* ccdiamondValue_Text() { return m_diamondValue.Part<engine::Label>(*this); }

    engine::GameObject* ccfever() { return m_fever.Object(*this); }
    engine::Transform* ccfever_Transform() { return m_fever.Placement(*this); }
    engine::UiRect* ccfever_Rect() { return m_fever.Part<engine::UiRect>(*this); }
    engine::UiVisual* ccfever_Renderer() { return m_fever.Part<engine::UiVisual>(*this); }
    engine::UiImage* ccfever_Image() { return m_fever.Part<engine::UiImage>(*this); }

    engine::GameObject* ccfeverMask() { return m_feverMask.Object(*this); }
    engine::Transform* ccfeverMask_Transform() { return m_feverMask.Placement(*this); }
    engine::UiRect* ccfeverMask_Rect() { return m_feverMask.Part<engine::UiRect>(*this); }
    engine::ClipMask* ccfeverMask_Mask() { return m_feverMask.Part<engine::ClipMask>(*this); }

    engine::GameObject* ccfeverContent() { return m_feverContent.Object(*this); }
    engine::Transform* ccfeverContent_Transform() { return m_feverContent.Placement(*this); }
    engine::UiRect* ccfeverContent_Rect() { return m_feverContent.Part<engine::UiRect>(*this); }
    engine::UiVisual* ccfeverContent_Renderer() { return m_feverContent.Part<engine::UiVisual>(*this); }
    engine::UiImage* ccfeverContent_Image() { return m_feverContent.Part<engine::UiImage>(*this); }

    engine::GameObject* ccfeverMax() { return m_feverMax.Object(*this); }
    engine::Transform* ccfeverMax_Transform() { return m_feverMax.Placement(*this); }
    engine::UiRect* ccfeverMax_Rect() { return m_feverMax.Part<engine::UiRect>(*this); }
    engine::UiVisual* ccfeverMax_Renderer() { return m_feverMax.Part<engine::UiVisual>(*this); }
    engine::UiImage* ccfeverMax_Image() { return m_feverMax.Part<engine::UiImage>(*this); }

    engine::GameObject* ccflash() { return m_flash.Object(*this); }
    engine::Transform* ccflash_Transform() { return m_flash.Placement(*this); }
    engine::UiRect* ccflash_Rect() { return m_flash.Part<engine::UiRect>(*this); }
    engine::UiVisual* ccflash_Renderer() { return m_flash.Part<engine::UiVisual>(*this); }
    engine::UiImage* ccflash_Image() { return m_flash.Part<engine::UiImage>(*this); }

protected:
    void OnFirstFrame() override;
    void OnUpdate() override;
    void OnDestroyed() override;

private:
    ViewChild m_root{""};
    ViewChild m_startbg{"startbg"};
    ViewChild m_click{"click"};
    ViewChild m_level{"level"};
    ViewChild m_combo{"combo"};
    std::array<ViewChild, 5> m_combos{ViewChild("combo1"), ViewChild("combo2"), ViewChild("combo3"),
                                      ViewChild("combo4"), ViewChild("combo5")};
    ViewChild m_diamond{"diamond"};
    ViewChild m_diamondicon{"diamondicon"};
    ViewChild m_diamondValue{"diamondValue"};
    ViewChild m_fever{"fever"};
    ViewChild m_feverMask{"feverMask"};
    ViewChild m_feverContent{"feverContent"};
    ViewChild m_feverMax{"feverMax"};
    ViewChild m_flash{"flash"};

    /// This HUD starts its runner by itself (a later ride of the run), once.
    bool m_autoStart = false;
    bool m_started = false;
    /// What fever added to the runner's extra speed, and to which runner, to take back exactly that.
    float m_feverAddSpeed = 0.0f;
    engine::Ref<Peaple> m_feverRunner;

    engine::GameObject* ComboObject(int index) {
        return m_combos[static_cast<std::size_t>(index)].Object(*this);
    }
    engine::Label* ComboText(int index) {
        return m_combos[static_cast<std::size_t>(index)].Part<engine::Label>(*this);
    }
    /// Gives the mask (feverSize width, height).
    void ApplyFeverSize();
    /// The end of a drain that ran its whole time.
    void EndFever();
    void StartRide(Peaple& runner);
};
