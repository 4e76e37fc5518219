#pragma once
// Runs the routines of one engine. Internal to the engine; components use StartRoutine.

#include <cstdint>
#include <vector>

#include "engine/core/routine.h"

namespace engine {

class Component;

class Scheduler {
public:
    ~Scheduler();

    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(Component& owner);
    // Resumes the routines of one wait kind that are due. `frame` is the current frame number.
    void RunFixedStep();
    void RunFrame(uint64_t frame, double scaledTime, double unscaledTime);
    void RunEndOfFrame();
    // Drops finished entries; called once per frame outside every pass.
    void Compact();
    void DestroyAll();
    size_t LiveCount() const;

private:
    struct Entry {
        uint64_t id;
        Component* owner;  // valid while the entry is live: owners stop their routines first
        Routine::Handle handle;
        uint64_t waitFrame;
        uint64_t waitPass;
        bool running = false;
        bool stopRequested = false;
        bool dead = false;
    };
    void Resume(size_t index);
    void Kill(Entry& entry);
    template <class Due>
    void RunPass(Due&& due);

    std::vector<Entry> _entries;
    uint64_t _nextId = 1;
    uint64_t _pass = 0;
    uint64_t _frame = 0;
};

}  // namespace engine
