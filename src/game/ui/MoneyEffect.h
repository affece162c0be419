// The diamond fly effect: a picked diamond flies across the interface from where it was picked to the
// HUD's diamond icon, shrinking on the way, and only on arrival is it added to the saved count (which
// the HUD's counter follows). A view made from "UI/MoneyEffect" under "Canvas" (see QBUtils.h), made
// once per run; its flying diamonds come from a pool made from its child "diamond".
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "game/ui/QBUtils.h"
#include "game/util/ObjectCache.h"

class MoneyEffect : public engine::Component {
public:
    /// The live effect view, or none.
    static inline engine::Ref<MoneyEffect> Inst;

    /// Makes the view under the active "Canvas" unless one is live; returns the live one (nullptr when
    /// the template can't be copied).
    static MoneyEffect* Create();
    /// Destroys the view at the end of the frame, if there is one; Inst reads as none at once.
    static void Close();
    /// Puts "target" over the HUD's "diamondicon"; nothing without the view or the HUD.
    static void InitTarget();
    /// Starts one flight from the world placement start (seen through the main camera) and adds value
    /// diamonds to the saved count when it lands, flyTime seconds later; traces diamond_added with the
    /// saved total then. Without a live view the pickup is dropped.
    static void AddCoin(const engine::Transform& start, std::int32_t value);

    /// Pool of flying diamonds; its template is the child "diamond".
    ObjectCache coinCache;
    /// The interface camera: the one on "UICamera", or else the camera the canvas is drawn through
    /// (none for a canvas drawn straight onto the screen).
    engine::Ref<const engine::Camera> ui;
    /// Seconds of one flight.
    const float flyTime = 0.5f;
    /// Local scale at the end of a flight.
    const glm::vec3 FlysScale{0.7f, 0.7f, 0.7f};
    /// The diamond values sent on flights by this view, landed or not.
    int addedCoins = 0;

    static void ResetStatics() { Inst.Reset(); }

    // ----- named children (object, placement, then the component kinds) --------------------------
    engine::GameObject* ccMoneyEffect() { return m_root.Object(*this); }
    engine::UiRect* ccMoneyEffect_Rect() { return m_root.Part<engine::UiRect>(*this); }

    engine::GameObject* ccdiamond() { return m_diamond.Object(*this); }
    engine::Transform* ccdiamond_Transform() { return m_diamond.Placement(*this); }
    engine::UiRect* ccdiamond_Rect() { return m_diamond.Part<engine::UiRect>(*this); }

    engine::GameObject* ccdiamondIcon() { return m_diamondIcon.Object(*this); }
    engine::Transform* ccdiamondIcon_Transform() { return m_diamondIcon.Placement(*this); }
    engine::UiRect* ccdiamondIcon_Rect() { return m_diamondIcon.Part<engine::UiRect>(*this); }
    engine::UiVisual* ccdiamondIcon_Renderer() { return m_diamondIcon.Part<engine::UiVisual>(*this); }
    engine::UiImage* ccdiamondIcon_Image() { return m_diamondIcon.Part<engine::UiImage>(*this); }

    engine::GameObject* cctarget() { return m_target.Object(*this); }
    engine::Transform* cctarget_Transform() { return m_target.Placement(*this); }
    engine::UiRect* cctarget_Rect() { return m_target.Part<engine::UiRect>(*this); }

protected:
    void OnFirstFrame() override;

private:
    ViewChild m_root{""};
    ViewChild m_diamond{"diamond"};
    ViewChild m_diamondIcon{"diamondIcon"};
    ViewChild m_target{"target"};

    /// A flight under way: its diamond and what it adds on landing.
    struct Flight {
        engine::Ref<engine::GameObject> coin;
        std::int32_t value = 0;
        bool flying = false;
    };
    // Flights by slot, the slots reused: a landing callback names its slot, which keeps the callback
    // small enough to be stored without allocating.
    std::vector<Flight> m_flights;

    bool m_setUp = false;
    /// The first-frame set-up; also run by a pickup that comes before the first frame, so that no
    /// diamond is lost to the order of creation.
    void SetUp();
    /// One flight of value diamonds.
    void Fly(const engine::Transform& start, std::int32_t value);
    /// The landing: value added to the saved count.
    static void Land(std::int32_t value);
    /// The landing of the flight in slot: its value added, its diamond back in the pool.
    void Arrive(std::uint32_t slot);
};
