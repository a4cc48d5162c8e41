#pragma once

#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// Typed notifications. A signal owns the slots it creates; a slot binds an
// object, a member function and a user value that is handed back as the last
// argument of every call. Emission walks a snapshot in connection order: slots
// connected meanwhile wait for the next emission, and a slot disconnected (or
// whose signal is destroyed) meanwhile is not called and is freed only after
// the emission has finished with it. A listener object must be disconnected
// before it is destroyed; the signal does not notice.

class iSlot0 {
public:
    virtual ~iSlot0() = default;
    virtual void call() {}
};

template <class A1>
class iSlot {
public:
    virtual ~iSlot() = default;
    virtual void call(A1) {}
};

template <class A1, class A2>
class iSlot2 {
public:
    virtual ~iSlot2() = default;
    virtual void call(A1, A2) {}
};

template <class A1, class A2, class A3>
class iSlot3 {
public:
    virtual ~iSlot3() = default;
    virtual void call(A1, A2, A3) {}
};

namespace Engine::detail {

// Two slots are the same connection when object, member function and user
// value are equal.
template <class Base, class T, class U, class MF>
class cBoundSlot : public Base {
public:
    cBoundSlot(T* object, MF mf, U user) : m_object(object), m_mf(mf), m_user(user) {}
    bool same(T* object, MF mf, const U& user) const
    {
        return m_object == object && m_mf == mf && m_user == user;
    }

protected:
    T* m_object;
    MF m_mf;
    U m_user;
};

template <class Slot>
struct sSlotEntry {
    std::unique_ptr<Slot> slot;
    bool connected = true;
};

// Slot storage shared by every signal kind.
template <class Slot>
class cSlotList {
public:
    cSlotList() : m_alive(std::make_shared<bool>(true)) {}
    ~cSlotList()
    {
        *m_alive = false;
        for (auto& e : m_entries)
            e->connected = false;
    }
    cSlotList(const cSlotList&) = delete;
    cSlotList& operator=(const cSlotList&) = delete;

    template <class Concrete, class Match>
    auto find(Match&& match)
    {
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            auto* s = dynamic_cast<Concrete*>((*it)->slot.get());
            if (s && match(*s))
                return it;
        }
        return m_entries.end();
    }
    void add(std::unique_ptr<Slot> slot)
    {
        auto e = std::make_shared<sSlotEntry<Slot>>();
        e->slot = std::move(slot);
        m_entries.push_back(std::move(e));
    }
    void remove(typename std::vector<std::shared_ptr<sSlotEntry<Slot>>>::iterator it)
    {
        (*it)->connected = false;
        m_entries.erase(it);
    }
    void moveToEnd(typename std::vector<std::shared_ptr<sSlotEntry<Slot>>>::iterator it)
    {
        auto entry = std::move(*it);
        m_entries.erase(it);
        m_entries.push_back(std::move(entry));
    }
    auto end() { return m_entries.end(); }
    size_t size() const { return m_entries.size(); }

    template <class F>
    void emit(F&& invoke)
    {
        const auto snapshot = m_entries;
        const std::shared_ptr<bool> alive = m_alive;
        for (const auto& e : snapshot) {
            if (!*alive)
                return;
            if (e->connected)
                invoke(*e->slot);
        }
    }

private:
    std::vector<std::shared_ptr<sSlotEntry<Slot>>> m_entries;
    std::shared_ptr<bool> m_alive;
};

} // namespace Engine::detail

template <class T, class U = void*>
class cSlot0 : public Engine::detail::cBoundSlot<iSlot0, T, U, void (T::*)(U)> {
public:
    using Engine::detail::cBoundSlot<iSlot0, T, U, void (T::*)(U)>::cBoundSlot;
    void call() override { std::invoke(this->m_mf, this->m_object, this->m_user); }
};

template <class T, class A1, class U = void*>
class cSlot : public Engine::detail::cBoundSlot<iSlot<A1>, T, U, void (T::*)(A1, U)> {
public:
    using Engine::detail::cBoundSlot<iSlot<A1>, T, U, void (T::*)(A1, U)>::cBoundSlot;
    void call(A1 a1) override { std::invoke(this->m_mf, this->m_object, a1, this->m_user); }
};

template <class T, class A1, class A2, class U = void*>
class cSlot2 : public Engine::detail::cBoundSlot<iSlot2<A1, A2>, T, U, void (T::*)(A1, A2, U)> {
public:
    using Engine::detail::cBoundSlot<iSlot2<A1, A2>, T, U, void (T::*)(A1, A2, U)>::cBoundSlot;
    void call(A1 a1, A2 a2) override { std::invoke(this->m_mf, this->m_object, a1, a2, this->m_user); }
};

template <class T, class A1, class A2, class A3, class U = void*>
class cSlot3 : public Engine::detail::cBoundSlot<iSlot3<A1, A2, A3>, T, U, void (T::*)(A1, A2, A3, U)> {
public:
    using Engine::detail::cBoundSlot<iSlot3<A1, A2, A3>, T, U, void (T::*)(A1, A2, A3, U)>::cBoundSlot;
    void call(A1 a1, A2 a2, A3 a3) override { std::invoke(this->m_mf, this->m_object, a1, a2, a3, this->m_user); }
};

// Any number of listeners. Connecting an existing connection again keeps one
// slot and moves it to the end of the order.
class cSignal0 {
public:
    template <class O, class T, class U>
    void connect(O* object, void (T::*mf)(U), std::type_identity_t<U> user = U())
    {
        assert(mf != 0);
        if (!mf)
            return;
        T* target = static_cast<T*>(object);
        auto it = m_slots.template find<cSlot0<T, U>>([&](const cSlot0<T, U>& s) { return s.same(target, mf, user); });
        // The same connection moves to the end, staying live for an emission
        // that is running.
        if (it != m_slots.end())
            m_slots.moveToEnd(it);
        else
            m_slots.add(std::make_unique<cSlot0<T, U>>(target, mf, user));
    }
    template <class O, class T, class U>
    void disconnect(O* object, void (T::*mf)(U), std::type_identity_t<U> user = U())
    {
        assert(mf != 0);
        if (!mf)
            return;
        T* target = static_cast<T*>(object);
        auto it = m_slots.template find<cSlot0<T, U>>([&](const cSlot0<T, U>& s) { return s.same(target, mf, user); });
        if (it != m_slots.end())
            m_slots.remove(it);
    }
    void emit()
    {
        m_slots.emit([](iSlot0& s) { s.call(); });
    }
    size_t getSlotCount() const { return m_slots.size(); }

private:
    Engine::detail::cSlotList<iSlot0> m_slots;
};

// At most one listener, set once.
class cSingleSignal0 {
public:
    cSingleSignal0() = default;
    cSingleSignal0(const cSingleSignal0&) = delete;
    cSingleSignal0& operator=(const cSingleSignal0&) = delete;

    template <class O, class T, class U>
    void setListener(O* object, void (T::*mf)(U), std::type_identity_t<U> user = U())
    {
        assert(m_listener == 0);
        if (m_listener)
            return;
        m_listener = std::make_shared<std::unique_ptr<iSlot0>>(
            std::make_unique<cSlot0<T, U>>(static_cast<T*>(object), mf, user));
    }
    // Drops the listener; one that is running finishes first.
    void clearListener() { m_listener.reset(); }
    bool hasListener() const { return m_listener != nullptr; }
    void emit()
    {
        // Held so the listener survives being cleared by its own call.
        if (auto listener = m_listener)
            (*listener)->call();
    }

private:
    std::shared_ptr<std::unique_ptr<iSlot0>> m_listener;
};

namespace Engine::detail {

// Listeners of one to three arguments; connecting an existing connection
// again keeps the first one where it is.
template <class Slot, template <class> class Bind, class... A>
class cSignalN {
public:
    template <class O, class T, class U>
    void connect(O* object, void (T::*_mf)(A..., U), std::type_identity_t<U> user = U())
    {
        assert(_mf != 0);
        if (!_mf)
            return;
        using S = typename Bind<T>::template type<U>;
        T* target = static_cast<T*>(object);
        auto slot = std::make_unique<S>(target, _mf, user);
        if (m_slots.template find<S>([&](const S& s) { return s.same(target, _mf, user); }) != m_slots.end())
            return;
        m_slots.add(std::move(slot));
    }
    template <class O, class T, class U>
    void disconnect(O* object, void (T::*_mf)(A..., U), std::type_identity_t<U> user = U())
    {
        assert(_mf != 0);
        if (!_mf)
            return;
        using S = typename Bind<T>::template type<U>;
        T* target = static_cast<T*>(object);
        auto it = m_slots.template find<S>([&](const S& s) { return s.same(target, _mf, user); });
        if (it != m_slots.end())
            m_slots.remove(it);
    }
    void emit(A... args)
    {
        m_slots.emit([&](Slot& s) { s.call(args...); });
    }
    size_t getSlotCount() const { return m_slots.size(); }

private:
    cSlotList<Slot> m_slots;
};

template <class A1>
struct sBind1 {
    template <class T>
    struct of {
        template <class U>
        using type = cSlot<T, A1, U>;
    };
};
template <class A1, class A2>
struct sBind2 {
    template <class T>
    struct of {
        template <class U>
        using type = cSlot2<T, A1, A2, U>;
    };
};
template <class A1, class A2, class A3>
struct sBind3 {
    template <class T>
    struct of {
        template <class U>
        using type = cSlot3<T, A1, A2, A3, U>;
    };
};

} // namespace Engine::detail

template <class A1>
class cSignal1
    : public Engine::detail::cSignalN<iSlot<A1>, Engine::detail::sBind1<A1>::template of, A1> {};

template <class A1, class A2>
class cSignal2
    : public Engine::detail::cSignalN<iSlot2<A1, A2>, Engine::detail::sBind2<A1, A2>::template of, A1, A2> {};

template <class A1, class A2, class A3>
class cSignal3 : public Engine::detail::cSignalN<iSlot3<A1, A2, A3>,
                                                 Engine::detail::sBind3<A1, A2, A3>::template of, A1, A2, A3> {};

namespace Engine {
using ::cSignal0;
using ::cSignal1;
using ::cSignal2;
using ::cSignal3;
using ::cSingleSignal0;
using ::cSlot;
using ::cSlot0;
using ::cSlot2;
using ::cSlot3;
using ::iSlot;
using ::iSlot0;
using ::iSlot2;
using ::iSlot3;
} // namespace Engine
