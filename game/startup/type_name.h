#pragma once
// Class names of types known only statically: the names single-instance objects, services and
// typed events go by, computed the same way as engine::Component::ShortTypeName().

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

namespace Core {

// Demangled C++ name ("Core::Mediator").
inline std::string TypeNameOf(const std::type_info& info) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(info.name(), nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(info.name());
}

// The class name without namespace or template arguments ("Mediator").
inline std::string ShortTypeNameOf(const std::type_info& info) {
    std::string name = TypeNameOf(info);
    if (auto angle = name.find('<'); angle != std::string::npos) name.resize(angle);
    if (auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
    return name;
}

template <class T>
const std::string& ShortTypeNameOf() {
    static const std::string name = ShortTypeNameOf(typeid(T));
    return name;
}

}  // namespace Core
