#pragma once
// A registry of the Service components of the loaded scenes, keyed by service name and handed out
// by type. It does not follow scene changes by itself: Initialize() rebuilds it.

#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/framework/type_name.h"

namespace Core {

class Service : public engine::Component {
public:
    // The key the registry files this service under. GetService<T> looks up the short class name
    // of T, so a service that overrides this is registered but not found by GetService.
    virtual std::string GetServiceName() const { return ShortTypeName(); }
};

// Two loaded services share a name; the registry is not built.
class DuplicateServiceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// No live service is registered under the name asked for.
class ServiceNotFoundError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};
// The service registered under the name is not of the type asked for.
class ServiceTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ServiceProvider {
public:
    // Drops the current registry and builds a new one from the services on active objects of the
    // loaded scenes. Throws DuplicateServiceError and then leaves no registry (the next use tries
    // again).
    static ServiceProvider& Initialize();

    // The service registered under T's short class name. Throws ServiceNotFoundError when there is
    // none (or it has been destroyed since) and ServiceTypeError when it is not a T.
    template <class T>
    static T& GetService() {
        const std::string& name = ShortTypeNameOf<T>();
        Service& found = Singleton().Find(name);
        T* typed = dynamic_cast<T*>(&found);
        if (!typed)
            throw ServiceTypeError("service \"" + name + "\" is a " + found.TypeName() + ", not a " +
                                   TypeNameOf(typeid(T)));
        return *typed;
    }

    size_t Count() const { return _services.size(); }

private:
    ServiceProvider();
    static ServiceProvider& Singleton();
    static std::unique_ptr<ServiceProvider>& Storage();
    Service& Find(const std::string& name) const;

    std::unordered_map<std::string, engine::Ref<Service>> _services;
};

}  // namespace Core
