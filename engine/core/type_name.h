#pragma once
// Readable C++ class names, for logs, errors and the names objects and events go by.

#include <string>
#include <typeinfo>

namespace engine {

// Demangled name ("Core::Mediator").
std::string TypeNameOf(const std::type_info& info);
// Without namespace or template arguments ("Mediator"; "A::B<C::D>" gives "B").
std::string ShortTypeNameOf(const std::type_info& info);

}  // namespace engine
