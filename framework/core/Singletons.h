#pragma once

#include <memory>

namespace Brix_Framework {

// Base of the managers that are plain objects: the instance is made with T's parameterless
// constructor on first access and lives for the rest of the run. A T with a private constructor
// befriends Singletons<T>.
template <class T>
class Singletons {
public:
    virtual ~Singletons() = default;
    Singletons(const Singletons&) = delete;
    Singletons& operator=(const Singletons&) = delete;

    static T& Instance() {
        if (!instance) {
            instance.reset(new T());
        }
        return *instance;
    }

    virtual void Dispose() {}

protected:
    Singletons() = default;

private:
    static inline std::unique_ptr<T> instance;
};

}  // namespace Brix_Framework
