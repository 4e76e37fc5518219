/*
 * Checks the general event handler: how it matches values to parameters, reports errors, returns
 * results, compares with others and notices a dead target. Values are held in Arg, gathered in an
 * ArgList and passed to Invoke(), which throws on a mismatch, or to TryInvoke(), which returns a
 * status. The text in Target::seen shows whether a method was called and with what. Further checks
 * cover typed handlers at compile time and the copying and moving of the argument containers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "game/events/event_enums.h"
#include "game/events/event_handler.h"
#include "game/events/game_events.h"

namespace {

using Core::Arg;
using Core::ArgList;
using Core::CameraCode;
using Core::EventHandler;
using Core::InvokeStatus;

struct Target {
    std::string seen;
    void IntBool(int32_t a, bool b) { seen = std::to_string(a) + (b ? " true" : " false"); }
    void Float(float f) { seen = std::to_string(f); }
    void Code(CameraCode c) { seen = "code " + std::to_string(static_cast<int>(c)); }
    void Text(const std::string& a, std::string_view b, const char* c) { seen = a + std::string(b) + c; }
    void Vector(engine::Vec3 v) { seen = std::to_string(v.x + v.y + v.z); }
    void Request(Core::RequestCoinEventArgs& e) { e.numberOfCoins = 12; }
    void ConstRequest(const Core::RequestCoinEventArgs* e) { seen = std::to_string(e->numberOfCoins); }
    void Anything(const Arg& a) { seen = a.HasValue() ? a.TypeName() : "none"; }
    int32_t Twice(int32_t v) const { return 2 * v; }
    // The name Overload alone does not say which of the two is meant, so a test picks one by
    // signature through Of<>().
    void Overload(int32_t) { seen = "one"; }
    void Overload(int32_t, int32_t) { seen = "two"; }
};

TEST(EventHandler, ValuesMeetParametersByPositionAndExactType) {
    Target t;
    // Two rows depend on their order: the one that takes this object by reference writes 12 into
    // it, and the later const-pointer row expects to read that 12.
    Core::RequestCoinEventArgs request;
    struct Case {
        const char* what;
        EventHandler handler;
        ArgList args;
        InvokeStatus status;
        int32_t argIndex;
        std::string seen;
    };
    // Number types are not converted: a double is not accepted for a float, nor an int for a bool
    // or an enum. Text in any of three forms reaches a string, a view or a character pointer. An
    // object for a reference must come as a non-null pointer. argIndex counts from 0 and is -1
    // when no single value is at fault.
    const Case cases[] = {
        {"int and bool", {&t, &Target::IntBool}, {5, true}, InvokeStatus::Called, -1, "5 true"},
        {"too few values", {&t, &Target::IntBool}, {5}, InvokeStatus::CountMismatch, -1, ""},
        {"too many values", {&t, &Target::IntBool}, {5, true, 1}, InvokeStatus::CountMismatch, -1, ""},
        {"float for an int", {&t, &Target::IntBool}, {5.0f, true}, InvokeStatus::TypeMismatch, 0, ""},
        {"int for a bool", {&t, &Target::IntBool}, {5, 1}, InvokeStatus::TypeMismatch, 1, ""},
        {"double for a float", {&t, &Target::Float}, {0.5}, InvokeStatus::TypeMismatch, 0, ""},
        {"int for an enum", {&t, &Target::Code}, {2}, InvokeStatus::TypeMismatch, 0, ""},
        {"enum of another type", {&t, &Target::Code}, {Core::ScreenCode::GamePlay}, InvokeStatus::TypeMismatch, 0, ""},
        {"its own enum", {&t, &Target::Code}, {CameraCode::LevelLose}, InvokeStatus::Called, -1, "code 2"},
        {"text in three forms",
         {&t, &Target::Text},
         {"a", std::string("b"), std::string_view("c")},
         InvokeStatus::Called,
         -1,
         "abc"},
        {"a 3-vector is one value",
         {&t, &Target::Vector},
         {engine::Vec3(1, 2, 3)},
         InvokeStatus::Called,
         -1,
         "6.000000"},
        {"request object by pointer", {&t, &Target::Request}, {&request}, InvokeStatus::Called, -1, ""},
        {"request object by value is not a reference",
         {&t, &Target::Request},
         {request},
         InvokeStatus::TypeMismatch,
         0,
         ""},
        {"a null pointer for a reference",
         {&t, &Target::Request},
         {static_cast<Core::RequestCoinEventArgs*>(nullptr)},
         InvokeStatus::TypeMismatch,
         0,
         ""},
        {"mutable pointer for a const pointer",
         {&t, &Target::ConstRequest},
         {&request},
         InvokeStatus::Called,
         -1,
         "12"},
        {"anything takes a value", {&t, &Target::Anything}, {7}, InvokeStatus::Called, -1, "int"},
        {"anything takes none", {&t, &Target::Anything}, {Arg()}, InvokeStatus::Called, -1, "none"},
        {"an empty handler", EventHandler(), {}, InvokeStatus::Empty, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share t, so text left by an earlier call would look like a call in a case that
        // must make none.
        t.seen.clear();
        const Core::InvokeResult outcome = c.handler.TryInvoke(c.args);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.argIndex, c.argIndex);
        EXPECT_EQ(t.seen, c.seen);
    }
    EXPECT_EQ(request.numberOfCoins, 12) << "the handler writes through to the sender's object";
}

TEST(EventHandler, InvokeThrowsANamedErrorForEachMismatch) {
    Target t;
    EventHandler handler(&t, &Target::IntBool);
    EXPECT_THROW(handler.Invoke({5}), Core::ArgumentCountError);
    // The whole message is compared, which EXPECT_THROW cannot do. Positions in it count from 0,
    // so the second value, 1.5f, is value 1.
    try {
        handler.Invoke({5, 1.5f});
        FAIL() << "expected ArgumentTypeError";
    } catch (const Core::ArgumentTypeError& error) {
        EXPECT_STREQ(error.what(),
                     "a handler of (int, bool) was given (int, float): value 1 is float, parameter 1 takes bool");
    }
    EXPECT_THROW(EventHandler().Invoke({}), Core::HandlerTargetError);
}

TEST(EventHandler, ResultReachesTheCallerAndVoidGivesNone) {
    Target t;
    // Starts as 99, so the 42 must have been written by the call.
    Arg result = 99;
    EventHandler(&t, &Target::Twice).Invoke({21}, &result);
    ASSERT_TRUE(result.Is<int32_t>());
    EXPECT_EQ(result.Get<int32_t>(), 42);

    const Target& constTarget = t;
    EventHandler(&constTarget, &Target::Twice).Invoke({5}, &result);
    EXPECT_EQ(result.Get<int32_t>(), 10);

    // A void handler empties the result, so the 10 from the call before cannot be mistaken for its
    // own.
    EventHandler(&t, &Target::Float).Invoke({1.0f}, &result);
    EXPECT_FALSE(result.HasValue());

    const auto lambda = EventHandler::Callable(&t, [](const std::string& s) { return s + "!"; });
    lambda.Invoke({"hi"}, &result);
    EXPECT_EQ(result.Get<std::string>(), "hi!");
}

TEST(EventHandler, EqualityIsSameTargetAndSameOperation) {
    Target a, b;
    // Only its address matters: it is the key by which lambdas, which have no equality of their
    // own, are compared.
    static int identity;
    // The unary plus turns the lambda into a plain function pointer, which gives both handlers the
    // same address to compare.
    auto twiceFree = +[](int32_t v) { return v * 2; };
    EXPECT_EQ(EventHandler(&a, &Target::Float), EventHandler(&a, &Target::Float));
    EXPECT_NE(EventHandler(&a, &Target::Float), EventHandler(&b, &Target::Float));
    EXPECT_NE(EventHandler(&a, &Target::Float), EventHandler(&a, &Target::Code));
    EXPECT_NE(EventHandler::Of<void(int32_t)>(&a, &Target::Overload),
              EventHandler::Of<void(int32_t, int32_t)>(&a, &Target::Overload));
    EXPECT_EQ(EventHandler(twiceFree), EventHandler(twiceFree));
    EXPECT_EQ(EventHandler::Callable(&identity, [] {}), EventHandler::Callable(&identity, [](int32_t) {}))
        << "callables compare by their identity only";
    EXPECT_NE(EventHandler::Callable(&identity, [] {}), EventHandler::Callable(&a, [] {}));
    EXPECT_NE(EventHandler(), EventHandler(&a, &Target::Float));
}

TEST(EventHandler, OverloadPickedBySignatureCallsThatOverload) {
    Target t;
    EventHandler::Of<void(int32_t, int32_t)>(&t, &Target::Overload).Invoke({1, 2});
    EXPECT_EQ(t.seen, "two");
}

class Owned : public engine::Component {
public:
    int calls = 0;
    void Hit() { ++calls; }
};

TEST(EventHandler, DestroyedTargetOrOwnerIsReportedNeverCalled) {
    engine::Engine engine;
    engine::Object& object = engine.CreateScene("Main").CreateObject("o");
    Owned& owned = object.AddComponent<Owned>();
    int lambdaCalls = 0;
    EventHandler member(&owned, &Owned::Hit);
    // Takes the owner whose life bounds the handler, the identity used for comparing, and the
    // lambda itself.
    EventHandler tied = EventHandler::Callable(owned, &lambdaCalls, [&] { ++lambdaCalls; });

    member.Invoke({});
    tied.Invoke({});
    EXPECT_EQ(owned.calls, 1);
    EXPECT_EQ(lambdaCalls, 1);

    // Destroy() leaves the removal to the next frame. Handlers must refuse from this moment on,
    // and after the frame they must still find the target gone without calling into it.
    engine.Destroy(object);
    EXPECT_EQ(member.TryInvoke({}).status, InvokeStatus::TargetGone) << "a pending destroy counts";
    engine.Frame(1.0f / 60.0f);
    EXPECT_FALSE(member.IsTargetAlive());
    EXPECT_EQ(member.TryInvoke({}).status, InvokeStatus::TargetGone);
    EXPECT_EQ(tied.TryInvoke({}).status, InvokeStatus::TargetGone);
    EXPECT_EQ(lambdaCalls, 1);
}

// Typed handlers accept only their parameter list; checked when this file compiles.
namespace typed_checks {
using IntHandler = Core::TypedEventHandler<int32_t>;
using TextHandler = Core::TypedEventHandler<std::string, float, int32_t>;
struct Bar {
    void Fill(const std::string&, float, int32_t) {}
    void FillView(std::string_view, float, int32_t) {}
    void FillWrong(const std::string&, double, int32_t) {}
    void Int(int32_t) {}
    void Float(float) {}
};
// A handler's parameters must fit the list, with std::string_view accepted where the list names
// std::string. A wrong type, such as double for float, or a wrong count makes the constructor
// unavailable, so the mistake does not compile.
static_assert(std::is_constructible_v<IntHandler, Bar*, void (Bar::*)(int32_t)>);
static_assert(!std::is_constructible_v<IntHandler, Bar*, void (Bar::*)(float)>);
static_assert(std::is_constructible_v<TextHandler, Bar*, decltype(&Bar::Fill)>);
static_assert(std::is_constructible_v<TextHandler, Bar*, decltype(&Bar::FillView)>);
static_assert(!std::is_constructible_v<TextHandler, Bar*, decltype(&Bar::FillWrong)>);
static_assert(!std::is_constructible_v<Core::TypedEventHandler<>, Bar*, decltype(&Bar::Int)>);
// A general handler does not turn into a typed one.
static_assert(!std::is_constructible_v<IntHandler, EventHandler>);
}  // namespace typed_checks

TEST(ArgList, KeepsValuesInOrderBeyondTheInlineCount) {
    // Six values are more than the list holds inline, and 40 characters are too long for the usual
    // in-object string storage, so separately allocated memory is copied and moved as well.
    ArgList list{1, 2.5f, true, "four", engine::Vec3(5, 5, 5), std::string(40, 'x')};
    // Copied before the move, because the source no longer has its values afterwards.
    ArgList copy = list;
    ArgList moved = std::move(list);
    for (const ArgList* l : {&copy, &moved}) {
        ASSERT_EQ(l->Size(), 6u);
        EXPECT_EQ((*l)[0].Get<int32_t>(), 1);
        EXPECT_EQ((*l)[1].Get<float>(), 2.5f);
        EXPECT_TRUE((*l)[2].Get<bool>());
        EXPECT_EQ((*l)[3].Get<std::string>(), "four");
        EXPECT_EQ((*l)[4].Get<engine::Vec3>(), engine::Vec3(5, 5, 5));
        EXPECT_EQ((*l)[5].Get<std::string>(), std::string(40, 'x'));
    }
}

TEST(Arg, BoxedValuesCopyAndMoveIndependently) {
    struct Big {
        double values[8] = {};
    };
    Big big;
    big.values[7] = 3.0;
    Arg a = big;
    Arg b = a;
    // Writing 4.0 through b leaves a at 3.0, so the copy has storage of its own. The move then
    // hands the 4.0 to c.
    b.Get<Big>().values[7] = 4.0;
    Arg c = std::move(b);
    EXPECT_EQ(a.Get<Big>().values[7], 3.0);
    EXPECT_EQ(c.Get<Big>().values[7], 4.0);
    EXPECT_FALSE(b.HasValue());  // NOLINT: moved-from state is specified as empty
}

}  // namespace
