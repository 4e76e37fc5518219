/*
 * Keeps the object tree, its cached world transforms and the stamps that tell callers when either
 * has changed. Transform writes store local values and mark the subtree stale; getters later
 * recompute through the parents and clear their own bits. Marking stops at a fully stale object,
 * so no object may have all bits set while a descendant holds a fresh value. Changes to active
 * state, parent or components end with a call to the engine's Reconcile, made only if the root's
 * scene has an engine.
 */
#include "engine/core/object.h"

#include <algorithm>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace engine {

void detail::CastMemo::Add(const std::type_info* type, std::ptrdiff_t offset) {
    // Growing before the table passes half full guarantees an empty slot, which is what ends the
    // probe loops here and in Find. The first entry allocates 16 slots; the ninth (2 * 9 > 16)
    // doubles them to 32.
    if (2 * (_count + 1) > _slots.size()) {
        std::vector<Slot> old = std::move(_slots);
        _slots.assign(std::max<size_t>(16, 2 * old.size()), Slot{});
        // The recursive Add calls below count the old entries again; they cannot trigger another
        // growth, because they fill at most a quarter of a doubled table.
        _count = 0;
        for (const Slot& slot : old)
            if (slot.type) Add(slot.type, slot.offset);
    }
    size_t i = Hash(type) & (_slots.size() - 1);
    while (_slots[i].type) i = (i + 1) & (_slots.size() - 1);
    _slots[i] = {type, offset};
    ++_count;
}

namespace {
uint64_t gLastStamp = 0;
uint64_t gLastTransformStamp = 0;
}  // namespace

Object::Object(std::string name)
    : _name(std::move(name)), _structureStamp(++gLastStamp), _transformStamp(++gLastTransformStamp) {}

void Object::Restamp() { _structureStamp = ++gLastStamp; }

uint64_t Object::LastStamp() { return gLastStamp; }

// Fresh up the chain, so the next change here or above marks this object and stamps it again.
uint64_t Object::TransformStamp() const {
    // If a parent kept all its bits set, its next move would return early in MarkTransformChanged
    // and this object's stamp would wrongly stay equal.
    for (const Object* o = this; o && (o->_stale & kStaleStamp); o = o->_parent) o->_stale &= ~kStaleStamp;
    return _transformStamp;
}

Object::~Object() = default;

bool Object::ActiveInHierarchy() const {
    for (const Object* o = this; o; o = o->_parent)
        if (!o->ActiveBelowActiveParent()) return false;
    return true;
}

void Object::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    if (Engine* engine = GetEngine()) engine->Reconcile(*this);
}

Scene* Object::GetScene() const {
    const Object* root = this;
    while (root->_parent) root = root->_parent;
    // Only roots carry a scene pointer, so moving a subtree never has to update its descendants.
    return root->_scene;
}

Engine* Object::GetEngine() const {
    const Scene* scene = GetScene();
    return scene ? scene->GetEngine() : nullptr;
}

Object& Object::Root() {
    Object* root = this;
    while (root->_parent) root = root->_parent;
    return *root;
}

Object& Object::CreateChild(std::string name) {
    auto child = std::make_unique<Object>(std::move(name));
    Object& ref = *child;
    ref._parent = this;  // its cached values start stale
    _children.push_back(std::move(child));
    Restamp();
    return ref;  // no components yet, so nothing to set up
}

std::unique_ptr<Object> Object::DetachFromParent() {
    if (_parent) {
        auto& siblings = _parent->_children;
        auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == this; });
        // Ownership is taken out before the erase; erasing a slot that still owned this object
        // would destroy it in the middle of the call.
        std::unique_ptr<Object> self = std::move(*it);
        siblings.erase(it);
        _parent->Restamp();
        _parent = nullptr;
        MarkTransformChanged();
        return self;
    }
    return _scene ? _scene->ReleaseRoot(*this) : nullptr;
}

void Object::SetParent(Object* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    for (Object* p = parent; p; p = p->_parent)
        if (p == this) return;  // would make a cycle
    // World pose and scene are read before detaching, since both depend on the old parent chain.
    const Vec3 position = Position();
    const Quat rotation = Rotation();
    const Vec3 scale = LossyScale();
    Scene* scene = GetScene();
    std::unique_ptr<Object> self = DetachFromParent();
    // A root that no scene holds has no owner to hand over, so it stays where it is.
    if (!self) return;
    if (parent) {
        _parent = parent;
        _scene = nullptr;
        parent->_children.push_back(std::move(self));
        parent->Restamp();
    } else if (scene) {
        scene->AdoptRoot(std::move(self));
    }
    if (worldPositionStays) {
        SetPosition(position);
        SetRotation(rotation);
        const Vec3 parentScale = _parent ? _parent->LossyScale() : Vec3(1.0f);
        // The sign is split off so the divisor can be clamped away from zero: world scale 4 under
        // parent scale -2 gives 4 / 2 * -1 = -2. A zero parent axis yields local scale 0 rather
        // than infinity.
        _localScale = scale / glm::max(glm::abs(parentScale), Vec3(1e-6f)) * glm::sign(parentScale);
    }
    // Needed for the scale written directly above, and for the new parent when the local values
    // were kept.
    MarkTransformChanged();
    if (Engine* engine = GetEngine()) engine->Reconcile(*this);
}

void Object::MarkTransformChanged() {
    if (_stale == kStaleAll) return;
    _stale = kStaleAll;
    _transformStamp = ++gLastTransformStamp;
    for (const auto& child : _children) child->MarkTransformChanged();
}

const Mat4& Object::WorldMatrix() const {
    if (_stale & kStaleMatrix) {
        const Mat4 local = glm::translate(Mat4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                           glm::scale(Mat4(1.0f), _localScale);
        _worldMatrix = _parent ? _parent->WorldMatrix() * local : local;
        _stale &= ~kStaleMatrix;
    }
    return _worldMatrix;
}

const Mat4& Object::WorldInverse() const {
    if (_stale & kStaleInverse) {
        // WorldMatrix() also clears the matrix bits up the chain, so a parent's later move still
        // reaches this cache even if the parent's own inverse was never computed.
        _worldInverse = glm::inverse(WorldMatrix());
        _stale &= ~kStaleInverse;
    }
    return _worldInverse;
}

Mat4 Object::LocalToWorld() const { return WorldMatrix(); }

Vec3 Object::Position() const { return _parent ? _parent->TransformPoint(_localPosition) : _localPosition; }

void Object::SetPosition(Vec3 world) {
    SetLocal(_localPosition, _parent ? _parent->InverseTransformPoint(world) : world);
}

// Roots keep their bits too: a child's cache is only fresh while its parents' bits are clear.
Quat Object::Rotation() const {
    if (_stale & kStaleRotation) {
        _worldRotation = _parent ? _parent->Rotation() * _localRotation : _localRotation;
        _stale &= ~kStaleRotation;
    }
    return _worldRotation;
}

void Object::SetRotation(Quat world) {
    SetLocal(_localRotation, _parent ? glm::inverse(_parent->Rotation()) * world : world);
}

void Object::SetPositionAndRotation(Vec3 world, Quat worldRotation) {
    const Vec3 position = _parent ? _parent->InverseTransformPoint(world) : world;
    const Quat rotation = _parent ? glm::inverse(_parent->Rotation()) * worldRotation : worldRotation;
    // Compares bits, not values: 0.0 against -0.0 counts as a change.
    if (std::memcmp(&_localPosition, &position, sizeof(Vec3)) == 0 &&
        std::memcmp(&_localRotation, &rotation, sizeof(Quat)) == 0)
        return;
    _localPosition = position;
    _localRotation = rotation;
    MarkTransformChanged();
}

Vec3 Object::LossyScale() const {
    if (_stale & kStaleScale) {
        _lossyScale = _parent ? _parent->LossyScale() * _localScale : _localScale;
        _stale &= ~kStaleScale;
    }
    return _lossyScale;
}

Vec3 Object::TransformPoint(Vec3 local) const { return Vec3(WorldMatrix() * Vec4(local, 1.0f)); }

Vec3 Object::InverseTransformPoint(Vec3 world) const { return Vec3(WorldInverse() * Vec4(world, 1.0f)); }

Component& Object::Attach(std::unique_ptr<Component> component) {
    Component& ref = *component;
    ref._owner = this;
    _components.push_back(std::move(component));
    Restamp();
    // Comes last, so callbacks run from here already find the component in the list with its owner
    // set.
    if (Engine* engine = GetEngine()) engine->Reconcile(ref);
    return ref;
}

}  // namespace engine
