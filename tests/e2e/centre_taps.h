#pragma once
// A tap script of taps at the screen's centre at the given times, as the tests' and the bot's
// generated scripts play.

#include <string>
#include <utility>
#include <vector>

#include "engine/input/tap_script.h"

namespace e2e {

inline engine::input::TapScript CentreTaps(const std::vector<double>& times, std::string origin) {
    engine::input::TapScript script;
    script.origin = std::move(origin);
    for (const double t : times) {
        engine::input::ScriptAction tap;
        tap.time = t;
        tap.from.value = engine::Vec2(0.5f, 0.5f);
        tap.from.xFraction = tap.from.yFraction = true;
        script.actions.push_back(tap);
    }
    return script;
}

}  // namespace e2e
