/*
 * Runs the life of state components. CreateBehaviour puts a new one on a child object, hands it
 * the processor and enters it; ChangeBehaviour first ends the current one through
 * DestroyCurrentBehaviour, which the processor's OnDestroy uses too. The _currentExited flag tells
 * an ended behaviour, whose object may still exist, from a running one.
 */
#include "game/states/behaviour_process.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace Core {

std::string BehaviourProcessor::Describe() const { return TypeName() + " on '" + Owner().Name() + "'"; }

IBehaviourProcess& BehaviourProcessor::CreateBehaviour(const BehaviourType& type) {
    engine::Object& object = Owner().CreateChild(type.Name());
    object.SetLocalPosition(engine::Vec3(0.0f));
    object.SetLocalRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    engine::Component& component = object.AddComponent(type.Make());
    auto* process = dynamic_cast<IBehaviourProcess*>(&component);
    if (!process) {
        engine::Destroy(object);
        throw BehaviourError(Describe() + ": " + type.FullName() +
                             " is not a behaviour (it does not implement IBehaviourProcess)");
    }
    // A State refuses a plain BehaviourProcessor by throwing. The child object is then removed,
    // and currentBehaviour has not been touched yet.
    try {
        process->SetProcessor(*this);
    } catch (...) {
        engine::Destroy(object);
        throw;
    }
    // Set before InitState and OnEnter, so code they call already sees this behaviour as the
    // current one.
    currentBehaviour = BehaviourRef(component, *process);
    _currentExited = false;
    process->InitState();
    process->OnEnter();
    process->ConnectSignals();
    return *process;
}

IBehaviourProcess& BehaviourProcessor::ChangeBehaviour(const BehaviourType& type) {
    if (!currentBehaviour)
        throw BehaviourError(Describe() + ": ChangeBehaviour to " + type.FullName() +
                             " with no current behaviour; CreateBehaviour makes the first");
    DestroyCurrentBehaviour();
    return CreateBehaviour(type);
}

void BehaviourProcessor::DestroyCurrentBehaviour() {
    IBehaviourProcess* process = currentBehaviour.Get();
    if (!process || _currentExited) return;
    _currentExited = true;  // before the calls, so an exit that changes state cannot exit twice
    process->OnExit();
    process->DisconnectSignals();
    // Destroys the whole child object made by CreateBehaviour, not just the component.
    if (engine::Component* component = currentBehaviour.Component()) engine::Destroy(component->Owner());
}

void BehaviourProcessor::OnDestroy() {
    if (currentBehaviour) DestroyCurrentBehaviour();
}

void BehaviourProcess::SetProcessor(::Core::BehaviourProcessor& behaviourProcessor) {
    BehaviourProcessor = &behaviourProcessor;
}

// The throw reaches CreateBehaviour, which discards the new object and passes the error on.
void State::SetProcessor(::Core::BehaviourProcessor& behaviourProcessor) {
    auto* manager = dynamic_cast<::Core::StateManager*>(&behaviourProcessor);
    if (!manager)
        throw BehaviourError(TypeName() + " runs only under a StateManager; '" + behaviourProcessor.Owner().Name() +
                             "' has a " + behaviourProcessor.TypeName());
    _stateManager = manager;
}

::Core::StateManager& State::Manager() const {
    ::Core::StateManager* manager = _stateManager.Get();
    // Null before SetProcessor has run and again once the manager is destroyed.
    if (!manager) throw BehaviourError(TypeName() + " on '" + Owner().Name() + "' has no StateManager");
    return *manager;
}

}  // namespace Core
