#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

namespace engine {

template <typename Signature> class Delegate;

// A callback: a (receiver, method) pair, or a free / static function. The element type of a
// HandlerList, used for the game's event hub and for any other subscribe / unsubscribe list.
//
// Built from an object pointer and one of its member functions (`Delegate(this, &Foo::Bar)`), or
// from a plain function pointer. The method's parameters need only be constructible from the
// raise's arguments, so a handler may take a colour by value or by const reference. Two delegates
// are equal when they call the same method (or function) on the same receiver, which is what
// unsubscribing matches on. Calling one is an indirect call through a small stub: no allocation,
// no std::function.
//
// The receiver is not owned. A component must unsubscribe before it goes away (it does so on
// disable, which always precedes destruction).
template <typename... Args> class Delegate<void(Args...)> {
public:
    constexpr Delegate() noexcept = default;

    template <typename T, typename C, typename R, typename... P>
    Delegate(T* receiver, R (C::*method)(P...)) noexcept
        : _receiver(static_cast<C*>(receiver)), _stub(&CallMember<C, R (C::*)(P...)>) {
        static_assert(std::is_convertible_v<T*, C*>, "the receiver must be a C (or derive from it)");
        StoreMethod(method);
    }

    template <typename T, typename C, typename R, typename... P>
    Delegate(const T* receiver, R (C::*method)(P...) const) noexcept
        : _receiver(static_cast<const C*>(receiver)), _stub(&CallConstMember<C, R (C::*)(P...) const>) {
        static_assert(std::is_convertible_v<const T*, const C*>,
                      "the receiver must be a C (or derive from it)");
        StoreMethod(method);
    }

    template <typename R, typename... P>
    Delegate(R (*function)(P...)) noexcept // NOLINT(google-explicit-constructor): a function is a handler
        : _stub(&CallFunction<R (*)(P...)>) {
        StoreMethod(function);
    }

    explicit operator bool() const noexcept { return _stub != nullptr; }

    const void* Receiver() const noexcept { return _receiver; }

    void operator()(Args... args) const { _stub(*this, std::forward<Args>(args)...); }

    friend bool operator==(const Delegate& x, const Delegate& y) noexcept {
        return x._receiver == y._receiver && x._stub == y._stub &&
               std::memcmp(x._method, y._method, sizeof(_method)) == 0;
    }

private:
    using Stub = void (*)(const Delegate&, Args...);

    // Member-function pointers are two words on the Itanium ABI (g++, clang), whatever the class.
    struct AnyClass;
    static constexpr std::size_t kMethodBytes = sizeof(void(AnyClass::*)());

    template <typename M> void StoreMethod(M method) noexcept {
        static_assert(sizeof(M) <= kMethodBytes, "method pointer does not fit the delegate");
        static_assert(std::is_trivially_copyable_v<M>);
        std::memcpy(_method, &method, sizeof(M));
    }
    template <typename M> M LoadMethod() const noexcept {
        M method;
        std::memcpy(&method, _method, sizeof(M));
        return method;
    }

    template <typename C, typename M> static void CallMember(const Delegate& d, Args... args) {
        C* receiver = static_cast<C*>(const_cast<void*>(d._receiver));
        (receiver->*d.LoadMethod<M>())(std::forward<Args>(args)...);
    }
    template <typename C, typename M> static void CallConstMember(const Delegate& d, Args... args) {
        const C* receiver = static_cast<const C*>(d._receiver);
        (receiver->*d.LoadMethod<M>())(std::forward<Args>(args)...);
    }
    template <typename F> static void CallFunction(const Delegate& d, Args... args) {
        d.LoadMethod<F>()(std::forward<Args>(args)...);
    }

    const void* _receiver = nullptr;
    Stub _stub = nullptr;
    alignas(void*) unsigned char _method[kMethodBytes] = {};
};

} // namespace engine
