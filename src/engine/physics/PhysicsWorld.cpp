// Contents: collision groups · the Bullet side of one object (Entry) · building and moving entries ·
// the step · overlap queries and trigger-entered delivery · ray casts.
//
// Two Bullet worlds. Solid colliders and bodies live in a dynamics world that Bullet steps. Trigger
// volumes live in a collision world that is never stepped and keeps no pair cache: the few bodies ask it
// which triggers they overlap or swept through.
//
// What rests costs nothing. Transforms tell the world when they move (TransformWatcher), so a step
// looks only at what moved. Only movers ask for overlaps: dynamic bodies, bodies and colliders that moved
// since the last step, and objects built since then; a pair of two objects that both rest keeps the
// state it had. A kinematic body without solid colliders (a rope carrying only its trigger) is kept out
// of the stepped world while it rests, and goes in while it moves so that Bullet gives it its velocity.
// Objects are built at the next step (or ray cast), all together: each body and collider is added
// once, and trigger volumes go into their tree in a shuffled order that keeps it balanced.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/CurrentWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TransformWatcher.h"
#include "engine/physics/Body.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"

namespace engine {

using bullet::ToBt;
using bullet::ToGlm;

namespace {

// --- collision groups ------------------------------------------------------------------------------
// Bullet's defaults put static and kinematic objects in one group that never pairs with itself, which
// would hide a kinematic runner from a static trigger. Ours name each kind and which kinds meet.
constexpr int kStaticSolid = 1 << 0;
constexpr int kKinematicSolid = 1 << 1;
constexpr int kDynamicSolid = 1 << 2;
constexpr int kStaticTrigger = 1 << 3;
constexpr int kBodyTrigger = 1 << 4;
constexpr int kBodySolid = kKinematicSolid | kDynamicSolid;
constexpr int kAnySolid = kStaticSolid | kBodySolid;
constexpr int kAnyTrigger = kStaticTrigger | kBodyTrigger;

// Static and kinematic solids meet dynamic bodies (which they push) and the triggers of bodies (which
// report them); a contact between two of them would change nothing. Triggers never meet triggers, and a
// static trigger meets only bodies.
constexpr int MaskOf(int group) {
    switch (group) {
        case kStaticSolid:
        case kKinematicSolid:
            return kDynamicSolid | kBodyTrigger;
        case kDynamicSolid:
            return kAnySolid | kBodyTrigger;
        case kStaticTrigger:
            return kBodySolid;
        case kBodyTrigger:
            return kAnySolid;
        default:
            return 0;
    }
}

// A body that moves farther than this in one step was put somewhere, not moved there: its path is not
// swept, so putting the runner back at the start does not pass every trigger in between. At 60 frames a
// second this allows 600 units a second, far above the game's speeds.
constexpr float kLongestSweep = 10.0f;
// Dynamic bodies below a gram would make Bullet's solver unstable.
constexpr float kLightestMass = 1e-3f;
// Fewer triggers added than this never make it worth rebuilding their tree.
constexpr int kTreeSlack = 64;
// A rebuilt trigger tree is split from the top down until groups are this small, then each group is
// joined from the bottom up, which costs the cube of its size: with Bullet's default of 128 that was
// most of the build of a level of a hundred thousand ropes.
constexpr int kBottomUpLeaves = 8;
// Entries of each per-step list made up front: more than a step of play holds.
constexpr std::size_t kScratchRoom = 256;
// Contact manifolds and pair algorithms Bullet keeps in pools made up front; Bullet's default of 4096
// of each is some megabytes written through when a world is made, while play holds a handful (a pool
// that runs out takes more from the heap, so this is room, not a limit).
constexpr int kPoolRoom = 256;

btDefaultCollisionConstructionInfo PoolRoom() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = kPoolRoom;
    info.m_defaultMaxCollisionAlgorithmPoolSize = kPoolRoom;
    return info;
}

btTransform PoseOf(const Transform& t) {
    return btTransform(ToBt(t.Rotation()), ToBt(t.Position()));
}

// --- the Bullet side of one object -----------------------------------------------------------------

// One collider as Bullet has it. Triggers and static solids are Bullet objects of their own; a body's
// solid colliders are children of the body's compound shape and have none.
struct Part {
    Collider* collider = nullptr;
    std::unique_ptr<btConvexShape> shape;
    btTransform local;  // the collider's centre in the object's frame, at the object's scale
    std::unique_ptr<btCollisionObject> object;
    btCollisionWorld* world = nullptr;  // the one object is in
};

// Everything of one GameObject that is in physics. Ids are never reused, so a pair remembered from the
// previous step cannot be mistaken for a pair of an object that took another's place.
struct Entry {
    std::uint64_t id = 0;
    GameObject* object = nullptr;
    Body* body = nullptr;
    std::vector<Collider*> colliders;  // enabled ones, in the order they were enabled
    std::vector<Part> parts;
    std::unique_ptr<btCompoundShape> compound;  // a body's solid shape (maybe empty)
    std::unique_ptr<btRigidBody> rigid;
    glm::vec3 scale{1.0f};  // the world scale the shapes were made at
    btTransform pose = btTransform::getIdentity();
    btTransform lastPose = btTransform::getIdentity();  // at the end of the previous step; sweeps start here
    std::size_t index = 0;                              // of its slot in Impl::entries
    bool inWorld = false;                               // the rigid body is in the stepped world
    bool queuedMove = false;                            // in Impl::moved
    bool queuedBuild = false;                           // in Impl::pendingBuilds
    bool mover = false;  // in Impl::movers: asks for its overlaps at the next step
    int stillSteps = 0;  // steps a kinematic body in the world has not moved

    bool Dynamic() const { return body && !body->IsKinematic(); }
    /// A kinematic body with nothing solid: it needs the stepped world only for its velocity.
    bool Hollow() const {
        return body && body->IsKinematic() && compound && compound->getNumChildShapes() == 0;
    }
};

Entry& EntryOf(const btCollisionObject* object) {
    return *static_cast<Entry*>(object->getUserPointer());
}

// A pair of objects where the first has a trigger overlapping a collider of the second.
struct Pair {
    std::uint64_t trigger;
    std::uint64_t other;
    auto operator<=>(const Pair&) const = default;
};

struct Found {
    Pair key;
    Entry* trigger;
    Entry* other;
};

// Collects the objects a shape overlaps (touching counts).
struct OverlapQuery final : btCollisionWorld::ContactResultCallback {
    OverlapQuery(const btCollisionObject* self, int group, int mask,
                 std::vector<const btCollisionObject*>& hits)
        : m_self(self), m_hits(hits) {
        m_collisionFilterGroup = group;
        m_collisionFilterMask = mask;
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        if (point.getDistance() > 0) return 0;
        const btCollisionObject* hit = a->getCollisionObject();
        if (hit == m_self) hit = b->getCollisionObject();
        m_hits.push_back(hit);
        return 0;
    }
    const btCollisionObject* m_self;
    std::vector<const btCollisionObject*>& m_hits;
};

// Collects every object a shape meets on its way (not only the first: the hit fraction stays at 1).
struct SweepQuery final : btCollisionWorld::ConvexResultCallback {
    SweepQuery(int group, int mask, std::vector<const btCollisionObject*>& hits) : m_hits(hits) {
        m_collisionFilterGroup = group;
        m_collisionFilterMask = mask;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool) override {
        m_hits.push_back(result.m_hitCollisionObject);
        return m_closestHitFraction;
    }
    std::vector<const btCollisionObject*>& m_hits;
};

// The nearest hit on the given layers; groups do not apply to rays.
struct LayerRay final : btCollisionWorld::ClosestRayResultCallback {
    LayerRay(const btVector3& from, const btVector3& to, std::uint32_t layers)
        : ClosestRayResultCallback(from, to), m_layers(layers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Entry& e = EntryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (e.object->IsDestroying()) return false;  // gone at the end of the frame
        int layer = e.object->Layer();
        return layer >= 0 && layer < 32 && ((m_layers >> layer) & 1u) != 0;
    }
    std::uint32_t m_layers;
};

// Where an entry is kept. The transform and the matrix it had when Bullet last took or gave the pose sit
// side by side, in one array: each step looks at every one of them (ten thousand ropes, say), and most
// have not moved.
struct Slot {
    const Transform* transform;
    glm::mat4 synced;
    std::unique_ptr<Entry> entry;
};

// Bit for bit: a transform nobody touched keeps its matrix exactly.
bool Same(const glm::mat4& a, const glm::mat4& b) {
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): the bits are compared, not the values
    return std::memcmp(&a, &b, sizeof(glm::mat4)) == 0;
}

}  // namespace

struct PhysicsWorld::Impl final : TransformWatcher {
    btDefaultCollisionConfiguration config{PoolRoom()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
    btNullPairCache noPairs;
    btDbvtBroadphase triggerBroadphase{&noPairs};
    btCollisionDispatcher triggerDispatcher{&config};
    btCollisionWorld triggers{&triggerDispatcher, &triggerBroadphase, &config};

    std::vector<Slot> entries;
    std::unordered_map<const GameObject*, Entry*> byObject;
    std::unordered_map<std::uint64_t, Entry*> byId;
    std::vector<Entry*> dynamic;        // entries with a dynamic body
    std::vector<Entry*> hollowInWorld;  // hollow kinematic bodies in the stepped world (they moved)
    std::vector<Entry*> moved;          // told by their transforms since the last sync
    std::vector<Entry*> pendingBuilds;  // to be built before physics is next used
    std::vector<Entry*> movers;         // ask for their overlaps at the next step
    std::vector<Pair> overlaps;         // sorted; the pairs overlapping at the end of the previous step
    std::uint64_t nextId = 1;
    int triggerTreeAdds = 0;  // trigger objects added since the tree was last rebuilt

    // Scratch kept between steps, so a step allocates nothing once they have grown.
    struct TriggerAdd {
        Part* part;
        int group;
    };
    std::vector<TriggerAdd> triggerAdds;
    std::vector<Found> found;
    std::vector<const btCollisionObject*> hits;
    std::vector<Pair> keys;
    struct Delivery {
        Ref<GameObject> trigger;
        Ref<GameObject> other;
        std::uint64_t triggerId;
        std::uint64_t otherId;
    };
    std::vector<Delivery> fresh;

    Impl() {
        dynamics.setGravity(btVector3(0, -kGravity, 0));
        // Static solids sleep and are refreshed by Move when they move; Bullet need not look at them.
        dynamics.setForceUpdateAllAabbs(false);
        triggers.setForceUpdateAllAabbs(false);
        // The trigger world keeps no pairs: finding them on every insert or move would be wasted.
        triggerBroadphase.m_deferedcollide = true;
        // Steps in play allocate nothing: the lists have room for more than a step holds.
        for (auto* list : {&dynamic, &hollowInWorld, &moved, &pendingBuilds, &movers})
            list->reserve(kScratchRoom);
        for (auto* list : {&overlaps, &keys})
            list->reserve(kScratchRoom);
        triggerAdds.reserve(kScratchRoom);
        found.reserve(kScratchRoom);
        hits.reserve(kScratchRoom);
        fresh.reserve(kScratchRoom);
    }
    ~Impl() {
        for (Slot& slot : entries) {
            slot.transform->Unwatch(*this);
            Tear(*slot.entry);
        }
    }

    void TransformMoved(const Transform& transform, std::uint32_t) override {
        Entry* e = Find(transform.Owner());
        if (!e || e->queuedMove) return;
        e->queuedMove = true;
        moved.push_back(e);
    }

    Entry* Find(const GameObject& object) {
        auto it = byObject.find(&object);
        return it == byObject.end() ? nullptr : it->second;
    }
    Entry& Obtain(GameObject& object);
    void Drop(Entry& e);
    void RequestBuild(Entry& e);
    void BuildPending();
    void Build(Entry& e, std::vector<TriggerAdd>* batch);
    void AddTriggers(std::span<TriggerAdd> adds);
    void Tear(Entry& e);
    void EnterWorld(Entry& e);
    void LeaveWorld(Entry& e);
    void MarkMover(Entry& e);
    void Move(Entry& e, const btTransform& pose);
    void PlaceParts(Entry& e);
    void SyncFromTransforms();
    void TidyTriggerTree();
    void WriteBackDynamic();
    void RestStillBodies();
    void FindOverlaps();
    void QueryBody(Entry& e);
    void QueryStatic(Entry& e);
    void Record(Entry& e, bool ours);
    void KeepRestingPairs();
    void Query(const btCollisionWorld& world, btCollisionObject& object, int group, int mask);
};

// --- building and moving entries -------------------------------------------------------------------

Entry& PhysicsWorld::Impl::Obtain(GameObject& object) {
    if (Entry* known = Find(object)) return *known;
    auto made = std::make_unique<Entry>();
    Entry& e = *made;
    e.id = nextId++;
    e.object = &object;
    e.index = entries.size();
    entries.push_back({&object.GetTransform(), glm::mat4(0.0f), std::move(made)});
    byObject.emplace(&object, &e);
    byId.emplace(e.id, &e);
    object.GetTransform().Watch(*this, 0);
    return e;
}

void PhysicsWorld::Impl::Drop(Entry& e) {
    Tear(e);
    e.object->GetTransform().Unwatch(*this);
    if (e.queuedMove) std::erase(moved, &e);
    if (e.queuedBuild) std::erase(pendingBuilds, &e);
    if (e.mover) std::erase(movers, &e);
    byObject.erase(e.object);
    byId.erase(e.id);
    std::size_t at = e.index;
    if (at + 1 != entries.size()) {
        entries[at] = std::move(entries.back());
        entries[at].entry->index = at;
    }
    entries.pop_back();
}

void PhysicsWorld::Impl::Tear(Entry& e) {
    if (e.rigid) {
        if (e.body) {
            if (e.Dynamic()) {
                e.body->m_linearVelocity = ToGlm(e.rigid->getLinearVelocity());
                e.body->m_angularVelocity = ToGlm(e.rigid->getAngularVelocity());
            }
            e.body->m_rigid = nullptr;
        }
        LeaveWorld(e);
        std::erase(dynamic, &e);
        e.rigid.reset();
    }
    for (Part& p : e.parts) {
        if (p.object && p.world) p.world->removeCollisionObject(p.object.get());
    }
    e.parts.clear();
    e.compound.reset();
}

void PhysicsWorld::Impl::RequestBuild(Entry& e) {
    if (e.queuedBuild) return;
    e.queuedBuild = true;
    pendingBuilds.push_back(&e);
}

void PhysicsWorld::Impl::BuildPending() {
    if (pendingBuilds.empty()) return;
    triggerAdds.clear();
    for (Entry* e : pendingBuilds) {
        e->queuedBuild = false;
        Build(*e, &triggerAdds);
    }
    pendingBuilds.clear();
    AddTriggers(triggerAdds);
    triggerAdds.clear();
}

void PhysicsWorld::Impl::AddTriggers(std::span<TriggerAdd> adds) {
    // Bullet grows its tree a leaf at a time; volumes laid along the track in order would grow it into
    // a chain that every insert walks. In a shuffled order (the same every run) it stays balanced.
    std::uint32_t state = 0x9e3779b9u;
    for (std::size_t i = adds.size(); i > 1; --i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        std::swap(adds[i - 1], adds[state % i]);
    }
    for (const TriggerAdd& add : adds) {
        add.part->world = &triggers;
        triggers.addCollisionObject(add.part->object.get(), add.group, MaskOf(add.group));
        ++triggerTreeAdds;
    }
}

void PhysicsWorld::Impl::EnterWorld(Entry& e) {
    if (e.inWorld) return;
    const int group = e.Dynamic() ? kDynamicSolid : kKinematicSolid;
    dynamics.addRigidBody(e.rigid.get(), group, MaskOf(group));
    e.inWorld = true;
    e.stillSteps = 0;
    if (e.Hollow()) hollowInWorld.push_back(&e);
}

void PhysicsWorld::Impl::LeaveWorld(Entry& e) {
    if (!e.inWorld) return;
    dynamics.removeRigidBody(e.rigid.get());
    e.inWorld = false;
    std::erase(hollowInWorld, &e);
}

void PhysicsWorld::Impl::MarkMover(Entry& e) {
    if (e.mover) return;
    e.mover = true;
    movers.push_back(&e);
}

void PhysicsWorld::Impl::Build(Entry& e, std::vector<TriggerAdd>* batch) {
    const bool wasBody = e.rigid != nullptr;
    Tear(e);
    MarkMover(e);
    const Transform& t = e.object->GetTransform();
    entries[e.index].synced = t.LocalToWorld();
    e.scale = t.LossyScale();
    e.pose = PoseOf(t);
    // A body's path starts where it became one; a body rebuilt keeps its path of this step.
    if (e.body && !wasBody) e.lastPose = e.pose;
    if (e.body) e.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(e.colliders.size()));

    e.parts.reserve(e.colliders.size());
    for (Collider* c : e.colliders) {
        Part p;
        p.collider = c;
        p.shape = c->MakeShape(e.scale);
        p.local.setIdentity();
        p.local.setOrigin(ToBt(c->Center() * e.scale));
        if (!c->IsTrigger() && e.body) {
            e.compound->addChildShape(p.local, p.shape.get());
        } else {
            const bool trigger = c->IsTrigger();
            const int group = trigger ? (e.body ? kBodyTrigger : kStaticTrigger) : kStaticSolid;
            p.object = std::make_unique<btCollisionObject>();
            p.object->setCollisionShape(p.shape.get());
            p.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                        (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
            p.object->setWorldTransform(e.pose * p.local);
            p.object->setUserPointer(&e);
            // Bullet refreshes the bounds of awake objects every step; ours move only through Move.
            p.object->setActivationState(ISLAND_SLEEPING);
            if (!trigger) {
                p.world = &dynamics;
                dynamics.addCollisionObject(p.object.get(), group, MaskOf(group));
            }
        }
        e.parts.push_back(std::move(p));
        Part& kept = e.parts.back();
        if (kept.object && !kept.world) {
            if (batch) {
                batch->push_back({&kept, e.body ? kBodyTrigger : kStaticTrigger});
            } else {
                TriggerAdd one[] = {{&kept, e.body ? kBodyTrigger : kStaticTrigger}};
                AddTriggers(one);
            }
        }
    }

    if (!e.body) return;
    Body& b = *e.body;
    const bool kinematic = b.IsKinematic();
    const btScalar mass = kinematic ? 0.0f : std::max(b.Mass(), kLightestMass);
    btVector3 inertia(0, 0, 0);
    if (!kinematic) {
        if (e.compound->getNumChildShapes() > 0) {
            e.compound->calculateLocalInertia(mass, inertia);
        } else {
            inertia.setValue(mass, mass, mass);  // a bare body still turns when told to
        }
    }
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, e.compound.get(), inertia);
    info.m_startWorldTransform = e.pose;
    e.rigid = std::make_unique<btRigidBody>(info);
    e.rigid->setUserPointer(&e);
    // Bodies never sleep. They are few, a kinematic one gets its velocity only while awake, and a resting
    // one would not notice a static collider under it moving away (statics move without waking anything).
    e.rigid->setActivationState(DISABLE_DEACTIVATION);
    if (kinematic) {
        e.rigid->setCollisionFlags(e.rigid->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        if (!b.GravityEnabled()) e.rigid->setFlags(e.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        e.rigid->setLinearVelocity(ToBt(b.m_linearVelocity));
        e.rigid->setAngularVelocity(ToBt(b.m_angularVelocity));
        dynamic.push_back(&e);
    }
    // A new kinematic body has not moved: a hollow one waits outside the stepped world until it does.
    if (!e.Hollow()) EnterWorld(e);
    b.m_rigid = e.rigid.get();
}

void PhysicsWorld::Impl::PlaceParts(Entry& e) {
    for (Part& p : e.parts) {
        if (!p.object) continue;
        p.object->setWorldTransform(e.pose * p.local);
        p.world->updateSingleAabb(p.object.get());
    }
}

void PhysicsWorld::Impl::TidyTriggerTree() {
    // Bullet grows its bounding-volume tree a leaf at a time, and ropes laid along the track in order
    // grow it into a long chain that every query walks. The dynamics world tidies its own tree as it
    // steps; the trigger world never steps, so it is rebuilt whole once enough was added. (A moved leaf
    // is put back near where it was, which keeps the tree as good as it was.)
    const int leaves = triggerBroadphase.m_sets[0].m_leaves + triggerBroadphase.m_sets[1].m_leaves;
    if (triggerTreeAdds <= std::max(kTreeSlack, leaves / 4)) return;
    for (btDbvt& set : triggerBroadphase.m_sets)
        set.optimizeTopDown(kBottomUpLeaves);
    triggerTreeAdds = 0;
}

void PhysicsWorld::Impl::Move(Entry& e, const btTransform& pose) {
    e.pose = pose;
    MarkMover(e);
    if (e.rigid) {
        if (e.Hollow()) {
            EnterWorld(e);
            e.stillSteps = 0;
        }
        e.rigid->setWorldTransform(pose);
        if (e.Dynamic()) {
            // Code put a dynamic body somewhere: a jump, with nothing crossed on the way.
            e.rigid->setInterpolationWorldTransform(pose);
            e.lastPose = pose;
        }
        dynamics.updateSingleAabb(e.rigid.get());
    }
    PlaceParts(e);
}

void PhysicsWorld::Impl::SyncFromTransforms() {
    BuildPending();
    // Moving one entry never moves another's transform, so the list does not change under the walk.
    for (Entry* e : moved) {
        e->queuedMove = false;
        Slot& slot = entries[e->index];
        const glm::mat4& m = slot.transform->LocalToWorld();
        if (Same(m, slot.synced)) continue;
        const Transform& t = *slot.transform;
        if (t.LossyScale() != e->scale) {
            Build(*e, nullptr);  // shapes are made at a scale; rare enough to remake them
            if (e->rigid && e->Dynamic()) e->lastPose = e->pose;
            continue;
        }
        slot.synced = m;
        Move(*e, PoseOf(t));
    }
    moved.clear();
}

void PhysicsWorld::Impl::RestStillBodies() {
    // A hollow kinematic body that stood still for a whole step has its velocity of zero from Bullet:
    // it leaves the stepped world until it moves again.
    for (std::size_t i = hollowInWorld.size(); i-- > 0;) {
        Entry* e = hollowInWorld[i];
        if (e->mover) {
            e->stillSteps = 0;
        } else if (++e->stillSteps > 1) {
            LeaveWorld(*e);
        }
    }
}

void PhysicsWorld::Impl::WriteBackDynamic() {
    for (Entry* e : dynamic) {
        e->pose = e->rigid->getWorldTransform();
        Transform& t = e->object->GetTransform();
        t.SetPositionAndRotation(ToGlm(e->pose.getOrigin()), ToGlm(e->pose.getRotation()));
        entries[e->index].synced = t.LocalToWorld();
        PlaceParts(*e);
    }
}

// --- overlap queries -------------------------------------------------------------------------------

void PhysicsWorld::Impl::Query(const btCollisionWorld& world, btCollisionObject& object, int group,
                               int mask) {
    OverlapQuery query(&object, group, mask, hits);
    // contactTest is not const in Bullet though it changes nothing.
    const_cast<btCollisionWorld&>(world).contactTest(&object, query);
}

void PhysicsWorld::Impl::Record(Entry& e, bool ours) {
    // hits holds what the last query met; `ours` tells whether e's trigger met a solid or e's solid met
    // a trigger.
    for (const btCollisionObject* hit : hits) {
        Entry& h = EntryOf(hit);
        if (&h == &e) continue;
        found.push_back(ours ? Found{{e.id, h.id}, &e, &h} : Found{{h.id, e.id}, &h, &e});
    }
    hits.clear();
}

void PhysicsWorld::Impl::QueryBody(Entry& e) {
    const int solidGroup = e.Dynamic() ? kDynamicSolid : kKinematicSolid;
    const btVector3 travel = e.pose.getOrigin() - e.lastPose.getOrigin();
    const bool sweep = !(e.pose == e.lastPose) && travel.length2() <= kLongestSweep * kLongestSweep;
    // At the new pose: the body's solid shape against triggers, its triggers against solids.
    if (e.compound->getNumChildShapes() > 0) {
        Query(triggers, *e.rigid, solidGroup, kAnyTrigger);
        Record(e, false);
    }
    for (Part& p : e.parts) {
        if (!p.collider->IsTrigger()) continue;
        Query(dynamics, *p.object, kBodyTrigger, kAnySolid);
        Record(e, true);
    }
    // Along the way from the previous step's pose, each collider on its own (Bullet sweeps convex
    // shapes only).
    if (sweep) {
        for (Part& p : e.parts) {
            const bool trigger = p.collider->IsTrigger();
            SweepQuery query(trigger ? kBodyTrigger : solidGroup, trigger ? kAnySolid : kAnyTrigger, hits);
            const btCollisionWorld& world =
                trigger ? static_cast<const btCollisionWorld&>(dynamics) : triggers;
            world.convexSweepTest(p.shape.get(), e.lastPose * p.local, e.pose * p.local, query);
            Record(e, trigger);
        }
    }
    e.lastPose = e.pose;
}

void PhysicsWorld::Impl::QueryStatic(Entry& e) {
    // A static collider that moved asks for the bodies it meets, so those may rest: a static trigger
    // meets bodies' solids, a static solid bodies' triggers.
    for (Part& p : e.parts) {
        if (p.collider->IsTrigger()) {
            Query(dynamics, *p.object, kBodyTrigger, kBodySolid);
            Record(e, true);
        } else {
            Query(triggers, *p.object, kStaticSolid, kBodyTrigger);
            Record(e, false);
        }
    }
}

void PhysicsWorld::Impl::KeepRestingPairs() {
    // A pair of two objects that both rest overlaps as it did: nothing of either moved or was rebuilt.
    for (const Pair& pair : overlaps) {
        auto t = byId.find(pair.trigger);
        auto o = byId.find(pair.other);
        if (t == byId.end() || o == byId.end() || t->second->mover || o->second->mover) continue;
        found.push_back({pair, t->second, o->second});
    }
}

void PhysicsWorld::Impl::FindOverlaps() {
    TidyTriggerTree();
    found.clear();
    for (Entry* e : dynamic)
        MarkMover(*e);
    for (Entry* e : movers) {
        if (e->body) {
            QueryBody(*e);
        } else {
            QueryStatic(*e);
        }
    }
    KeepRestingPairs();
    for (Entry* e : movers)
        e->mover = false;
    movers.clear();
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.key < b.key; });
    found.erase(std::unique(found.begin(), found.end(),
                            [](const Found& a, const Found& b) { return a.key == b.key; }),
                found.end());
}

// --- the step --------------------------------------------------------------------------------------

void PhysicsWorld::Step(float dt) {
    if (!(dt > 0.0f)) return;
    Impl& im = *m_impl;
    im.SyncFromTransforms();
    // No sub-steps: one step of exactly dt, so poses are this frame's and never interpolated.
    im.dynamics.stepSimulation(dt, 0);
    im.WriteBackDynamic();
    im.RestStillBodies();
    im.FindOverlaps();

    // Take everything needed for delivery now: the hooks below may add, remove or destroy anything.
    std::vector<Impl::Delivery>& fresh = im.fresh;
    fresh.clear();
    im.keys.clear();
    for (const Found& f : im.found) {
        im.keys.push_back(f.key);
        if (!std::binary_search(im.overlaps.begin(), im.overlaps.end(), f.key)) {
            fresh.push_back({Ref<GameObject>(f.trigger->object), Ref<GameObject>(f.other->object),
                             f.key.trigger, f.key.other});
        }
    }
    im.overlaps.swap(im.keys);

    // An object that an earlier hook took out of physics takes no part in the pairs after it. The two
    // calls of one pair are one event: once the first has run, the second goes to its receiver if that
    // is still in physics, even if the first destroyed the object it is told about.
    auto inPhysics = [&im](GameObject* o, std::uint64_t id) {
        if (!o || o->IsDestroying() || !o->ActiveInHierarchy()) return false;
        const Entry* e = im.Find(*o);
        return e && e->id == id;
    };
    // Hooks may step nothing but may add objects (the list is not touched then) or remove them.
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        const Impl::Delivery& d = fresh[i];
        GameObject* trigger = d.trigger.Get();
        GameObject* other = d.other.Get();
        if (!inPhysics(trigger, d.triggerId) || !inPhysics(other, d.otherId)) continue;
        World::SendTriggerEntered(*trigger, *other);
        if (inPhysics(other, d.otherId)) World::SendTriggerEntered(*other, *trigger);
    }
}

void PhysicsWorld::RunPhase(Phase phase) {
    if (phase == Phase::Physics) Step(m_world.GetTime().deltaTime);
}

// --- ray casts -------------------------------------------------------------------------------------

std::optional<RayHit> PhysicsWorld::RayCast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                            std::uint32_t layerMask, TriggerHits triggerHits) {
    const float length = glm::length(direction);
    if (!(length > 0.0f) || !(maxDistance > 0.0f) || !std::isfinite(length)) return std::nullopt;
    const glm::vec3 dir = direction / length;
    Impl& im = *m_impl;
    im.SyncFromTransforms();
    im.TidyTriggerTree();
    im.dynamics.updateAabbs();  // dynamic bodies' bounds are those of before the last step until the next

    // An endless ray ends just past everything there is, which keeps Bullet's arithmetic near the scene.
    float reach = maxDistance;
    if (!std::isfinite(reach)) {
        btVector3 lo, hi, triggerLo, triggerHi;
        im.broadphase.getBroadphaseAabb(lo, hi);
        im.triggerBroadphase.getBroadphaseAabb(triggerLo, triggerHi);
        lo.setMin(triggerLo);
        hi.setMax(triggerHi);
        const btVector3 from = ToBt(origin);
        btVector3 far((std::abs(lo.x() - from.x()) > std::abs(hi.x() - from.x())) ? lo.x() : hi.x(),
                      (std::abs(lo.y() - from.y()) > std::abs(hi.y() - from.y())) ? lo.y() : hi.y(),
                      (std::abs(lo.z() - from.z()) > std::abs(hi.z() - from.z())) ? lo.z() : hi.z());
        reach = (far - from).length() + 1.0f;
    }
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * reach);

    LayerRay solid(from, to, layerMask);
    im.dynamics.rayTest(from, to, solid);
    LayerRay trigger(from, to, layerMask);
    if (triggerHits == TriggerHits::Include) im.triggers.rayTest(from, to, trigger);
    const LayerRay* best = nullptr;
    if (solid.hasHit()) best = &solid;
    if (trigger.hasHit() && (!best || trigger.m_closestHitFraction < best->m_closestHitFraction))
        best = &trigger;
    if (!best) return std::nullopt;

    RayHit hit;
    hit.distance = best->m_closestHitFraction * reach;
    hit.point = origin + dir * hit.distance;
    hit.normal = glm::normalize(ToGlm(best->m_hitNormalWorld));
    hit.object = EntryOf(best->m_collisionObject).object;
    return hit;
}

// --- components coming and going -------------------------------------------------------------------

void PhysicsWorld::Add(Body& body) {
    Entry& e = m_impl->Obtain(body.Owner());
    if (e.body && e.body != &body) {
        Log::Warning("object '" + body.Owner().Name() + "' has a second Body; only the first moves it");
        return;
    }
    e.body = &body;
    m_impl->RequestBuild(e);
}

void PhysicsWorld::Remove(Body& body) {
    Entry* e = m_impl->Find(body.Owner());
    if (!e || e->body != &body) return;
    m_impl->Tear(*e);  // keeps the velocity in the Body
    e->body = nullptr;
    if (e->colliders.empty()) {
        m_impl->Drop(*e);
    } else {
        m_impl->RequestBuild(*e);
    }
}

void PhysicsWorld::Add(Collider& collider) {
    Entry& e = m_impl->Obtain(collider.Owner());
    if (std::find(e.colliders.begin(), e.colliders.end(), &collider) == e.colliders.end()) {
        e.colliders.push_back(&collider);
    }
    m_impl->RequestBuild(e);
}

void PhysicsWorld::Remove(Collider& collider) {
    Entry* e = m_impl->Find(collider.Owner());
    if (!e) return;
    std::erase(e->colliders, &collider);
    if (!e->body && e->colliders.empty()) {
        m_impl->Drop(*e);
    } else {
        m_impl->RequestBuild(*e);
    }
}

void PhysicsWorld::Rebuild(GameObject& object) {
    if (Entry* e = m_impl->Find(object)) m_impl->RequestBuild(*e);
}

// --- the service -----------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : m_world(world), m_impl(std::make_unique<Impl>()) {
    m_world.AddSystem(Phase::Physics, *this);
}

PhysicsWorld::~PhysicsWorld() {
    m_world.RemoveSystem(*this);
}

PhysicsWorld& PhysicsWorld::Current() {
    return CurrentWorld().Service<PhysicsWorld>();
}

std::size_t PhysicsWorld::ObjectCount() const {
    return m_impl->entries.size();
}

}  // namespace engine
