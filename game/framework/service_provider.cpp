/*
 * Builds a map from name to service out of the Service components the engine finds, and answers
 * GetService from it. One registry lives in Storage(): Singleton() builds it on first use and
 * Initialize() replaces it. The map is filled only in the constructor, so a service loaded later
 * stays unknown until the next Initialize().
 */
#include "game/framework/service_provider.h"

#include "engine/core/engine.h"

namespace Core {

ServiceProvider::ServiceProvider() {
    for (Service* service : engine::Engine::Current().FindComponents<Service>()) {
        std::string name = service->GetServiceName();
        // emplace keeps the first entry and returns false in `second` when the name is already
        // taken.
        if (!_services.emplace(name, engine::Ref<Service>(service)).second)
            throw DuplicateServiceError("two services are named \"" + name + "\" (the second is a " +
                                        service->TypeName() + " on object \"" + service->Owner().Name() + "\")");
    }
}

std::unique_ptr<ServiceProvider>& ServiceProvider::Storage() {
    static std::unique_ptr<ServiceProvider> instance;
    return instance;
}

ServiceProvider& ServiceProvider::Singleton() {
    auto& instance = Storage();
    if (!instance) instance.reset(new ServiceProvider());
    return *instance;
}

ServiceProvider& ServiceProvider::Initialize() {
    auto& instance = Storage();
    // Dropped before the rebuild, so a constructor that throws leaves null here, not the registry
    // of the old scenes.
    instance.reset();
    instance.reset(new ServiceProvider());
    return *instance;
}

Service& ServiceProvider::Find(const std::string& name) const {
    auto it = _services.find(name);
    if (it == _services.end()) throw ServiceNotFoundError("no service is registered as \"" + name + "\"");
    Service* service = it->second.Get();
    // A destroyed service reads as null through its handle; one still waiting to be destroyed does
    // not, so it is tested separately.
    if (!service || service->IsDestroyPending())
        throw ServiceNotFoundError("the service registered as \"" + name +
                                   "\" has been destroyed; call ServiceProvider::Initialize() after scene changes");
    return *service;
}

}  // namespace Core
