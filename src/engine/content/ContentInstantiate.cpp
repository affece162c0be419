// Copies of templates, scenes and live objects: objects and components built from parsed nodes, then
// every reference field bound to its target once the whole copy stands.
#include <functional>

#include "engine/content/Content.h"
#include "engine/content/Fields.h"
#include "engine/content/JsonFields.h"
#include "engine/content/Template.h"
#include "engine/core/Assert.h"
#include "engine/core/Transform.h"

namespace engine {

using nlohmann::json;

namespace {

// Building happens in three steps that must keep their order: Build creates the objects and
// collects their reference fields in a ResolveScope, ResolveRefs binds those fields, and Awaken
// runs last. A reference may point to an object created later, so nothing is bound before the tree
// it belongs to is complete. Templates, scenes and clones share these steps; a clone is first
// described as a TemplateNode. Problems are reported as they are met and clear an ok flag, and the
// caller decides what becomes of the objects.
GameObject* FollowIndexPath(GameObject* root, std::string_view path) {
    GameObject* at = root;
    while (at && !path.empty()) {
        std::size_t slash = path.find('/');
        std::string part(path.substr(0, slash));
        int index = std::atoi(part.c_str());
        // An index out of range gives null, which ends the loop and is returned. With "2/0" the
        // walk goes to child 2 and then to its child 0; an empty path is the root itself.
        at = index >= 0 && index < at->ChildCount() ? at->Child(index) : nullptr;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return at;
}

}  // namespace

// The references gathered during one build and what their paths start from. Set root for a
// template or a clone; when it is null, ResolveRefs looks names up in sceneRoots.
struct Content::ResolveScope {
    GameObject* root = nullptr;           // a template copy's root
    std::vector<GameObject*> sceneRoots;  // or a scene's top-level objects
    std::vector<GameObject*> externals;   // targets outside a cloned subtree
    std::vector<PendingRef> refs;
    std::vector<std::string>* errors = nullptr;
};

// Builds the node and, depth first, its children, without awakening them. It returns an object
// even when fields fail; ok is only ever cleared, so one flag can serve a whole recursion.
GameObject* Content::Build(World& world, const TemplateNode& node, GameObject* parent, ResolveScope& outer,
                           bool& ok) {
    // An included template's paths start from its own root, wherever it was included: resolve them in
    // a scope of their own once its subtree is complete.
    ResolveScope own;
    ResolveScope& scope = node.included ? own : outer;
    GameObject& object = world.CreateObject(node.name, parent);
    object.SetLayer(node.layer);
    Transform& t = object.GetTransform();
    t.SetLocalPosition(node.position);
    t.SetLocalRotation(node.rotation);
    t.SetLocalScale(node.scale);
    for (const auto& def : node.components) {
        std::unique_ptr<Component> component = def.type->make();
        std::vector<std::string> errors;
        // The first build without errors reads the JSON and keeps a record of it; later builds of
        // the same node replay that record. Fields with errors leave no record, so each build
        // reads and reports them again.
        if (def.record) {
            FieldReplay replay(*def.record, def.fields, node.file, def.pointer, scope.refs, errors);
            component->VisitFields(replay);
        } else {
            auto record = std::make_shared<FieldRecord>();
            JsonFieldReader reader(def.fields, std::string(node.file).append(": ").append(def.pointer),
                                   scope.refs, errors, record.get());
            component->VisitFields(reader);
            if (errors.empty()) def.record = std::move(record);
        }
        for (const std::string& e : errors) {
            Report(e);
            ok = false;
        }
        // Fields are visited before the component has an object, so VisitFields can't count on
        // one. Moving the unique_ptr leaves the component at its address, so the references
        // gathered from it still hold.
        object.Attach(std::move(component), false);
    }
    for (const TemplateNode& child : node.children)
        Build(world, child, &object, scope, ok);
    if (node.included) {
        own.root = &object;
        // ResolveRefs stands first so that it runs even when ok is already false; swapped, an
        // earlier problem would leave these references unbound and unreported.
        ok = ResolveRefs(own) && ok;
    }
    // Set the flag last: building below an inactive node must not run hooks, and awakening comes after.
    if (!node.active) object.SetActive(false);
    return &object;
}

// Binds each reference by the form of its value: null clears the field, an "external" number or an
// "index" path comes from Clone, and a string is a path of names. A failure doesn't stop the loop,
// so all broken references are reported together.
bool Content::ResolveRefs(ResolveScope& scope) {
    bool ok = true;
    for (PendingRef& ref : scope.refs) {
        GameObject* target = nullptr;
        const json& v = ref.value;
        if (v.is_null()) {
            ref.binding.set(nullptr);
            continue;
        }
        if (v.is_object() && v.contains("external")) {
            std::size_t index = v["external"].get<std::size_t>();
            target = index < scope.externals.size() ? scope.externals[index] : nullptr;
        } else if (v.is_object() && v.contains("index")) {
            target = FollowIndexPath(scope.root, v["index"].get<std::string>());
        } else if (v.is_string()) {
            std::string path = v.get<std::string>();
            if (scope.root) {
                target = scope.root->FindPath(path);
            } else {
                // In a scene "Player/Body/Head" splits into the top-level name "Player" and the
                // rest "Body/Head"; plain "Player" leaves an empty rest. The first top-level
                // object with that name decides, even if the rest isn't found below it.
                std::string_view first = std::string_view(path).substr(0, path.find('/'));
                std::string_view rest = path.find('/') == std::string::npos
                                            ? std::string_view()
                                            : std::string_view(path).substr(path.find('/') + 1);
                for (GameObject* root : scope.sceneRoots) {
                    if (root->Name() == first) {
                        target = root->FindPath(rest);
                        break;
                    }
                }
            }
            if (!target) {
                Report(ref.where + ": expected a path to an object of this template, got " + Describe(v) +
                       " (no such object)");
                ok = false;
                continue;
            }
        }
        // The object exists, but set also refuses one that lacks the type the field asks for.
        if (!ref.binding.set(target)) {
            Report(ref.where + ": expected an object with a " + std::string(ref.binding.typeName) + ", got " +
                   Describe(v) + " (it has none of that type)");
            ok = false;
        }
    }
    return ok;
}

GameObject* Content::Instantiate(World& world, const Template& tmpl, const Placement& placement) {
    ResolveScope scope;
    bool ok = true;
    GameObject* parent = placement.kind == Placement::Kind::Own ? nullptr : placement.parent;
    GameObject* root = Build(world, tmpl.root, parent, scope, ok);
    if (placement.kind == Placement::Kind::AtPose) {
        // Replaces the position and rotation that Build took from the template's root node; the
        // scale stays the template's.
        root->GetTransform().SetPositionAndRotation(placement.position, placement.rotation);
    }
    scope.root = root;
    ok = ResolveRefs(scope) && ok;
    if (!ok) {
        // Awaken has not been reached, so a copy with a problem is dropped before it is awakened.
        world.Destroy(*root);
        return nullptr;
    }
    world.Awaken(*root);
    return root;
}

GameObject* Content::Instantiate(World& world, std::string_view resourcePath, const Placement& placement) {
    const Template* tmpl = LoadTemplate(resourcePath);
    return tmpl ? Instantiate(world, *tmpl, placement) : nullptr;
}

// Goes through the same Build and ResolveRefs as a template, from a temporary node tree that holds
// the current field values as JSON.
GameObject* Content::Clone(World& world, const GameObject& original, GameObject* parent) {
    ResolveScope scope;
    // Describe the live subtree as a template, then build that.
    std::function<TemplateNode(const GameObject&)> describe = [&](const GameObject& o) {
        TemplateNode node;
        node.name = o.Name();
        node.active = o.ActiveSelf();
        node.layer = o.Layer();
        node.position = o.GetTransform().LocalPosition();
        node.rotation = o.GetTransform().LocalRotation();
        node.scale = o.GetTransform().LocalScale();
        node.file = "copy of " + original.Name();
        for (const auto& c : o.Components()) {
            // Parts already being destroyed are left out of the copy, here and among the children
            // below.
            if (c->IsDestroying()) continue;
            const auto* entry = m_registry.Find(m_registry.NameOf(*c));
            PS_ASSERT(entry != nullptr, "copying a component whose type is not registered");
            TemplateNode::ComponentDef def;
            def.type = entry;
            def.fields = json::object();
            // The writer shares scope.externals with ResolveRefs, where {"external": 1} picks the
            // second entry of that list.
            JsonFieldWriter writer(def.fields, original, scope.externals);
            c->VisitFields(writer);
            node.components.push_back(std::move(def));
        }
        for (const auto& child : o.Children()) {
            if (!child->IsDestroying()) node.children.push_back(describe(*child));
        }
        return node;
    };
    TemplateNode node = describe(original);
    bool ok = true;
    GameObject* root = Build(world, node, parent, scope, ok);
    // The node holds local values, which would mean another place under another parent. An object
    // at local x 1 under a parent at x 10 stands at 11; below a parent at 5 the copy would stand
    // at 6, so the world pose is set again.
    root->GetTransform().SetPositionAndRotation(original.GetTransform().Position(),
                                                original.GetTransform().Rotation());
    scope.root = root;
    ok = ResolveRefs(scope) && ok;
    PS_ASSERT(ok, "a copy of a live object failed to resolve its references");
    world.Awaken(*root);
    return root;
}

// One scope serves all the top-level objects and is resolved after the last is built, so an object
// may refer to one further down the list.
std::vector<GameObject*> Content::BuildSceneObjects(World& world, const Scene& scene, bool& ok) {
    ResolveScope scope;
    for (const TemplateNode& node : scene.roots)
        scope.sceneRoots.push_back(Build(world, node, nullptr, scope, ok));
    ok = ResolveRefs(scope) && ok;
    return scope.sceneRoots;
}

bool Content::BuildScene(World& world, const Scene& scene) {
    bool ok = true;
    // Awaken even after a broken reference: the rest of the scene is still worth running, and every
    // problem has been reported.
    for (GameObject* root : BuildSceneObjects(world, scene, ok))
        world.Awaken(*root);
    return ok;
}

// The flag is dropped because CheckAll collects the problems through the sink. The objects are
// destroyed without having been awakened.
void Content::TryBuild(World& scratch, const Scene& scene) {
    bool ok = true;
    for (GameObject* root : BuildSceneObjects(scratch, scene, ok))
        scratch.Destroy(*root);
}

// Follows Instantiate up to the binding of references, then destroys the copy whatever the
// outcome.
void Content::TryBuild(World& scratch, const Template& tmpl) {
    ResolveScope scope;
    bool ok = true;
    GameObject* root = Build(scratch, tmpl.root, nullptr, scope, ok);
    scope.root = root;
    ResolveRefs(scope);
    scratch.Destroy(*root);
}

}  // namespace engine
