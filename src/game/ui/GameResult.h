// The result screen shown when a ride is over: it replaces the HUD, reports the level's end to the
// progression analytics and offers a replay (and, for a won level, the next level). A view made from
// "UI/GameResult" under "Canvas" (see QBUtils.h); the delayed result-screen action is what makes it.
// Its buttons are wired on its first frame, so each copy wires each button once.
#pragma once

#include <array>
#include <cstddef>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "game/ui/QBUtils.h"

class GameResult : public engine::Component {
public:
    /// The live result screen, or none.
    static inline engine::Ref<GameResult> Inst;

    /// The outcome the screen shows; set by Create before the first frame.
    bool iswin = false;

    /// Makes the screen under the active "Canvas" (the top level when there is none) unless one is
    /// live, and returns the live one; a second request keeps the first outcome. Traces result_screen.
    static GameResult* Create(bool _iswin);
    /// Destroys the screen at the end of the frame, if there is one; Inst reads as none at once.
    static void Close();

    /// The "next" button's handler: the next level is set up at once, then the screen closes.
    void Next();
    /// The replay buttons' handler: the same level is set up again at once, then the screen closes.
    void Replay();

    static void ResetStatics() { Inst.Reset(); }

    // ----- named children (object, placement, then the component kinds) --------------------------
    // The particle children have a second placement accessor, the placement fetched as a component;
    // in this engine a placement is part of its object, so both give the same one. Their "particle
    // renderer" is the emitter itself: the drawing backend draws emitters from their own fields.
    engine::GameObject* ccGameResult() { return m_root.Object(*this); }
    engine::UiRect* ccGameResult_Rect() { return m_root.Part<engine::UiRect>(*this); }

    engine::GameObject* ccmask() { return m_mask.Object(*this); }
    engine::Transform* ccmask_Transform() { return m_mask.Placement(*this); }
    engine::UiRect* ccmask_Rect() { return m_mask.Part<engine::UiRect>(*this); }
    engine::UiVisual* ccmask_Renderer() { return m_mask.Part<engine::UiVisual>(*this); }
    engine::UiImage* ccmask_Image() { return m_mask.Part<engine::UiImage>(*this); }

    engine::GameObject* ccfail() { return m_fail.Object(*this); }
    engine::Transform* ccfail_Transform() { return m_fail.Placement(*this); }
    engine::UiRect* ccfail_Rect() { return m_fail.Part<engine::UiRect>(*this); }

    engine::GameObject* ccfailreplaybg() { return m_failreplaybg.Object(*this); }
    engine::Transform* ccfailreplaybg_Transform() { return m_failreplaybg.Placement(*this); }
    engine::UiRect* ccfailreplaybg_Rect() { return m_failreplaybg.Part<engine::UiRect>(*this); }
    engine::UiVisual* ccfailreplaybg_Renderer() { return m_failreplaybg.Part<engine::UiVisual>(*this); }
    engine::UiImage* ccfailreplaybg_Image() { return m_failreplaybg.Part<engine::UiImage>(*this); }

    engine::GameObject* ccfailreplay() { return m_failreplay.Object(*this); }
    engine::Transform* ccfailreplay_Transform() { return m_failreplay.Placement(*this); }
    engine::UiRect* ccfailreplay_Rect() { return m_failreplay.Part<engine::UiRect>(*this); }
    engine::UiVisual* ccfailreplay_Renderer() { return m_failreplay.Part<engine::UiVisual>(*this); }
    engine::UiImage* ccfailreplay_Image() { return m_failreplay.Part<engine::UiImage>(*this); }
    engine::Button* ccfailreplay_Button() { return m_failreplay.Part<engine::Button>(*this); }

    engine::GameObject* ccsign() { return m_sign.Object(*this); }
    engine::Transform* ccsign_Transform() { return m_sign.Placement(*this); }
    engine::UiRect* ccsign_Rect() { return m_sign.Part<engine::UiRect>(*this); }
    engine::UiVisual* ccsign_Renderer() { return m_sign.Part<engine::UiVisual>(*this); }
    engine::UiImage* ccsign_Image() { return m_sign.Part<engine::UiImage>(*this); }

    engine::GameObject* ccwin() { return m_win.Object(*this); }
    engine::Transform* ccwin_Transform() { return m_win.Placement(*this); }
    engine::UiRect* ccwin_Rect() { return m_win.Part<engine::UiRect>(*this); }

    engine::GameObject* ccwineplaybg() { return m_wineplaybg.Object(*this); }
    engine::Transform* ccwineplaybg_Transform() { return m_wineplaybg.Placement(*this); }
    engine::UiRect* ccwineplaybg_Rect() { return m_wineplaybg.Part<engine::UiRect>(*this); }
    engine::UiVisual* ccwineplaybg_Renderer() { return m_wineplaybg.Part<engine::UiVisual>(*this); }
    engine::UiImage* ccwineplaybg_Image() { return m_wineplaybg.Part<engine::UiImage>(*this); }

    engine::GameObject* ccwinreplay() { return m_winreplay.Object(*this); }
    engine::Transform* ccwinreplay_Transform() { return m_winreplay.Placement(*this); }
    engine::UiRect* ccwinreplay_Rect() { return m_winreplay.Part<engine::UiRect>(*this); }
    engine::UiVisual* ccwinreplay_Renderer() { return m_winreplay.Part<engine::UiVisual>(*this); }
    engine::UiImage* ccwinreplay_Image() { return m_winreplay.Part<engine::UiImage>(*this); }
    engine::Button* ccwinreplay_Button() { return m_winreplay.Part<engine::Button>(*this); }

    engine::GameObject* ccnextbg() { return m_nextbg.Object(*this); }
    engine::Transform* ccnextbg_Transform() { return m_nextbg.Placement(*this); }
    engine::UiRect* ccnextbg_Rect() { return m_nextbg.Part<engine::UiRect>(*this); }
    engine::UiVisual* ccnextbg_Renderer() { return m_nextbg.Part<engine::UiVisual>(*this); }
    engine::UiImage* ccnextbg_Image() { return m_nextbg.Part<engine::UiImage>(*this); }

    engine::GameObject* ccnext() { return m_next.Object(*this); }
    engine::Transform* ccnext_Transform() { return m_next.Placement(*this); }
    engine::UiRect* ccnext_Rect() { return m_next.Part<engine::UiRect>(*this); }
    engine::UiVisual* ccnext_Renderer() { return m_next.Part<engine::UiVisual>(*this); }
    engine::UiImage* ccnext_Image() { return m_next.Part<engine::UiImage>(*this); }
    engine::Button* ccnext_Button() { return m_next.Part<engine::Button>(*this); }

    engine::GameObject* cceffect() { return m_effect.Object(*this); }
    engine::Transform* cceffect_Transform() { return m_effect.Placement(*this); }
    engine::UiRect* cceffect_Rect() { return m_effect.Part<engine::UiRect>(*this); }

    /// The seven particle children, in declaration order.
    enum class Confetti : std::size_t { lahua3, shu, tui, sanjiao, Confetti_05, Confetti_03, Confetti_04 };
    engine::GameObject* cc(Confetti which) { return Particle(which).Object(*this); }
    engine::Transform* ccTransform(Confetti which) { return Particle(which).Placement(*this); }

    engine::GameObject* cclahua3() { return cc(Confetti::lahua3); }
    engine::Transform* cclahua3_Transform() { return ccTransform(Confetti::lahua3); }
    engine::Transform* cclahua3_PlacementComponent() { return ccTransform(Confetti::lahua3); }
    engine::ParticleEmitter* cclahua3_Particles() { return Emitter(Confetti::lahua3); }
    engine::ParticleEmitter* cclahua3_ParticleRenderer() { return Emitter(Confetti::lahua3); }
    engine::GameObject* ccshu() { return cc(Confetti::shu); }
    engine::Transform* ccshu_Transform() { return ccTransform(Confetti::shu); }
    engine::Transform* ccshu_PlacementComponent() { return ccTransform(Confetti::shu); }
    engine::ParticleEmitter* ccshu_Particles() { return Emitter(Confetti::shu); }
    engine::ParticleEmitter* ccshu_ParticleRenderer() { return Emitter(Confetti::shu); }
    engine::GameObject* cctui() { return cc(Confetti::tui); }
    engine::Transform* cctui_Transform() { return ccTransform(Confetti::tui); }
    engine::Transform* cctui_PlacementComponent() { return ccTransform(Confetti::tui); }
    engine::ParticleEmitter* cctui_Particles() { return Emitter(Confetti::tui); }
    engine::ParticleEmitter* cctui_ParticleRenderer() { return Emitter(Confetti::tui); }
    engine::GameObject* ccsanjiao() { return cc(Confetti::sanjiao); }
    engine::Transform* ccsanjiao_Transform() { return ccTransform(Confetti::sanjiao); }
    engine::Transform* ccsanjiao_PlacementComponent() { return ccTransform(Confetti::sanjiao); }
    engine::ParticleEmitter* ccsanjiao_Particles() { return Emitter(Confetti::sanjiao); }
    engine::ParticleEmitter* ccsanjiao_ParticleRenderer() { return Emitter(Confetti::sanjiao); }
    engine::GameObject* ccConfetti_05() { return cc(Confetti::Confetti_05); }
    engine::Transform* ccConfetti_05_Transform() { return ccTransform(Confetti::Confetti_05); }
    engine::Transform* ccConfetti_05_PlacementComponent() { return ccTransform(Confetti::Confetti_05); }
    engine::ParticleEmitter* ccConfetti_05_Particles() { return Emitter(Confetti::Confetti_05); }
    engine::ParticleEmitter* ccConfetti_05_ParticleRenderer() { return Emitter(Confetti::Confetti_05); }
    engine::GameObject* ccConfetti_03() { return cc(Confetti::Confetti_03); }
    engine::Transform* ccConfetti_03_Transform() { return ccTransform(Confetti::Confetti_03); }
    engine::Transform* ccConfetti_03_PlacementComponent() { return ccTransform(Confetti::Confetti_03); }
    engine::ParticleEmitter* ccConfetti_03_Particles() { return Emitter(Confetti::Confetti_03); }
    engine::ParticleEmitter* ccConfetti_03_ParticleRenderer() { return Emitter(Confetti::Confetti_03); }
    engine::GameObject* ccConfetti_04() { return cc(Confetti::Confetti_04); }
    engine::Transform* ccConfetti_04_Transform() { return ccTransform(Confetti::Confetti_04); }
    engine::Transform* ccConfetti_04_PlacementComponent() { return ccTransform(Confetti::Confetti_04); }
    engine::ParticleEmitter* ccConfetti_04_Particles() { return Emitter(Confetti::Confetti_04); }
    engine::ParticleEmitter* ccConfetti_04_ParticleRenderer() { return Emitter(Confetti::Confetti_04); }

protected:
    void OnFirstFrame() override;

private:
    ViewChild m_root{""};
    ViewChild m_mask{"mask"};
    ViewChild m_fail{"fail"};
    ViewChild m_failreplaybg{"failreplaybg"};
    ViewChild m_failreplay{"failreplay"};
    ViewChild m_sign{"sign"};
    ViewChild m_win{"win"};
    ViewChild m_wineplaybg{"wineplaybg"};
    ViewChild m_winreplay{"winreplay"};
    ViewChild m_nextbg{"nextbg"};
    ViewChild m_next{"next"};
    ViewChild m_effect{"effect"};
    std::array<ViewChild, 7> m_particles{
        ViewChild("lahua3"),      ViewChild("shu"),         ViewChild("tui"),        ViewChild("sanjiao"),
        ViewChild("Confetti_05"), ViewChild("Confetti_03"), ViewChild("Confetti_04")};

    ViewChild& Particle(Confetti which) { return m_particles[static_cast<std::size_t>(which)]; }
    engine::ParticleEmitter* Emitter(Confetti which) {
        return Particle(which).Part<engine::ParticleEmitter>(*this);
    }
};
