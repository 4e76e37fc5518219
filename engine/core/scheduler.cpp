/*
 * Runs coroutines for components, keeping each frame in an entry with its owner and the frame and
 * pass in which it last suspended. Starting one resumes it at once; later the fixed-step, frame
 * and end-of-frame passes each resume the entries whose wait they serve. Ended entries are only
 * marked dead, so indexes hold during a pass, and Compact removes them afterwards.
 */
#include "engine/core/internal/scheduler.h"

#include "engine/core/component.h"
#include "engine/core/log.h"

namespace engine {

Scheduler::~Scheduler() { DestroyAll(); }

RoutineHandle Scheduler::Start(Component& owner, Routine routine) {
    Routine::Handle handle = routine.Release();
    if (!handle) return {};
    const uint64_t id = _nextId++;
    _entries.push_back({id, &owner, handle, _frame, _pass});
    // Kill takes this back once per entry, which lets StopAll return early for an owner without
    // routines.
    ++owner._routineCount;
    Resume(_entries.size() - 1);
    const Entry& entry = _entries.back();
    return entry.id == id && !entry.dead ? RoutineHandle{id} : RoutineHandle{};
}

void Scheduler::Kill(Entry& entry) {
    if (entry.dead) return;
    // A routine can stop itself or its owner from its own body, and its frame must not be
    // destroyed while it executes. Resume sees the request after the routine suspends.
    if (entry.running) {  // destroyed once it suspends
        entry.stopRequested = true;
        return;
    }
    // Marked first, so a stop issued by a destructor inside the frame finds the entry dead and
    // does not destroy it twice.
    entry.dead = true;
    --entry.owner->_routineCount;
    entry.handle.destroy();
    entry.handle = {};
}

void Scheduler::Stop(RoutineHandle handle) {
    for (Entry& entry : _entries)
        if (entry.id == handle.id) {
            Kill(entry);
            return;
        }
}

void Scheduler::StopAll(Component& owner) {
    if (owner._routineCount == 0) return;
    // Index loop: destroying a frame runs destructors, which may start routines.
    for (size_t i = 0; i < _entries.size(); ++i)
        if (_entries[i].owner == &owner) Kill(_entries[i]);
}

void Scheduler::Resume(size_t index) {
    Routine::Handle handle = _entries[index].handle;
    _entries[index].running = true;
    handle.resume();
    Entry& entry = _entries[index];  // the vector may have grown while the routine ran
    // Must be cleared before the Kill calls below, which would otherwise only record another stop
    // request.
    entry.running = false;
    entry.waitFrame = _frame;
    entry.waitPass = _pass;
    if (handle.done()) {
        // The error lives in the promise, so it is reported before Kill destroys the frame.
        if (auto error = handle.promise().error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                log::Error("{}: routine failed: {}", entry.owner->TypeName(), e.what());
            } catch (...) {
                log::Error("{}: routine failed with an unknown exception", entry.owner->TypeName());
            }
        }
        Kill(entry);
    } else if (entry.stopRequested) {
        Kill(entry);
    }
}

template <class Due>
void Scheduler::RunPass(Due&& due) {
    ++_pass;
    // A copy, because a nested pass would move _pass on. A wait begun after pass 7 is stamped 7,
    // so pass 8 may resume it.
    const uint64_t pass = _pass;
    const size_t count = _entries.size();  // routines started during the pass wait for the next one
    for (size_t i = 0; i < count; ++i) {
        Entry& entry = _entries[i];
        if (entry.dead || entry.waitPass >= pass) continue;
        if (due(entry, entry.handle.promise())) Resume(i);
    }
}

void Scheduler::RunFixedStep() {
    RunPass([](const Entry&, const Routine::promise_type& p) { return p.wait == WaitKind::FixedStep; });
}

void Scheduler::RunFrame(uint64_t frame, double scaledTime, double unscaledTime) {
    _frame = frame;
    RunPass([&](Entry& entry, Routine::promise_type& p) {
        if (entry.waitFrame >= frame) return false;  // a wait begun this frame lasts until the next
        switch (p.wait) {
            case WaitKind::NextFrame: return true;
            // A wait of 0.5 seconds begun at 2.0 has resumeAt 2.5: a frame at 2.49 skips it and
            // one at 2.51 resumes it, late by up to a frame.
            case WaitKind::Seconds: return scaledTime >= p.resumeAt;
            case WaitKind::SecondsRealtime: return unscaledTime >= p.resumeAt;
            case WaitKind::Until: {
                // A throwing condition ends the routine like a throwing body would.
                try {
                    return !p.until || p.until();
                } catch (const std::exception& e) {
                    log::Error("{}: routine condition failed: {}", entry.owner->TypeName(), e.what());
                    Kill(entry);
                    // False keeps RunPass from resuming the frame just destroyed.
                    return false;
                }
            }
            default: return false;
        }
    });
}

void Scheduler::RunEndOfFrame() {
    RunPass([](const Entry&, const Routine::promise_type& p) { return p.wait == WaitKind::EndOfFrame; });
}

void Scheduler::Compact() {
    // Erasing shifts later entries, so this must not run inside a pass or a resume, which hold
    // indexes.
    std::erase_if(_entries, [](const Entry& e) { return e.dead; });
}

void Scheduler::DestroyAll() {
    // The size is read again each turn, so routines started by destructors along the way are ended
    // too.
    for (size_t i = 0; i < _entries.size(); ++i) {
        Entry& entry = _entries[i];
        if (entry.dead) continue;
        entry.running = false;
        Kill(entry);
    }
    _entries.clear();
}

size_t Scheduler::LiveCount() const {
    size_t n = 0;
    for (const Entry& e : _entries) n += e.dead ? 0 : 1;
    return n;
}

}  // namespace engine
