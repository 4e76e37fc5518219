/*
 * Tests hand one Journal to several Recorders, so callbacks of different components land in a
 * single list in the order they ran.
 */
#pragma once
// A component that writes each lifecycle callback into a shared journal, for order tests.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace testing_support {

class Journal {
public:
    void Add(std::string entry) { _entries.push_back(std::move(entry)); }
    // Leaves the journal empty, so the next call returns only what was added since.
    std::vector<std::string> Take() { return std::exchange(_entries, {}); }

private:
    std::vector<std::string> _entries;
};

class Recorder : public engine::Component {
public:
    // The journal must outlive the component, which still writes OnDisable and OnDestroy during
    // teardown. Without perFrame the three update hooks stay silent, keeping expected lists short.
    Recorder(Journal& journal, std::string label, bool perFrame = false)
        : _journal(&journal), _label(std::move(label)), _perFrame(perFrame) {}

protected:
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void FixedUpdate() override {
        if (_perFrame) Log("FixedUpdate");
    }
    void Update() override {
        if (_perFrame) Log("Update");
    }
    void LateUpdate() override {
        if (_perFrame) Log("LateUpdate");
    }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }

private:
    // Label "a" and hook "Awake" give "a.Awake".
    void Log(const char* hook) { _journal->Add(_label + "." + hook); }
    Journal* _journal;
    std::string _label;
    bool _perFrame;
};

}  // namespace testing_support
