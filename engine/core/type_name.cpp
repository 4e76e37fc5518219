/*
 * Turns a type_info into a readable class name, falling back to the raw name when demangling
 * fails.
 */
#include "engine/core/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

std::string TypeNameOf(const std::type_info& info) {
    int status = 0;
    // The buffer comes from malloc, so free must release it.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(info.name(), nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(info.name());
}

std::string ShortTypeNameOf(const std::type_info& info) {
    std::string name = TypeNameOf(info);
    // Template arguments go first: in "A::B<C::D>" the last "::" is the one inside them, which
    // would leave "D>".
    if (auto angle = name.find('<'); angle != std::string::npos) name.resize(angle);
    if (auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
    return name;
}

}  // namespace engine
