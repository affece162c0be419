/*
 * Places copies of a template at even distances along a spline. The setters only store a value and
 * mark the output stale, so changes made before the next rebuild share it. Build checks the
 * settings, loads the template and hands each copy to the base class, which destroys them at the
 * following rebuild.
 */
#include "engine/spline/ObjectCreator.h"

#include <cmath>

#include "engine/content/Content.h"
#include "engine/content/Fields.h"
#include "engine/core/Log.h"

namespace engine {

void ObjectCreator::VisitFields(FieldVisitor& v) {
    PathModule::VisitFields(v);
    v.Field("template", m_template);
    v.Field("spacing", m_spacing);
    v.Field("offset", m_offset);
}

void ObjectCreator::SetTemplatePath(std::string path) {
    m_template = std::move(path);
    SettingsChanged();
}

void ObjectCreator::SetSpacing(float spacing) {
    m_spacing = spacing;
    SettingsChanged();
}

void ObjectCreator::SetOffset(float offset) {
    m_offset = offset;
    SettingsChanged();
}

void ObjectCreator::Build(const Spline& spline, std::vector<Ref<GameObject>>& keep) {
    const std::string where = "ObjectCreator on \"" + Owner().Name() + "\": ";
    // The negated comparison also catches NaN. With a spacing of 0 the distance would never grow,
    // and copies would pile up on one spot until the limit.
    if (!(m_spacing > 0.0f) || !std::isfinite(m_spacing)) {
        Log::Warning(where + "spacing must be greater than 0 (is " + std::to_string(m_spacing) +
                     "); nothing placed");
        return;
    }
    if (m_template.empty()) {
        Log::Warning(where + "no template; nothing placed");
        return;
    }
    Content* content = GetWorld().FindService<Content>();
    if (!content) return;
    const Template* tmpl = content->LoadTemplate(m_template);
    if (!tmpl) {
        Log::Warning(where + "template \"" + m_template + "\" cannot be loaded; nothing placed");
        return;
    }
    const float length = spline.Length();
    // A little slack so that a copy meant to stand exactly at the end is not lost to rounding.
    const float reach = length + 1e-4f * (1.0f + length);
    // A negative, infinite or NaN offset starts at 0.
    const float first = std::isfinite(m_offset) && m_offset > 0.0f ? m_offset : 0.0f;
    for (int i = 0;; ++i) {
        // Multiplying by the index keeps rounding errors from adding up. With length 10, spacing 5
        // and offset 0, copies stand at 0, 5 and 10, and 15 ends the loop.
        float distance = first + static_cast<float>(i) * m_spacing;
        if (distance > reach) break;
        // Tested after the end of the spline, so exactly kMaxCopies copies give no warning.
        if (i == kMaxCopies) {
            Log::Warning(where + "more than " + std::to_string(kMaxCopies) +
                         " copies asked for; the rest left out");
            break;
        }
        SplineFrame frame = spline.FrameAtDistance(distance);
        GameObject* copy = content->Instantiate(GetWorld(), *tmpl,
                                                Placement::At(frame.position, frame.Rotation(), &Owner()));
        if (copy) keep.emplace_back(*copy);
    }
}

}  // namespace engine
