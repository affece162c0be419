// The services of a world, found by type: what its host provides (the runtime's content, input and
// trace, borrowed) and the layer services made on first use (the tween manager, the physics world,
// ...), owned and destroyed in the reverse order of making.
//
// A world reaches them through World::FindService<T>() and World::Service<T>(); the host that owns
// the registry hands it to the world it builds. A world built without one (tests) has no services.
#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

/// A layer service a world makes on first use: constructible from World&, destroyed with the
/// registry's host, after every object.
class WorldService {
public:
    virtual ~WorldService() = default;
};

class ServiceRegistry {
public:
    ServiceRegistry() = default;
    ~ServiceRegistry() { Clear(); }
    ServiceRegistry(const ServiceRegistry&) = delete;
    ServiceRegistry& operator=(const ServiceRegistry&) = delete;

    /// The object of type T, provided or made, else nullptr.
    template <typename T>
    T* Find() const {
        auto it = m_byType.find(std::type_index(typeid(T)));
        return it == m_byType.end() ? nullptr : static_cast<T*>(it->second);
    }
    /// Lends an object the host owns (it outlives the registry's use); one of each type.
    template <typename T>
    void Provide(T& object) {
        m_byType.emplace(std::type_index(typeid(T)), &object);
    }
    /// Takes a newly made service; one of each type.
    template <typename T>
    T& Adopt(std::unique_ptr<T> service) {
        T& ref = *service;
        m_byType.emplace(std::type_index(typeid(T)), &ref);
        m_made.push_back(std::move(service));
        return ref;
    }
    /// Destroys the made services, the last made first; provided objects stay.
    void Clear() {
        while (!m_made.empty()) {
            const WorldService& service = *m_made.back();
            m_byType.erase(std::type_index(typeid(service)));
            m_made.pop_back();
        }
    }

private:
    std::unordered_map<std::type_index, void*> m_byType;
    std::vector<std::unique_ptr<WorldService>> m_made;  // in the order made
};

}  // namespace engine
