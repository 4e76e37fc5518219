#pragma once
// The value model of a serialized object graph: class objects with named members, arrays, and the
// primitive values the format carries. Objects and arrays are shared by pointer, so a graph that
// refers to one object twice keeps a single node.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine::nrbf {

// BinaryTypeEnumeration: how a member or array element is declared in the stream.
enum class BinaryType : uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

// PrimitiveTypeEnumeration. None (0) and 4 are not used by the format.
enum class PrimitiveType : uint8_t {
    None = 0,
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

// A declared type: the binary type and its additional information.
struct TypeSpec {
    BinaryType binaryType = BinaryType::Object;
    PrimitiveType primitiveType = PrimitiveType::None;  // Primitive and PrimitiveArray only
    std::string className;                              // SystemClass and Class only
    std::string libraryName;                            // Class only

    static TypeSpec Primitive(PrimitiveType type) { return {BinaryType::Primitive, type, {}, {}}; }
    static TypeSpec String() { return {BinaryType::String, PrimitiveType::None, {}, {}}; }
    static TypeSpec Object() { return {BinaryType::Object, PrimitiveType::None, {}, {}}; }
    static TypeSpec SystemClass(std::string name) {
        return {BinaryType::SystemClass, PrimitiveType::None, std::move(name), {}};
    }
    static TypeSpec Class(std::string name, std::string library) {
        return {BinaryType::Class, PrimitiveType::None, std::move(name), std::move(library)};
    }
    static TypeSpec PrimitiveArray(PrimitiveType type) { return {BinaryType::PrimitiveArray, type, {}, {}}; }

    friend bool operator==(const TypeSpec&, const TypeSpec&) = default;
};

// A UTF-16 code unit, as the runtime's char.
struct Char {
    char16_t code = 0;
    friend bool operator==(Char, Char) = default;
};
// The runtime writes decimals as their invariant-culture text.
struct Decimal {
    std::string text;
    friend bool operator==(const Decimal&, const Decimal&) = default;
};
// Ticks in the low 62 bits, the kind (unspecified, UTC, local) in the top two.
struct DateTime {
    int64_t raw = 0;
    friend bool operator==(DateTime, DateTime) = default;
};
struct TimeSpan {
    int64_t ticks = 0;
    friend bool operator==(TimeSpan, TimeSpan) = default;
};
// A reference to an object that encloses the one holding it: how Read keeps a cycle without owning
// it twice. Write turns it back into a reference to the enclosing object with that objectId.
struct BackReference {
    int32_t objectId = 0;
    friend bool operator==(BackReference, BackReference) = default;
};

struct ClassObject;
struct ArrayObject;
using ObjectPtr = std::shared_ptr<ClassObject>;
using ArrayPtr = std::shared_ptr<ArrayObject>;

// One member value or array element. Text is UTF-8 bytes, passed through unchecked.
struct Value {
    using Storage =
        std::variant<std::monostate, bool, int8_t, uint8_t, int16_t, uint16_t, int32_t, uint32_t, int64_t, uint64_t,
                     float, double, Char, Decimal, DateTime, TimeSpan, std::string, ObjectPtr, ArrayPtr, BackReference>;

    Value() = default;
    Value(bool v) : data(v) {}
    Value(int8_t v) : data(v) {}
    Value(uint8_t v) : data(v) {}
    Value(int16_t v) : data(v) {}
    Value(uint16_t v) : data(v) {}
    Value(int32_t v) : data(v) {}
    Value(uint32_t v) : data(v) {}
    Value(int64_t v) : data(v) {}
    Value(uint64_t v) : data(v) {}
    Value(float v) : data(v) {}
    Value(double v) : data(v) {}
    Value(Char v) : data(v) {}
    Value(Decimal v) : data(std::move(v)) {}
    Value(DateTime v) : data(v) {}
    Value(TimeSpan v) : data(v) {}
    Value(std::string v) : data(std::move(v)) {}
    Value(std::string_view v) : data(std::string(v)) {}
    Value(const char* v) : data(std::string(v)) {}
    Value(ObjectPtr v);
    Value(ArrayPtr v);
    Value(BackReference v) : data(v) {}
    Value(ClassObject object);
    Value(ArrayObject array);

    bool IsNull() const { return std::holds_alternative<std::monostate>(data); }
    template <class T>
    const T* As() const {
        return std::get_if<T>(&data);
    }
    // The object or array, or null when the value holds something else.
    const ClassObject* Object() const;
    const ArrayObject* Array() const;

    Storage data;
};

struct Member {
    std::string name;
    Value value;
    // The declared type. Read fills it from the stream (none for records without types); for Write,
    // none means "derive it from the value", which is needed to say e.g. that a null is a string.
    std::optional<TypeSpec> type = std::nullopt;
};

struct ClassObject {
    std::string className;    // qualified name, e.g. "Core.CoinSaveData"
    std::string libraryName;  // empty: the system library
    std::vector<Member> members;
    // Written inline where it is used, as the runtime writes structs; otherwise once, by reference.
    bool valueType = false;
    // The id the object had in the stream it was read from; Write assigns its own ids.
    int32_t objectId = 0;

    const Member* Find(std::string_view name) const;
};

struct ArrayObject {
    TypeSpec elementType;
    std::vector<Value> elements;
    int32_t objectId = 0;  // as ClassObject::objectId
};

// The declared type the writer uses for a value when a member or element says none.
TypeSpec TypeOf(const Value& value);

}  // namespace engine::nrbf
