/*
 * Sets up what the bus tests share: an engine with one scene, whose receivers turn each handler
 * call into a line of text. The receivers made by a fixture write to its one journal, so comparing
 * that vector checks which handlers ran, with what values and in what order.
 */
#pragma once
// A headless engine with one scene, a log capture, and a component whose handlers write to a
// shared journal, for the bus tests.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/events/event_enums.h"
#include "game/events/mediator.h"

namespace bus_testing {

inline constexpr float kFrame = 1.0f / 60.0f;

using Journal = std::vector<std::string>;

class Receiver : public engine::Component {
public:
    // Keeps only the journal's address, so the journal must be alive whenever a handler runs.
    explicit Receiver(Journal& journal, std::string label = "r") : _journal(&journal), _label(std::move(label)) {}

    void NoArgs() { Add("()"); }
    void Int(int32_t value) { Add("int " + std::to_string(value)); }
    void Float(float value) { Add("float " + std::to_string(value)); }
    void Camera(Core::CameraCode code) { Add("camera " + std::to_string(static_cast<int>(code))); }
    void Camera(Core::CameraCode code, float time) {
        Add("camera " + std::to_string(static_cast<int>(code)) + " " + std::to_string(time));
    }
    // The entry is written before the throw, so a test can see that the handler ran.
    void Fail() {
        Add("fail");
        throw std::runtime_error("handler failed");
    }

private:
    void Add(const std::string& what) { _journal->push_back(_label + ": " + what); }
    Journal* _journal;
    std::string _label;
};

struct BusTest : ::testing::Test {
    BusTest() {
        engine::log::SetPrinting(false);
        scene = &engine.CreateScene("Main");
    }
    ~BusTest() override { engine::log::SetPrinting(true); }

    // The label both names the object and prefixes its journal lines.
    Receiver& AddReceiver(std::string label = "r") {
        return scene->CreateObject(label).AddComponent<Receiver>(journal, label);
    }

    engine::Engine engine;
    engine::Scene* scene = nullptr;
    engine::log::Capture capture;
    Journal journal;
};

}  // namespace bus_testing
