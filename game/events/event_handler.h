#pragma once
// Handlers: a target and an operation with a fixed parameter list, called with an ArgList whose
// values are matched to the parameters by position and exact type (see event_args.h).
//
//   EventHandler(this, &Wallet::AddCoins)                    member of a component (or any
//                                                           engine::Handled): skipped once the
//                                                           target is destroyed
//   EventHandler(&plain, &Plain::OnEvent)                   member of any other object: the caller
//                                                           keeps it alive while subscribed
//   EventHandler(&FreeFunction)                              free or static function
//   EventHandler::Callable(identity, lambda)                 lambda, equal by `identity`
//   EventHandler::Callable(owner, identity, lambda)          the same, skipped once owner is destroyed
//   EventHandler::Of<void(CameraCode)>(this, &X::ChangeCamera)  picks one overload
//
// Equal handlers have the same target and the same operation (for callables, the same identity).
//
// Parameters and the values they take:
//   T, const T&        a value kept as T (text parameters: std::string, std::string_view or
//                      const char* take a std::string value)
//   T&, T*             a T* value (a mutable argument object sent by pointer); T* also takes null
//   const T*           a T* or const T* value
//   Arg, const Arg&    any value, also none (result handlers, catch-all handlers)
//
// Results: TryInvoke/Invoke take an optional Arg* that receives the operation's return value
// (kept as ArgStorageType of the return type), or no value for a void operation.

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "game/events/event_args.h"

namespace Core {

// ------------------------------------------------------------------ parameter matching

template <class P>
struct ParamTraits {
    using Stored = ArgStorageType<P>;
    static constexpr bool kAny = false;
    static bool Matches(const Arg& arg) { return arg.Is<Stored>(); }
    static decltype(auto) Extract(const Arg& arg) {
        if constexpr (std::is_same_v<std::remove_cvref_t<P>, const char*> ||
                      std::is_same_v<std::remove_cvref_t<P>, char*>)
            return static_cast<const char*>(arg.Get<std::string>().c_str());
        else
            return arg.Get<Stored>();
    }
};

template <class U>
requires(!std::is_const_v<U> && !std::is_same_v<U, Arg>) struct ParamTraits<U&> {
    using Stored = U*;
    static constexpr bool kAny = false;
    static bool Matches(const Arg& arg) { return arg.Is<U*>() && arg.Get<U*>() != nullptr; }
    static U& Extract(const Arg& arg) { return *arg.Get<U*>(); }
};

template <class U>
requires(!std::is_same_v<U, char>) struct ParamTraits<const U*> {
    using Stored = U*;
    static constexpr bool kAny = false;
    static bool Matches(const Arg& arg) { return arg.Is<U*>() || arg.Is<const U*>(); }
    static const U* Extract(const Arg& arg) { return arg.Is<U*>() ? arg.Get<U*>() : arg.Get<const U*>(); }
};

template <>
struct ParamTraits<Arg> {
    using Stored = Arg;
    static constexpr bool kAny = true;
    static bool Matches(const Arg&) { return true; }
    static const Arg& Extract(const Arg& arg) { return arg; }
};
template <>
struct ParamTraits<const Arg&> : ParamTraits<Arg> {};
template <>
struct ParamTraits<const Arg> : ParamTraits<Arg> {};

// The type a value must be kept as to reach a parameter of type P.
template <class P>
using ParamStoredType = typename ParamTraits<P>::Stored;

// ------------------------------------------------------------------ results and failures

enum class InvokeStatus : int32_t {
    Called = 0,
    Empty = 1,          // a default-made handler
    TargetGone = 2,     // its target (or owner) has been destroyed
    CountMismatch = 3,  // the number of values differs from the number of parameters
    TypeMismatch = 4,   // a value is not of its parameter's type
};

struct InvokeResult {
    InvokeStatus status = InvokeStatus::Called;
    int32_t argIndex = -1;  // the first mismatching position, for TypeMismatch
    bool Called() const { return status == InvokeStatus::Called; }
};

// A handler could not be called with an argument list; what() names the handler's parameter
// list and the values.
class ArgumentMismatchError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};
class ArgumentCountError : public ArgumentMismatchError {
public:
    using ArgumentMismatchError::ArgumentMismatchError;
};
class ArgumentTypeError : public ArgumentMismatchError {
public:
    using ArgumentMismatchError::ArgumentMismatchError;
};
// The handler is empty or its target has been destroyed.
class HandlerTargetError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

namespace detail {

template <class... P>
struct Signature {
    static constexpr size_t kCount = sizeof...(P);
    static inline const std::type_info* const kTypes[sizeof...(P) + 1] = {&typeid(ParamStoredType<P>)..., nullptr};
};

template <class... P, size_t... I>
[[gnu::noinline, gnu::cold]] InvokeResult FirstMismatch(std::index_sequence<I...>, const ArgList& args) {
    int32_t bad = -1;
    ((bad < 0 && !ParamTraits<P>::Matches(args[I]) ? (bad = static_cast<int32_t>(I)) : 0), ...);
    return {InvokeStatus::TypeMismatch, bad};
}

// Checks count and types, then calls `call` with the extracted values.
template <class R, class... P, size_t... I, class Call>
inline InvokeResult ApplyArgs(std::index_sequence<I...> seq, const ArgList& args, Arg* result, Call&& call) {
    if (args.Size() != sizeof...(P)) [[unlikely]]
        return {InvokeStatus::CountMismatch};
    if (!(ParamTraits<P>::Matches(args[I]) && ...)) [[unlikely]]
        return FirstMismatch<P...>(seq, args);
    if constexpr (std::is_void_v<R>) {
        call(ParamTraits<P>::Extract(args[I])...);
        if (result) result->Reset();
    } else {
        if (result)
            *result = Arg(call(ParamTraits<P>::Extract(args[I])...));
        else
            call(ParamTraits<P>::Extract(args[I])...);
    }
    return {};
}

template <class R, class... P, class Call>
inline InvokeResult Apply(const ArgList& args, Arg* result, Call&& call) {
    return ApplyArgs<R, P...>(std::index_sequence_for<P...>{}, args, result, std::forward<Call>(call));
}

template <class... P, size_t... I>
bool AcceptsArgs(std::index_sequence<I...>, const ArgList& args) {
    return args.Size() == sizeof...(P) && (ParamTraits<P>::Matches(args[I]) && ...);
}
template <class... P>
bool Accepts(const ArgList& args) {
    return AcceptsArgs<P...>(std::index_sequence_for<P...>{}, args);
}

// How a run of handlers holds a value it passes to each of them: small plain values are copied out
// once, so the calls need not read them back from the list after every handler.
template <class T>
using HeldValue =
    std::conditional_t<std::is_lvalue_reference_v<T> && std::is_const_v<std::remove_reference_t<T>> &&
                           std::is_trivially_copyable_v<std::remove_cvref_t<T>> && sizeof(std::remove_cvref_t<T>) <= 16,
                       std::remove_cvref_t<T>, T>;

template <class... H>
struct HeldValues {
    template <class Each>
    static void Pass(Each& each, H... values) {
        each(values...);
    }
};

// Hands `each` the values, already known to fit, as lvalues it may pass to several calls.
template <class... P, size_t... I, class Each>
inline void WithAcceptedArgs(std::index_sequence<I...>, const ArgList& args, Each& each) {
    HeldValues<HeldValue<decltype(ParamTraits<P>::Extract(std::declval<const Arg&>()))>...>::Pass(
        each, ParamTraits<P>::Extract(args[I])...);
}

template <class M>
struct MemberTraits;
#define PH_MEMBER_TRAITS(QUALIFIERS)                                                \
    template <class B, class R, class... P>                                         \
    struct MemberTraits<R (B::*)(P...) QUALIFIERS> {                                \
        using Class = B;                                                            \
        using Result = R;                                                           \
        using Params = std::tuple<P...>;                                            \
        using Sig = Signature<P...>;                                                \
        template <class Call>                                                       \
        static InvokeResult Invoke(const ArgList& args, Arg* result, Call&& call) { \
            return Apply<R, P...>(args, result, std::forward<Call>(call));          \
        }                                                                           \
        template <class Each>                                                       \
        static void WithAccepted(const ArgList& args, Each&& each) {                \
            WithAcceptedArgs<P...>(std::index_sequence_for<P...>{}, args, each);    \
        }                                                                           \
        static constexpr auto kAccepts = &Accepts<P...>;                            \
    };
PH_MEMBER_TRAITS()
PH_MEMBER_TRAITS(const)
PH_MEMBER_TRAITS(noexcept)
PH_MEMBER_TRAITS(const noexcept)
#undef PH_MEMBER_TRAITS

template <class F>
struct FunctionTraits;
template <class R, class... P>
struct FunctionTraits<R (*)(P...)> {
    using Result = R;
    using Params = std::tuple<P...>;
    using Sig = Signature<P...>;
    template <class Call>
    static InvokeResult Invoke(const ArgList& args, Arg* result, Call&& call) {
        return Apply<R, P...>(args, result, std::forward<Call>(call));
    }
    template <class Each>
    static void WithAccepted(const ArgList& args, Each&& each) {
        WithAcceptedArgs<P...>(std::index_sequence_for<P...>{}, args, each);
    }
    static constexpr auto kAccepts = &Accepts<P...>;
};
template <class R, class... P>
struct FunctionTraits<R (*)(P...) noexcept> : FunctionTraits<R (*)(P...)> {};

// A lambda or function object with one non-template call operator.
template <class F>
struct CallableTraits : MemberTraits<decltype(&F::operator())> {};

template <class Tuple>
struct StoredTuple;
template <class... P>
struct StoredTuple<std::tuple<P...>> {
    using type = std::tuple<ParamStoredType<P>...>;
};

}  // namespace detail

// True when a handler with parameters `Params` (a std::tuple) takes exactly the values `Expected`.
template <class Params, class... Expected>
inline constexpr bool kParamsMatch =
    std::is_same_v<typename detail::StoredTuple<Params>::type, std::tuple<ArgStorageType<Expected>...>>;

// ------------------------------------------------------------------ the handler

class EventHandler {
public:
    EventHandler() = default;

    // A member function of `target`, which may be any class; components and other engine::Handled
    // targets are held by handle and skipped once destroyed (or while their destroy is pending).
    template <class C, class M>
    requires std::is_member_function_pointer_v<M> && std::is_base_of_v<typename detail::MemberTraits<M>::Class, C>
    EventHandler(C* target, M method) {  // NOLINT: implicit, so Subscribe({this, &X::OnEvent}) reads well
        if (!target) throw std::invalid_argument("EventHandler: the target is null");
        static_assert(sizeof(M) <= sizeof(_op), "member function pointer does not fit");
        SetTarget(target);
        std::memcpy(_op, &method, sizeof(M));
        _opKind = OpKind::Member;
        _ops = &MemberOps<C, M>::kOps;
    }
    template <class C, class M>
    requires std::is_member_function_pointer_v<M> EventHandler(C& target, M method) : EventHandler(&target, method) {}

    // A free or static function.
    template <class F>
    requires std::is_pointer_v<F> && std::is_function_v<std::remove_pointer_t<F>> EventHandler(
        F function) {  // NOLINT: implicit
        if (!function) throw std::invalid_argument("EventHandler: the function is null");
        static_assert(sizeof(F) <= sizeof(_op));
        std::memcpy(_op, &function, sizeof(F));
        _opKind = OpKind::Function;
        _ops = &FunctionOps<F>::kOps;
    }

    // A lambda or function object with one non-template call operator. Equal to another callable
    // handler with the same `identity` (and owner): keep the identity to unsubscribe.
    template <class F>
    static EventHandler Callable(const void* identity, F function) {
        EventHandler handler;
        handler.InitCallable(identity, std::move(function));
        return handler;
    }
    // The same, skipped once `owner` is destroyed.
    template <class F>
    static EventHandler Callable(engine::Handled& owner, const void* identity, F function) {
        EventHandler handler;
        handler.SetTarget(&owner);
        handler.InitCallable(identity, std::move(function));
        return handler;
    }

    // Picks one overload by its function type: Of<void(CameraCode, float)>(this, &X::ChangeCamera).
    template <class Sig, class C, class B>
    requires std::is_function_v<Sig>
    static EventHandler Of(C* target, Sig B::*method) { return EventHandler(target, method); }

    bool IsEmpty() const { return _ops == nullptr; }
    // False when empty or when its target (or owner) has been destroyed.
    bool IsTargetAlive() const { return _ops && (_targetKind != TargetKind::Handled || ResolveTarget()); }
    size_t ParameterCount() const { return _ops ? _ops->count : 0; }
    // The type a value must be kept as for parameter `i` (Arg for a parameter that takes anything).
    const std::type_info& ParameterType(size_t i) const { return *_ops->params[i]; }
    // "(int, bool)", for messages.
    std::string ParameterList() const {
        std::string text = "(";
        for (size_t i = 0; i < ParameterCount(); ++i) text += (i ? ", " : "") + TypeNameOf(*_ops->params[i]);
        return text + ")";
    }

    // Calls the operation when the values fit; tells why not otherwise. A failure inside the
    // operation goes on to the caller.
    InvokeResult TryInvoke(const ArgList& args, Arg* result = nullptr) const {
        if (!_ops) return {InvokeStatus::Empty};
        return _ops->invoke(*this, args, result);
    }

    // For a sender of one list of values to many handlers: when the values fit this handler, calls
    // it and the handlers after it, up to `last`, that share its signature and its kind of target
    // and operation, so such a run costs one dispatch and one check of the values; those whose
    // target is gone are skipped. Returns the first handler not reached, or this one, uncalled,
    // when it is empty or the values do not fit it (TryInvoke tells why). Results are dropped; a
    // failure inside an operation goes on to the caller.
    const EventHandler* InvokeRun(const EventHandler* last, const ArgList& args) const {
        return _ops ? _ops->callRun(this, last, args) : this;
    }

    // The same as TryInvoke, but every outcome other than Called is thrown: HandlerTargetError,
    // ArgumentCountError or ArgumentTypeError.
    void Invoke(const ArgList& args, Arg* result = nullptr) const {
        InvokeResult outcome = TryInvoke(args, result);
        if (!outcome.Called()) ThrowFor(outcome, args);
    }

    // The exception Invoke throws for an outcome other than Called.
    [[noreturn]] void ThrowFor(InvokeResult outcome, const ArgList& args) const {
        switch (outcome.status) {
            case InvokeStatus::Empty: throw HandlerTargetError("the handler is empty");
            case InvokeStatus::TargetGone: throw HandlerTargetError("the handler's target has been destroyed");
            case InvokeStatus::CountMismatch:
                throw ArgumentCountError("a handler of " + ParameterList() + " was given " +
                                         std::to_string(args.Size()) + " values " + ValueList(args));
            case InvokeStatus::TypeMismatch:
            case InvokeStatus::Called: break;
        }
        const auto i = static_cast<size_t>(outcome.argIndex);
        throw ArgumentTypeError("a handler of " + ParameterList() + " was given " + ValueList(args) + ": value " +
                                std::to_string(i) + " is " + args[i].TypeName() + ", parameter " + std::to_string(i) +
                                " takes " + TypeNameOf(*_ops->params[i]));
    }

    friend bool operator==(const EventHandler& a, const EventHandler& b) {
        return a._opKind == b._opKind && a._targetKind == b._targetKind && a._handled == b._handled &&
               a._raw == b._raw && std::memcmp(a._op, b._op, sizeof(a._op)) == 0;
    }

private:
    enum class TargetKind : uint8_t { None, Handled, Raw };
    enum class OpKind : uint8_t { None, Member, Function, Callable };
    enum class Liveness : uint8_t { Handle, Component, Object };
    // What every handler of one signature and one kind of target and operation shares.
    struct Ops {
        InvokeResult (*invoke)(const EventHandler&, const ArgList&, Arg*);
        const EventHandler* (*callRun)(const EventHandler* first, const EventHandler* last, const ArgList& args);
        const std::type_info* const* params;
        uint32_t count;
    };

    template <class C, class M>
    struct MemberOps {
        using Traits = detail::MemberTraits<M>;
        static InvokeResult Invoke(const EventHandler& self, const ArgList& args, Arg* result) {
            C* object = self.LiveTarget<C>();
            if (!object) [[unlikely]]
                return {InvokeStatus::TargetGone};
            const M fn = self.Operation<M>();
            return Traits::Invoke(args, result, [&](auto&&... a) -> decltype(auto) {
                return (object->*fn)(std::forward<decltype(a)>(a)...);
            });
        }
        static const EventHandler* Run(const EventHandler* handler, const EventHandler* last, const ArgList& args) {
            if (!Traits::kAccepts(args)) [[unlikely]]
                return handler;
            Traits::WithAccepted(args, [&](auto&... a) {
                do {
                    if (C* object = handler->LiveTarget<C>()) [[likely]]
                        (object->*handler->Operation<M>())(a...);
                } while (++handler != last && handler->_ops == &kOps);
            });
            return handler;
        }
        static constexpr Ops kOps{&Invoke, &Run, Traits::Sig::kTypes, Traits::Sig::kCount};
    };

    template <class F>
    struct FunctionOps {
        using Traits = detail::FunctionTraits<F>;
        static InvokeResult Invoke(const EventHandler& self, const ArgList& args, Arg* result) {
            return Traits::Invoke(args, result, self.Operation<F>());
        }
        static const EventHandler* Run(const EventHandler* handler, const EventHandler* last, const ArgList& args) {
            if (!Traits::kAccepts(args)) [[unlikely]]
                return handler;
            Traits::WithAccepted(args, [&](auto&... a) {
                do handler->Operation<F>()(a...);
                while (++handler != last && handler->_ops == &kOps);
            });
            return handler;
        }
        static constexpr Ops kOps{&Invoke, &Run, Traits::Sig::kTypes, Traits::Sig::kCount};
    };

    template <class F>
    struct CallableOps {
        using Traits = detail::CallableTraits<F>;
        static bool OwnerAlive(const EventHandler& self) {
            return self._targetKind != TargetKind::Handled || self.ResolveTarget();
        }
        static InvokeResult Invoke(const EventHandler& self, const ArgList& args, Arg* result) {
            if (!OwnerAlive(self)) return {InvokeStatus::TargetGone};
            return Traits::Invoke(args, result, *static_cast<F*>(self._callable.get()));
        }
        static const EventHandler* Run(const EventHandler* handler, const EventHandler* last, const ArgList& args) {
            if (!Traits::kAccepts(args)) [[unlikely]]
                return handler;
            Traits::WithAccepted(args, [&](auto&... a) {
                do {
                    if (OwnerAlive(*handler)) (*static_cast<F*>(handler->_callable.get()))(a...);
                } while (++handler != last && handler->_ops == &kOps);
            });
            return handler;
        }
        static constexpr Ops kOps{&Invoke, &Run, Traits::Sig::kTypes, Traits::Sig::kCount};
    };

    // The operation kept in _op.
    template <class T>
    T Operation() const {
        T op;
        std::memcpy(&op, _op, sizeof(T));
        return op;
    }

    static std::string ValueList(const ArgList& args) {
        std::string text = "(";
        for (size_t i = 0; i < args.Size(); ++i) text += (i ? ", " : "") + args[i].TypeName();
        return text + ")";
    }

    template <class C>
    void SetTarget(C* target) {
        using Plain = std::remove_const_t<C>;
        Plain* mutableTarget = const_cast<Plain*>(target);
        _raw = static_cast<void*>(mutableTarget);
        if constexpr (std::is_base_of_v<engine::Handled, Plain>) {
            auto* handled = static_cast<engine::Handled*>(mutableTarget);
            _targetKind = TargetKind::Handled;
            _handled = engine::Ref<engine::Handled>(handled);
            if constexpr (std::is_base_of_v<engine::Component, Plain>)
                _liveness = Liveness::Component;
            else if constexpr (std::is_base_of_v<engine::Object, Plain>)
                _liveness = Liveness::Object;
            else if (dynamic_cast<engine::Component*>(handled))
                _liveness = Liveness::Component;
            else if (dynamic_cast<engine::Object*>(handled))
                _liveness = Liveness::Object;
        } else {
            _targetKind = TargetKind::Raw;
        }
    }

    // The target, or nullptr when it is gone or being destroyed; C is the class it was made with,
    // so the liveness rule is known without looking it up.
    template <class C>
    C* LiveTarget() const {
        if constexpr (std::is_base_of_v<engine::Handled, std::remove_const_t<C>>) {
            engine::Handled* h = _handled.Get();
            if (!h) return nullptr;
            C* target = static_cast<C*>(h);
            if constexpr (std::is_base_of_v<engine::Component, std::remove_const_t<C>> ||
                          std::is_base_of_v<engine::Object, std::remove_const_t<C>>) {
                // The same address, read from the handler rather than through the handle table, so
                // the two reads need not wait for each other.
                target = static_cast<C*>(_raw);
                if (target->IsDestroyPending()) return nullptr;
            } else if (_liveness != Liveness::Handle) {
                return static_cast<C*>(ResolveTarget());
            }
            return target;
        } else {
            return static_cast<C*>(_raw);
        }
    }

    // The target's address, or nullptr when it is gone or being destroyed.
    void* ResolveTarget() const {
        if (_targetKind != TargetKind::Handled) return _raw;
        engine::Handled* h = _handled.Get();
        if (!h) return nullptr;
        switch (_liveness) {
            case Liveness::Component:
                if (static_cast<engine::Component*>(h)->IsDestroyPending()) return nullptr;
                break;
            case Liveness::Object:
                if (static_cast<engine::Object*>(h)->IsDestroyPending()) return nullptr;
                break;
            case Liveness::Handle: break;
        }
        return _raw;
    }

    template <class F>
    void InitCallable(const void* identity, F function) {
        std::memcpy(_op, &identity, sizeof(identity));
        _opKind = OpKind::Callable;
        _callable = std::make_shared<F>(std::move(function));
        _ops = &CallableOps<F>::kOps;
    }

    // What a call reads comes first, in one cache line with the rest.
    const Ops* _ops = nullptr;
    engine::Ref<engine::Handled> _handled;
    void* _raw = nullptr;
    alignas(8) unsigned char _op[16] = {};
    std::shared_ptr<void> _callable;  // lambdas only: copies share the function object
    TargetKind _targetKind = TargetKind::None;
    OpKind _opKind = OpKind::None;
    Liveness _liveness = Liveness::Handle;
};

// A handler whose parameters take exactly the values `Expected...`; typed events that accept one
// parameter list only take these, so a handler of another list does not compile (the constraint
// kParamsMatch names the mismatch).
template <class... Expected>
class TypedEventHandler : public EventHandler {
public:
    template <class C, class M>
    requires std::is_member_function_pointer_v<M> && kParamsMatch<typename detail::MemberTraits<M>::Params, Expected...>
    TypedEventHandler(C* target, M method) : EventHandler(target, method) {}  // NOLINT: implicit
    template <class C, class M>
    requires std::is_member_function_pointer_v<M> && kParamsMatch<typename detail::MemberTraits<M>::Params, Expected...>
    TypedEventHandler(C& target, M method) : EventHandler(&target, method) {}  // NOLINT: implicit
    template <class F>
    requires std::is_pointer_v<F> && std::is_function_v<std::remove_pointer_t<F>> &&
        kParamsMatch<typename detail::FunctionTraits<F>::Params, Expected...>
        TypedEventHandler(F function) : EventHandler(function) {}  // NOLINT: implicit

    template <class F>
    requires kParamsMatch<typename detail::CallableTraits<F>::Params, Expected...>
    static TypedEventHandler Callable(const void* identity, F function) {
        return TypedEventHandler(EventHandler::Callable(identity, std::move(function)));
    }
    template <class F>
    requires kParamsMatch<typename detail::CallableTraits<F>::Params, Expected...>
    static TypedEventHandler Callable(engine::Handled& owner, const void* identity, F function) {
        return TypedEventHandler(EventHandler::Callable(owner, identity, std::move(function)));
    }
    template <class Sig, class C, class B>
    requires std::is_function_v<Sig>
    static TypedEventHandler Of(C* target, Sig B::*method) { return TypedEventHandler(target, method); }

private:
    explicit TypedEventHandler(EventHandler checked) : EventHandler(std::move(checked)) {}
};

}  // namespace Core
