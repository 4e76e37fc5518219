#pragma once
// Class names of types known only statically: the names single-instance objects, services and
// typed events go by.

#include <string>
#include <typeinfo>

#include "engine/core/type_name.h"

namespace Core {

using engine::ShortTypeNameOf;
using engine::TypeNameOf;

template <class T>
const std::string& ShortTypeNameOf() {
    static const std::string name = engine::ShortTypeNameOf(typeid(T));
    return name;
}

}  // namespace Core
