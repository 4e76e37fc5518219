#include "engine/core/component.h"

#include <stdexcept>
#include <string>
#include <typeinfo>

#include "engine/core/engine.h"
#include "engine/core/internal/scheduler.h"
#include "engine/core/log.h"
#include "engine/core/type_name.h"

namespace engine {

Component::~Component() {
    // Safety net: every engine path stops routines before deleting; this keeps a stray delete safe.
    if (_routineCount > 0)
        if (Engine* engine = Engine::CurrentOrNull()) engine->GetScheduler().StopAll(*this);
}

Engine& Component::GetEngine() const {
    if (Engine* engine = _owner ? _owner->GetEngine() : nullptr) return *engine;
    throw std::logic_error(TypeName() + ": its object is in no engine's scene");
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (_owner)
        if (Engine* engine = _owner->GetEngine()) engine->Reconcile(*this);
}

// Out of line, so the passes do not test for these before each call.
void Component::FixedUpdate() { DropHook(kFixedUpdate); }
void Component::Update() { DropHook(kUpdate); }
void Component::LateUpdate() { DropHook(kLateUpdate); }

void Component::DropHook(uint8_t hook) {
    if (Engine* engine = _owner ? _owner->GetEngine() : nullptr)
        engine->DropUnusedHook(*this, hook);
    else
        _hooksUnused |= hook;
}

std::string Component::TypeName() const { return TypeNameOf(typeid(*this)); }

std::string Component::ShortTypeName() const { return ShortTypeNameOf(typeid(*this)); }

RoutineHandle Component::StartRoutine(Routine routine) {
    Engine* engine = _owner ? _owner->GetEngine() : nullptr;
    if (!engine || _destroyPending || !engine->ObjectIsLive(*_owner)) {
        log::Warning("{}: routine not started, its object is inactive", TypeName());
        return {};
    }
    return engine->GetScheduler().Start(*this, std::move(routine));
}

// Routines run only in an engine's scenes; an object leaves them only by being destroyed, which
// stops its routines first.
void Component::StopRoutine(RoutineHandle handle) {
    if (!handle) return;
    if (Engine* engine = _owner ? _owner->GetEngine() : nullptr) engine->GetScheduler().Stop(handle);
}

void Component::StopAllRoutines() {
    if (_routineCount == 0) return;
    if (Engine* engine = _owner ? _owner->GetEngine() : nullptr) engine->GetScheduler().StopAll(*this);
}

}  // namespace engine
