#pragma once
// Finding an object of a loaded scene by its path, as the end-to-end tests name what they check.

#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace e2e {

// The object at `path` (names from a root down, "Canvas/WinScreen/Panel") in the loaded scene
// `scene`, or null when the scene or any name on the way is missing.
inline engine::Object* FindObject(engine::Engine& engine, const std::string& scene, const std::string& path) {
    engine::Scene* loaded = engine.GetSceneByName(scene);
    if (!loaded) return nullptr;
    engine::Object* object = nullptr;
    size_t begin = 0;
    while (begin <= path.size()) {
        const size_t end = std::min(path.find('/', begin), path.size());
        const std::string name = path.substr(begin, end - begin);
        engine::Object* next = nullptr;
        if (!object) {
            next = loaded->FindRoot(name);
        } else {
            for (size_t i = 0; i < object->ChildCount() && !next; ++i)
                if (object->Child(i).Name() == name) next = &object->Child(i);
        }
        if (!next) return nullptr;
        object = next;
        begin = end + 1;
    }
    return object;
}

}  // namespace e2e
