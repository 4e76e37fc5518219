#pragma once
// A state machine in which every state is a component of its own. A processor holds one current
// behaviour; changing it exits the old one (OnExit, DisconnectSignals), asks for its object's
// destruction at the end of the frame, and creates a child object named after the new class
// that carries the new behaviour (SetProcessor, InitState, OnEnter, ConnectSignals), all before
// the change returns. Destroying the processor exits its current behaviour.
//
// Two pairs: BehaviourProcessor with BehaviourProcess, and the stricter StateManager with State,
// where the manager names its start state and a State runs only under a StateManager.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/framework/type_name.h"

namespace Core {

class BehaviourProcessor;

class IBehaviourProcess {
public:
    virtual ~IBehaviourProcess() = default;
    virtual void InitState() = 0;
    virtual void OnEnter() = 0;
    virtual void OnExit() = 0;
    virtual void ConnectSignals() = 0;
    virtual void DisconnectSignals() = 0;
    virtual void SetProcessor(BehaviourProcessor& behaviourProcessor) = 0;
};

// A behaviour set-up that is wrong: a class that is not a behaviour, a State outside a
// StateManager, a change with nothing to change from. what() names the class and the processor.
class BehaviourError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A component class a processor can make at run time.
class BehaviourType {
public:
    template <class T>
    requires std::is_base_of_v<engine::Component, T> && std::is_default_constructible_v<T>
    static BehaviourType Of() {
        return BehaviourType(typeid(T), ShortTypeNameOf<T>(),
                             [] { return std::unique_ptr<engine::Component>(std::make_unique<T>()); });
    }

    // The class name without namespace ("GameStartState"): the name of the behaviour's object.
    const std::string& Name() const { return _name; }
    std::string FullName() const { return TypeNameOf(*_type); }
    std::unique_ptr<engine::Component> Make() const { return _make(); }
    friend bool operator==(const BehaviourType& a, const BehaviourType& b) { return *a._type == *b._type; }

private:
    BehaviourType(const std::type_info& type, std::string name,
                  std::function<std::unique_ptr<engine::Component>()> make)
        : _type(&type), _name(std::move(name)), _make(std::move(make)) {}

    const std::type_info* _type;
    std::string _name;
    std::function<std::unique_ptr<engine::Component>()> _make;
};

// The current behaviour: reads as null once its component is gone, never dangling.
class BehaviourRef {
public:
    BehaviourRef() = default;
    BehaviourRef(engine::Component& component, IBehaviourProcess& process)
        : _component(&component), _process(&process) {}

    IBehaviourProcess* Get() const { return _component ? _process : nullptr; }
    engine::Component* Component() const { return _component.Get(); }
    explicit operator bool() const { return Get() != nullptr; }

private:
    engine::Ref<engine::Component> _component;
    IBehaviourProcess* _process = nullptr;
};

class BehaviourProcessor : public engine::Component {
public:
    // The behaviour running now; null before the first is created. After a change it points at
    // the new one; after the processor's exit, at the old one until its object is gone.
    BehaviourRef currentBehaviour;

    // Creates a T and makes it current, without ending the current one.
    template <class T>
    T& CreateBehaviour() {
        static_assert(std::is_base_of_v<IBehaviourProcess, T>, "a behaviour implements IBehaviourProcess");
        return dynamic_cast<T&>(CreateBehaviour(BehaviourType::Of<T>()));
    }
    // Ends the current behaviour, then creates a T. Throws BehaviourError when there is no
    // current behaviour (CreateBehaviour makes the first).
    template <class T>
    T& ChangeBehaviour() {
        static_assert(std::is_base_of_v<IBehaviourProcess, T>, "a behaviour implements IBehaviourProcess");
        return dynamic_cast<T&>(ChangeBehaviour(BehaviourType::Of<T>()));
    }
    IBehaviourProcess& ChangeBehaviour(const BehaviourType& type);

protected:
    // Throws BehaviourError, and leaves currentBehaviour as it was, when the class is not a
    // behaviour or refuses this processor.
    IBehaviourProcess& CreateBehaviour(const BehaviourType& type);
    void OnDestroy() override;

private:
    void DestroyCurrentBehaviour();
    std::string Describe() const;

    // The current behaviour has run its exit: it must not run it again.
    bool _currentExited = false;
};

class BehaviourProcess : public engine::Component, public IBehaviourProcess {
public:
    // The processor that runs this behaviour; change state with BehaviourProcessor->ChangeBehaviour.
    engine::Ref<::Core::BehaviourProcessor> BehaviourProcessor;

    void SetProcessor(::Core::BehaviourProcessor& behaviourProcessor) final;
    void ConnectSignals() override {}
    // Runs again when the object is finally destroyed: must tolerate a second call.
    void DisconnectSignals() override {}

protected:
    void OnDestroy() override { DisconnectSignals(); }
};

class StateManager : public BehaviourProcessor {
public:
    // The class of the state created on the manager's first frame.
    virtual BehaviourType GetStartState() const = 0;

protected:
    template <class T>
    void ChangeState() {
        ChangeBehaviour<T>();
    }
    void Start() override { CreateBehaviour(GetStartState()); }
};

class State : public engine::Component, public IBehaviourProcess {
public:
    ::Core::StateManager* StateManager() const { return _stateManager.Get(); }
    void SetStateManager(::Core::StateManager* stateManager) { _stateManager = stateManager; }

    // Throws BehaviourError unless the processor is a StateManager.
    void SetProcessor(::Core::BehaviourProcessor& behaviourProcessor) final;
    void ConnectSignals() override {}
    void DisconnectSignals() override {}

protected:
    template <class T>
    void ChangeBehaviour() {
        Manager().ChangeBehaviour<T>();
    }
    void ChangeBehaviour(const BehaviourType& type) { Manager().ChangeBehaviour(type); }

private:
    ::Core::StateManager& Manager() const;

    engine::Ref<::Core::StateManager> _stateManager;
};

}  // namespace Core
