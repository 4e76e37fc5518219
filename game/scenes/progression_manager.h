#pragma once
// The player's place in the game: the main counter (progression steps made, which picks the core
// and the environment) and one counter per core (which picks that core's level). Both only grow;
// the catalogue's lists are read modulo their length, so the game never runs out of levels.
// The main counter is read once at set-up and then kept here; the core counters live only in
// their save record.

#include <cstdint>
#include <string_view>

#include "game/framework/singleton_mono.h"

namespace Core {

class ProgressionStatusEventArgs;

class ProgressionManager : public SingletonMono<ProgressionManager> {
public:
    int32_t MainProgression() const { return _mainProgression; }

    // The core's saved counter, or `defaultProgression` when the save has none for it.
    static int32_t GetProgressionForCore(std::string_view coreName, int32_t defaultProgression);
    // Sets the core's saved counter, adding it when absent; saves the whole record.
    static void SaveProgressionForCore(std::string_view coreName, int32_t coreProgression);
    // Saves fresh records; the in-memory MainProgression keeps its value until the next start.
    void ClearProgressions();

protected:
    void UseThisInsteadOfAwake() override;
    void OnDestroy() override;

private:
    // On ProgressionEvent: raises the current core's counter and the main counter by one and saves
    // both before returning.
    void MakeProgression();
    void OnProgressionStatus(ProgressionStatusEventArgs& eventArgs);

    int32_t _mainProgression = 0;
    bool _subscribed = false;
};

}  // namespace Core
