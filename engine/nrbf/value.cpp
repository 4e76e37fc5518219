/*
 * Builds values that hold class objects or arrays, looks members up by name, and works out a
 * declared type for a value that comes without one. TypeOf tries the primitive alternatives first,
 * then text, class objects and arrays, and falls back to a plain object. For an array the answer
 * depends on its declared element type alone and not on its elements, so an empty array gets the
 * same type as a full one.
 */
#include "engine/nrbf/value.h"

namespace engine::nrbf {

Value::Value(ObjectPtr v) : data(std::move(v)) {}
Value::Value(ArrayPtr v) : data(std::move(v)) {}
// Moves the object into a new shared node, so copies of this Value refer to that one node instead
// of duplicating the object. The definition needs ClassObject to be complete, which it is not yet
// where the header declares Value.
Value::Value(ClassObject object) : data(std::make_shared<ClassObject>(std::move(object))) {}
Value::Value(ArrayObject array) : data(std::make_shared<ArrayObject>(std::move(array))) {}

// Null has two causes here: the value holds another alternative, or it holds an ObjectPtr that is
// itself empty. IsNull is false in the second case, since it looks for monostate only.
const ClassObject* Value::Object() const {
    const ObjectPtr* p = As<ObjectPtr>();
    return p ? p->get() : nullptr;
}

const ArrayObject* Value::Array() const {
    const ArrayPtr* p = As<ArrayPtr>();
    return p ? p->get() : nullptr;
}

// Linear search in stream order; with duplicate names the first member wins. The pointer leads
// into the members vector, so adding or removing members can invalidate it.
const Member* ClassObject::Find(std::string_view name) const {
    for (const Member& m : members) {
        if (m.name == name) return &m;
    }
    return nullptr;
}

namespace {

std::string_view PrimitiveTypeName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean: return "System.Boolean";
        case PrimitiveType::Byte: return "System.Byte";
        case PrimitiveType::Char: return "System.Char";
        case PrimitiveType::Decimal: return "System.Decimal";
        case PrimitiveType::Double: return "System.Double";
        case PrimitiveType::Int16: return "System.Int16";
        case PrimitiveType::Int32: return "System.Int32";
        case PrimitiveType::Int64: return "System.Int64";
        case PrimitiveType::SByte: return "System.SByte";
        case PrimitiveType::Single: return "System.Single";
        case PrimitiveType::TimeSpan: return "System.TimeSpan";
        case PrimitiveType::DateTime: return "System.DateTime";
        case PrimitiveType::UInt16: return "System.UInt16";
        case PrimitiveType::UInt32: return "System.UInt32";
        case PrimitiveType::UInt64: return "System.UInt64";
        case PrimitiveType::String: return "System.String";
        default: return "";
    }
}

struct PrimitiveVisitor {
    PrimitiveType operator()(bool) const { return PrimitiveType::Boolean; }
    PrimitiveType operator()(int8_t) const { return PrimitiveType::SByte; }
    PrimitiveType operator()(uint8_t) const { return PrimitiveType::Byte; }
    PrimitiveType operator()(int16_t) const { return PrimitiveType::Int16; }
    PrimitiveType operator()(uint16_t) const { return PrimitiveType::UInt16; }
    PrimitiveType operator()(int32_t) const { return PrimitiveType::Int32; }
    PrimitiveType operator()(uint32_t) const { return PrimitiveType::UInt32; }
    PrimitiveType operator()(int64_t) const { return PrimitiveType::Int64; }
    PrimitiveType operator()(uint64_t) const { return PrimitiveType::UInt64; }
    PrimitiveType operator()(float) const { return PrimitiveType::Single; }
    PrimitiveType operator()(double) const { return PrimitiveType::Double; }
    PrimitiveType operator()(Char) const { return PrimitiveType::Char; }
    PrimitiveType operator()(const Decimal&) const { return PrimitiveType::Decimal; }
    PrimitiveType operator()(DateTime) const { return PrimitiveType::DateTime; }
    PrimitiveType operator()(TimeSpan) const { return PrimitiveType::TimeSpan; }
    // Overload resolution prefers the exact non-template overloads above, so this one takes what
    // is left: monostate, text, objects, arrays and back references. A new primitive alternative
    // in Storage would land here silently unless it gets its own overload.
    PrimitiveType operator()(const auto&) const { return PrimitiveType::None; }
};

PrimitiveType PrimitiveOf(const Value::Storage& data) { return std::visit(PrimitiveVisitor{}, data); }

// The runtime's name for an array type whose elements are declared as `element`.
std::string ArrayTypeName(const TypeSpec& element) {
    // Elements that are arrays themselves end up with two pairs of brackets: an element type of
    // PrimitiveArray with Int32 gives "System.Int32[][]", while a plain Primitive Int32 gives
    // "System.Int32[]".
    switch (element.binaryType) {
        case BinaryType::Primitive: return std::string(PrimitiveTypeName(element.primitiveType)) + "[]";
        case BinaryType::String: return "System.String[]";
        case BinaryType::Object: return "System.Object[]";
        case BinaryType::SystemClass:
        case BinaryType::Class: return element.className + "[]";
        case BinaryType::ObjectArray: return "System.Object[][]";
        case BinaryType::StringArray: return "System.String[][]";
        case BinaryType::PrimitiveArray: return std::string(PrimitiveTypeName(element.primitiveType)) + "[][]";
    }
    return "System.Object[]";
}

}  // namespace

TypeSpec TypeOf(const Value& value) {
    PrimitiveType primitive = PrimitiveOf(value.data);
    if (primitive != PrimitiveType::None) return TypeSpec::Primitive(primitive);
    if (value.As<std::string>()) return TypeSpec::String();
    if (const ClassObject* object = value.Object()) {
        if (object->libraryName.empty()) return TypeSpec::SystemClass(object->className);
        return TypeSpec::Class(object->className, object->libraryName);
    }
    if (const ArrayObject* array = value.Array()) {
        const TypeSpec& e = array->elementType;
        // Arrays of objects, strings and primitives have binary types of their own. Other arrays
        // are declared as a class whose name ends in brackets: elements of Class "A.B" give Class
        // "A.B[]" in the same library, and elements of ObjectArray give SystemClass
        // "System.Object[][]".
        switch (e.binaryType) {
            case BinaryType::Object: return {BinaryType::ObjectArray, PrimitiveType::None, {}, {}};
            case BinaryType::String: return {BinaryType::StringArray, PrimitiveType::None, {}, {}};
            case BinaryType::Primitive: return TypeSpec::PrimitiveArray(e.primitiveType);
            case BinaryType::Class: return TypeSpec::Class(ArrayTypeName(e), e.libraryName);
            default: return TypeSpec::SystemClass(ArrayTypeName(e));
        }
    }
    // Reached by null, by a back reference and by an empty object or array pointer, none of which
    // tells what type was meant.
    return TypeSpec::Object();
}

}  // namespace engine::nrbf
