#pragma once
// A "LEVEL 3" label: each time it is shown it asks the progression for the main counter
// (ProgressionStatusEvent) and writes prefix + counter + 1 through a GenericText.

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace Core {

class GenericText;

class LevelText : public engine::Component {
public:
    // The GenericText on this object when not set.
    engine::Ref<GenericText> genericText;
    std::string prefix = "LEVEL ";

    // Writes the label now.
    void Refresh();

protected:
    void Awake() override;
    void OnEnable() override { Refresh(); }
};

// Scales its object up and back for as long as it is shown: a "tap to start" that breathes.
class UIPulse : public engine::Component {
public:
    float scale = 1.08f;    // at the top of a beat, times the object's scale
    float duration = 0.7f;  // seconds one way

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Vec3 _restScale{1.0f};
};

}  // namespace Core
