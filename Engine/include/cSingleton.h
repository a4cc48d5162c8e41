#pragma once

namespace Engine {

// One live object per service type, reached through getInstance(). Services
// are created in a fixed order at start-up; nothing is created on demand, so a
// caller running before or after a service's lifetime sees null.
template <class T>
class cSingleton {
public:
    virtual ~cSingleton() { m_instance = nullptr; }

    static T* getInstance() { return m_instance ? static_cast<T*>(m_instance) : nullptr; }

    cSingleton(const cSingleton&) = delete;
    cSingleton& operator=(const cSingleton&) = delete;

protected:
    // Throws the plain C string "Object already exist." for a second object;
    // the first object stays registered.
    cSingleton()
    {
        if (m_instance)
            throw "Object already exist.";
        // Stored as the base: the object is not a T yet while this runs.
        m_instance = this;
    }

private:
    static inline cSingleton* m_instance = nullptr;
};

} // namespace Engine
