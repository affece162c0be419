/*
 * Turns JSON data assets into read-only clips and controllers and caches them by resource path.
 * Clip and Controller look in their map first; on a miss they fetch the JSON through Content and
 * run a new Reader over it. The Reader carries on past mistakes where it can, so that one load
 * reports many, but a single one fails the asset and nothing of it is handed out. Animators can
 * therefore rely on what is checked here, such as keys in time order and transitions whose target
 * state and parameter exist.
 */
#include "engine/anim/AnimationLibrary.h"

#include <initializer_list>

#include "engine/content/Content.h"
#include "engine/content/JsonFields.h"
#include "engine/core/CurrentWorld.h"

namespace engine {

// Reads one asset file, reporting every problem with the file and the JSON pointer of the value.
class AnimationLibrary::Reader {
public:
    // The file name serves only as the prefix of messages. A Reader is good for one asset, since
    // m_ok is never set back to true.
    Reader(AnimationLibrary& library, std::string file) : m_library(library), m_file(std::move(file)) {}

    bool Ok() const { return m_ok; }

    bool CheckKind(const json& j, std::string_view kind) {
        if (j.is_object() && j.contains("kind") && j["kind"] == kind) return true;
        Fail("/kind", "\"" + std::string(kind) + "\"",
             j.is_object() && j.contains("kind") ? &j["kind"] : nullptr);
        return false;
    }

    // Serves both clip assets and clips written inside a controller state: at is the clip's JSON
    // pointer ("" or, say, "/states/0/clip"), and asset decides whether "kind" is an allowed key.
    // Null comes back only for a value that is no object; after other mistakes the clip is partial
    // and Ok() tells that it must be dropped.
    std::shared_ptr<const AnimationClip> ReadClip(const json& j, const std::string& at, bool asset) {
        if (!j.is_object()) {
            Fail(at, "a clip object", &j);
            return nullptr;
        }
        if (asset) {
            CheckKeys(j, at, {"kind", "loop", "length", "tracks"});
        } else {
            CheckKeys(j, at, {"loop", "length", "tracks"});
        }
        auto clip = std::make_shared<AnimationClip>();
        if (auto it = j.find("loop"); it != j.end()) {
            it->is_boolean() ? void(clip->loop = it->get<bool>()) : Fail(at + "/loop", "true or false", &*it);
        }
        if (auto it = j.find("tracks"); it != j.end()) {
            if (!it->is_array()) {
                Fail(at + "/tracks", "a list of tracks", &*it);
            } else {
                for (std::size_t i = 0; i < it->size(); ++i) {
                    ClipTrack track;
                    if (ReadTrack((*it)[i], at + "/tracks/" + std::to_string(i), track))
                        clip->tracks.push_back(std::move(track));
                }
            }
        }
        // The default length needs the tracks, so it comes after them. A given length may differ:
        // keys ending at 0.5 with length 2 hold the last pose for 1.5 s before the clip ends or
        // wraps, while length 0.3 leaves the later motion unseen.
        clip->length = clip->LastKeyTime();
        if (auto it = j.find("length"); it != j.end()) {
            if (it->is_number() && it->get<float>() >= 0.0f) {
                clip->length = it->get<float>();
            } else {
                Fail(at + "/length", "a number of seconds, 0 or more", &*it);
            }
        }
        return clip;
    }

    // The order of reading matters: defaultState and transitions are looked up by name among the
    // states, and transitions also among the parameters, so those lists must be filled first.
    // Without a usable state list, reading stops.
    std::shared_ptr<const AnimatorController> ReadController(const json& j) {
        if (!CheckKind(j, "AnimatorController")) return nullptr;
        CheckKeys(j, "", {"kind", "parameters", "defaultState", "states", "transitions"});
        auto controller = std::make_shared<AnimatorController>();
        if (auto it = j.find("parameters"); it != j.end()) {
            if (!it->is_object()) {
                Fail("/parameters", "an object of whole numbers by parameter name", &*it);
            } else {
                for (auto p = it->begin(); p != it->end(); ++p) {
                    if (p->is_number_integer()) {
                        controller->parameters.emplace_back(p.key(), p->get<int>());
                    } else {
                        Fail("/parameters/" + Escape(p.key()), "a whole number", &*p);
                    }
                }
            }
        }
        auto states = j.find("states");
        if (states == j.end() || !states->is_array() || states->empty()) {
            Fail("/states", "a list of one or more states", states == j.end() ? nullptr : &*states);
            return nullptr;
        }
        for (std::size_t i = 0; i < states->size(); ++i)
            ReadState((*states)[i], "/states/" + std::to_string(i), *controller);
        if (auto it = j.find("defaultState"); it != j.end()) {
            int index = it->is_string() ? controller->FindState(it->get<std::string>()) : -1;
            if (index >= 0) {
                controller->defaultState = index;
            } else {
                Fail("/defaultState", "the name of one of the states", &*it);
            }
        }
        if (auto it = j.find("transitions"); it != j.end()) {
            if (!it->is_array()) {
                Fail("/transitions", "a list of transitions", &*it);
            } else {
                for (std::size_t i = 0; i < it->size(); ++i)
                    ReadTransition((*it)[i], "/transitions/" + std::to_string(i), *controller);
            }
        }
        return controller;
    }

private:
    AnimationLibrary& m_library;
    std::string m_file;
    bool m_ok = true;

    // A null got means the value is absent and leaves out the "got" part. The message starts like
    // "rope.json: /tracks/0/keys/1/time: expected ..."; an empty pointer, the root, is shown as
    // "/".
    void Fail(const std::string& at, std::string_view expected, const json* got) {
        m_library.m_content.Report(m_file + ": " + (at.empty() ? "/" : at) + ": expected " +
                                   std::string(expected) + (got ? ", got " + Describe(*got) : std::string()));
        m_ok = false;
    }

    // Makes a misspelt optional key such as "lenght" an error instead of letting it be ignored in
    // silence. j must be an object, as its members are walked by key; callers check that first.
    void CheckKeys(const json& j, const std::string& at, std::initializer_list<std::string_view> allowed) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            std::string list;
            for (std::string_view a : allowed) {
                known = known || a == it.key();
                list += (list.empty() ? "" : ", ") + std::string(a);
            }
            if (!known) Fail(at + "/" + Escape(it.key()), "one of " + list, nullptr);
        }
    }

    // With allowNumber, 2 becomes (2, 2, 2). Otherwise three floats are written from out.x
    // onwards, which relies on glm::vec3 keeping x, y and z next to each other.
    bool ReadVector(const json& j, const std::string& at, bool allowNumber, glm::vec3& out) {
        if (allowNumber && j.is_number()) {
            out = glm::vec3(j.get<float>());
            return true;
        }
        if (ReadFloats(j, &out.x, 3)) return true;
        Fail(at, allowNumber ? "three numbers [x, y, z] or one number" : "three numbers [x, y, z]", &j);
        return false;
    }

    // Goes on after a bad path, property or key so that further mistakes show up in the same load,
    // and returns false at the end. Unknown keys leave the result true and fail the asset through
    // m_ok alone. An absent path stays "".
    bool ReadTrack(const json& j, const std::string& at, ClipTrack& track) {
        if (!j.is_object()) {
            Fail(at, "a track object", &j);
            return false;
        }
        CheckKeys(j, at, {"path", "property", "keys"});
        bool ok = true;
        if (auto it = j.find("path"); it != j.end()) {
            if (it->is_string()) {
                track.path = it->get<std::string>();
            } else {
                Fail(at + "/path", "a path of child names (text)", &*it);
                ok = false;
            }
        }
        // Read before the keys, because only a scale track accepts a single number as a value.
        auto property = j.find("property");
        std::string name = property != j.end() && property->is_string() ? property->get<std::string>() : "";
        if (name == "position") {
            track.property = AnimatedProperty::Position;
        } else if (name == "rotation") {
            track.property = AnimatedProperty::Rotation;
        } else if (name == "scale") {
            track.property = AnimatedProperty::Scale;
        } else {
            Fail(at + "/property", "\"position\", \"rotation\" or \"scale\"",
                 property == j.end() ? nullptr : &*property);
            ok = false;
        }
        auto keys = j.find("keys");
        if (keys == j.end() || !keys->is_array() || keys->empty()) {
            Fail(at + "/keys", "a list of one or more keys", keys == j.end() ? nullptr : &*keys);
            return false;
        }
        for (std::size_t i = 0; i < keys->size(); ++i) {
            const json& k = (*keys)[i];
            std::string where = at + "/keys/" + std::to_string(i);
            if (!k.is_object()) {
                Fail(where, "a key { \"time\": seconds, \"value\": [x, y, z] }", &k);
                ok = false;
                continue;
            }
            CheckKeys(k, where, {"time", "value"});
            ClipKey key;
            auto time = k.find("time");
            // Times may repeat but not go back, as Sample searches the keys by time. Two keys at
            // 0.5 make a jump: before 0.5 the value runs towards the first, from 0.5 on it starts
            // at the second.
            float earliest = track.keys.empty() ? 0.0f : track.keys.back().time;
            if (time != k.end() && time->is_number() && time->get<float>() >= earliest) {
                key.time = time->get<float>();
            } else {
                Fail(where + "/time",
                     track.keys.empty() ? "a number of seconds, 0 or more"
                                        : "a number of seconds, not before the key above",
                     time == k.end() ? nullptr : &*time);
                ok = false;
            }
            auto value = k.find("value");
            if (value == k.end()) {
                Fail(where + "/value", "three numbers [x, y, z]", nullptr);
                ok = false;
            } else if (!ReadVector(*value, where + "/value", track.property == AnimatedProperty::Scale,
                                   key.value)) {
                ok = false;
            }
            // A key with a bad time is added with time 0, so the next one is compared with 0 and
            // one mistake does not set off reports for the keys after it.
            track.keys.push_back(key);
        }
        return ok;
    }

    // A state object is appended even when its name or clip is bad, so that reading can go on.
    // FindState sees only the states read so far, so of two states with one name the second is
    // reported. A state without "clip" is allowed, and Animator::Step moves nothing for it.
    void ReadState(const json& j, const std::string& at, AnimatorController& controller) {
        if (!j.is_object()) {
            Fail(at, "a state object", &j);
            return;
        }
        CheckKeys(j, at, {"name", "clip", "speed"});
        AnimatorState state;
        auto name = j.find("name");
        if (name != j.end() && name->is_string() && !name->get<std::string>().empty() &&
            controller.FindState(name->get<std::string>()) < 0) {
            state.name = name->get<std::string>();
        } else {
            Fail(at + "/name", "a state name used by no other state", name == j.end() ? nullptr : &*name);
        }
        if (auto it = j.find("clip"); it != j.end()) {
            if (it->is_string()) {
                // Loads another asset while j still refers to the controller's JSON, so what
                // LoadData returned for the controller must stay valid through a second call. The
                // clip's mistakes are reported under its own file name; a null clip then fails
                // this controller too.
                state.clip = m_library.Clip(it->get<std::string>());
                if (!state.clip) Fail(at + "/clip", "a clip resource that loads", &*it);
            } else if (it->is_object()) {
                state.clip = ReadClip(*it, at + "/clip", false);
            } else {
                Fail(at + "/clip", "a clip resource path or an inline clip", &*it);
            }
        }
        if (auto it = j.find("speed"); it != j.end()) {
            it->is_number() ? void(state.speed = it->get<float>()) : Fail(at + "/speed", "a number", &*it);
        }
        controller.states.push_back(std::move(state));
    }

    void ReadTransition(const json& j, const std::string& at, AnimatorController& controller) {
        if (!j.is_object()) {
            Fail(at, "a transition object", &j);
            return;
        }
        CheckKeys(j, at, {"from", "to", "parameter", "equals"});
        AnimatorTransition transition;
        // Turns a state name into its index. Only "from" may be missing, and then transition.from
        // keeps its default; a wrong type or unknown name gives a negative index and is reported.
        auto stateAt = [&](const char* key, bool required, int& out) {
            auto it = j.find(key);
            if (it == j.end() && !required) return;
            out = it != j.end() && it->is_string() ? controller.FindState(it->get<std::string>()) : -1;
            if (out < 0)
                Fail(at + "/" + key, "the name of one of the states", it == j.end() ? nullptr : &*it);
        };
        stateAt("from", false, transition.from);
        stateAt("to", true, transition.to);
        auto parameter = j.find("parameter");
        transition.parameter = -1;
        if (parameter != j.end() && parameter->is_string()) {
            // Stored as an index into parameters, which Animator::Step applies to its own copy of
            // the list, so that copy has to keep this order.
            for (std::size_t i = 0; i < controller.parameters.size(); ++i) {
                if (controller.parameters[i].first == parameter->get<std::string>())
                    transition.parameter = static_cast<int>(i);
            }
        }
        if (transition.parameter < 0) {
            Fail(at + "/parameter", "the name of one of the parameters",
                 parameter == j.end() ? nullptr : &*parameter);
        }
        auto equals = j.find("equals");
        if (equals != j.end() && equals->is_number_integer()) {
            transition.equals = equals->get<int>();
        } else {
            Fail(at + "/equals", "a whole number", equals == j.end() ? nullptr : &*equals);
        }
        controller.transitions.push_back(transition);
    }
};

AnimationLibrary* AnimationLibrary::Current() {
    World* world = FindCurrentWorld();
    return world ? &world->Service<AnimationLibrary>() : nullptr;
}

std::shared_ptr<const AnimationClip> AnimationLibrary::Clip(std::string_view resourcePath) {
    std::string key(resourcePath);
    if (auto it = m_clips.find(key); it != m_clips.end()) return it->second;
    std::shared_ptr<const AnimationClip> clip;
    if (const json* j = m_content.LoadData(resourcePath)) {
        Reader reader(*this, key + ".json");
        if (reader.CheckKind(*j, "AnimationClip")) clip = reader.ReadClip(*j, "", true);
        if (!reader.Ok()) clip.reset();
    }
    // A failure is remembered too: every animator naming a broken asset would report it again.
    m_clips.emplace(std::move(key), clip);
    return clip;
}

std::shared_ptr<const AnimatorController> AnimationLibrary::Controller(std::string_view resourcePath) {
    std::string key(resourcePath);
    if (auto it = m_controllers.find(key); it != m_controllers.end()) return it->second;
    std::shared_ptr<const AnimatorController> controller;
    if (const json* j = m_content.LoadData(resourcePath)) {
        Reader reader(*this, key + ".json");
        controller = reader.ReadController(*j);
        if (!reader.Ok()) controller.reset();
    }
    // The map holds its own shared pointer, so a loaded controller lives at least as long as the
    // library, even when no animator uses it.
    m_controllers.emplace(std::move(key), controller);
    return controller;
}

}  // namespace engine
