#pragma once
// Executors: components that do one thing, Execute, at a moment of their life chosen in the
// scene.

#include <cstdint>

#include "engine/core/component.h"

namespace Core {

enum class ExecuteTimeType : int32_t {
    None = 0,     // never
    Awake = 1,    // when the component is set up
    Start = 2,    // on its first frame
    Enable = 3,   // each time it is enabled
    Disable = 4,  // each time it is disabled
    Update = 5,   // every frame
};

class Executor : public engine::Component {
public:
    virtual void Execute() = 0;
};

// Runs Execute at the moment named by executeTime. Subclasses that extend a life-cycle hook call
// this class's version of it (these are not the engine's base hooks).
class TimeBasedExecutor : public Executor {
public:
    ExecuteTimeType executeTime = ExecuteTimeType::None;

    bool IsExecuteTimeNone() const { return executeTime == ExecuteTimeType::None; }

protected:
    void Awake() override { RunAt(ExecuteTimeType::Awake); }
    void Start() override { RunAt(ExecuteTimeType::Start); }
    void Update() override { RunAt(ExecuteTimeType::Update); }
    void OnEnable() override { RunAt(ExecuteTimeType::Enable); }
    void OnDisable() override { RunAt(ExecuteTimeType::Disable); }

private:
    void RunAt(ExecuteTimeType moment) {
        if (executeTime == moment) Execute();
    }
};

}  // namespace Core
