#include "engine/core/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scheduler.h"

namespace engine {

Component::~Component() {
    // Safety net: every engine path stops routines before deleting; this keeps a stray delete safe.
    if (_routineCount > 0)
        if (Engine* engine = Engine::CurrentOrNull()) engine->GetScheduler().StopAll(*this);
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (_owner)
        if (Engine* engine = Engine::CurrentOrNull()) engine->Reconcile(*this);
}

std::string Component::TypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

std::string Component::ShortTypeName() const {
    std::string name = TypeName();
    // Strip template arguments first so "A::B<C::D>" gives "B".
    if (auto angle = name.find('<'); angle != std::string::npos) name.resize(angle);
    if (auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
    return name;
}

RoutineHandle Component::StartRoutine(Routine routine) {
    Engine& engine = Engine::Current();
    if (!_owner || _destroyPending || !engine.ObjectIsLive(*_owner)) {
        log::Warning("{}: routine not started, its object is inactive", TypeName());
        return {};
    }
    return engine.GetScheduler().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    if (handle) Engine::Current().GetScheduler().Stop(handle);
}

void Component::StopAllRoutines() { Engine::Current().GetScheduler().StopAll(*this); }

}  // namespace engine
