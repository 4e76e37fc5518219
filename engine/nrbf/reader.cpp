/*
 * Turns a serialized byte stream into a graph of objects in two stages. The first walks the bytes
 * once with a shared cursor, reads records recursively and registers each object, array and text
 * under its id, leaving references as bare ids. The second starts at the root and swaps those ids
 * for what they name, which is why an object may be referenced before it appears, while libraries
 * and class layouts must come before their use. Both stages draw on the same budgets for elements
 * and text, and both report bad input by throwing FormatError with a byte offset.
 */
#include "engine/nrbf/reader.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/nrbf/internal/records.h"

namespace engine::nrbf {
namespace {

// Prints two digits, so it suits values up to 0xFF; higher bits would be dropped.
std::string Hex(unsigned value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    return std::string("0x") + kDigits[(value >> 4) & 0xF] + kDigits[value & 0xF];
}

// An array of classes is not covered: it is declared as a class whose name ends in "[]", as
// dictionary.cpp does for its pairs. ReadSlot and CheckReferenceFits therefore let class slots
// take arrays.
bool IsArrayType(BinaryType t) {
    return t == BinaryType::ObjectArray || t == BinaryType::StringArray || t == BinaryType::PrimitiveArray;
}

// Shortest forms only, no surrogates, nothing past U+10FFFF.
bool IsUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<uint8_t>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The lead bytes 0xC0 and 0xC1 could only begin an overlong form and those from 0xF5 only
        // a code past U+10FFFF, so they are refused with the stray continuation bytes.
        const int extra = lead >= 0xC2 && lead <= 0xDF   ? 1
                          : lead >= 0xE0 && lead <= 0xEF ? 2
                          : lead >= 0xF0 && lead <= 0xF4 ? 3
                                                         : -1;
        // The lead and its extra bytes must all be present, so 2 extra bytes need at least 3 left.
        if (extra < 0 || text.size() - i <= static_cast<std::size_t>(extra)) return false;
        // The mask keeps the payload bits of the lead: 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra
        // bytes. For E2 82 AC the code goes 2, then 130, then 8364, which is U+20AC.
        uint32_t code = lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // The smallest code that needs each length. E0 80 80 decodes to 0, below 0x800, and is
        // refused as overlong.
        constexpr uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (code < kLeast[extra] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return false;
        i += 1 + extra;
    }
    return true;
}

// Run on the raw byte before it is cast to PrimitiveType. It leaves fifteen numbers, as many as
// ReadPrimitive has cases.
bool IsValuePrimitive(uint8_t p) { return p >= 1 && p <= 16 && p != 4; }

// A slot where a record is expected, by how it was declared.
enum class Slot { Member, Element };

// Serves a single Run, since the cursor, the tables and the budgets are not reset. It holds only a
// view of the bytes, which must outlive it.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> in) : _in(in) {}

    ClassObject Run() {
        int32_t rootId = ReadHeader();
        while (true) {
            std::size_t at = _pos;
            // A stream without an end record fails here, because the next type byte is then
            // missing.
            auto type = static_cast<RecordType>(U8("a record type"));
            if (type == RecordType::MessageEnd) break;
            ReadTopLevel(type, at);
        }
        if (_pos != _in.size()) Fail(_pos, "data after the message end record");
        // Must come before Resolve, which looks up reference targets without handling a missing
        // one.
        CheckReferences();
        return Resolve(rootId);
    }

private:
    // The layout of a class as one full class record states it. Later ClassWithId records name it
    // by that record's object id and share it.
    struct Metadata {
        std::string className;
        std::string libraryName;
        std::vector<std::string> names;
        std::vector<TypeSpec> types;
        bool withTypes = false;
        std::size_t textBytes = 0;  // what one object made from it copies
    };
    // What an id names: an object, an array or a text.
    struct Node {
        // At most one of the two pointers is set. When both are null the id names the text, which
        // may be empty.
        ObjectPtr object;
        ArrayPtr array;
        std::string text;
        std::size_t offset = 0;
    };

    [[noreturn]] static void Fail(std::size_t at, const std::string& what) { throw FormatError(at, what); }

    // --- bytes -------------------------------------------------------------------------------

    std::size_t Remaining() const { return _in.size() - _pos; }

    // Compares with what is left instead of adding to the cursor, so a huge n cannot wrap around.
    void Need(std::size_t n, const char* what) const {
        if (Remaining() < n) Fail(_pos, std::string("stream ends inside ") + what);
    }

    uint8_t U8(const char* what) {
        Need(1, what);
        return _in[_pos++];
    }

    // Builds the value by shifts, lowest byte first, so the host's byte order does not matter: the
    // bytes 01 02 give 0x0201, or 513. The bits are gathered in an unsigned type of the same size
    // and then reinterpreted, which also serves float and double.
    template <class T>
    T Little(const char* what) {
        Need(sizeof(T), what);
        using Bits = std::conditional_t<
            sizeof(T) == 1, uint8_t,
            std::conditional_t<sizeof(T) == 2, uint16_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
        Bits bits = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) bits |= static_cast<Bits>(Bits{_in[_pos + i]} << (8 * i));
        _pos += sizeof(T);
        return std::bit_cast<T>(bits);
    }

    int32_t I32(const char* what) { return Little<int32_t>(what); }

    // A count that is read from the stream: never negative, and each counted item takes at least
    // `minBytes` of what is left.
    std::size_t Count(const char* what, std::size_t minBytes) {
        std::size_t at = _pos;
        int32_t n = I32(what);
        if (n < 0) Fail(at, std::string("negative ") + what + " " + std::to_string(n));
        // Dividing what is left avoids an overflow in n * minBytes. With minBytes 1 and 4 bytes
        // left, a count of 5 fails before anything is allocated for it.
        if (minBytes > 0 && static_cast<std::size_t>(n) > Remaining() / minBytes) {
            Fail(at, std::string(what) + " " + std::to_string(n) + " is more than the stream holds");
        }
        return static_cast<std::size_t>(n);
    }

    // Charges the budgets for the whole stream. The totals never exceed their limits, so the
    // subtractions cannot wrap, and both checks come before either total changes. Callers charge
    // for copies as well as for bytes read, because a short record can repeat a long class layout.
    void Spend(std::size_t at, std::size_t elements, std::size_t textBytes) {
        if (elements > kMaxElements - _elements) {
            Fail(at, "more than " + std::to_string(kMaxElements) + " members and elements");
        }
        if (textBytes > kMaxTextBytes - _textBytes) {
            Fail(at, "more than " + std::to_string(kMaxTextBytes) + " bytes of text");
        }
        _elements += elements;
        _textBytes += textBytes;
    }

    // Length-prefixed text: the length in 7-bit groups, low group first, at most five groups.
    std::string Text(const char* what) {
        std::size_t at = _pos;
        uint32_t length = 0;
        for (int shift = 0;; shift += 7) {
            uint8_t b = U8(what);
            // The fifth group may hold three bits and must be the last.
            if (shift == 28 && (b & 0xF8) != 0) {
                Fail(at, std::string("length of ") + what + " is larger than 2^31-1");
            }
            // Each group fills the next seven bits: the bytes AC 02 give 44 + (2 << 7), a length
            // of 300.
            length |= static_cast<uint32_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) break;
        }
        // Checked before the string is built, so the length alone cannot cause a large allocation.
        if (length > Remaining()) {
            Fail(at, std::string("length ") + std::to_string(length) + " of " + what + " runs past the end");
        }
        Spend(at, 0, length);
        std::string text(reinterpret_cast<const char*>(_in.data() + _pos), length);
        _pos += length;
        return text;
    }

    // A class, library, member or type name. The runtime writes these as the UTF-8 of its own
    // text, so bytes that are not valid UTF-8 are no name it wrote.
    std::string Name(const char* what) {
        // Only names are held to UTF-8. String values and decimals go through Text directly and
        // keep their bytes as they are.
        std::size_t at = _pos;
        std::string name = Text(what);
        if (!IsUtf8(name)) Fail(at, std::string(what) + " is not valid UTF-8");
        return name;
    }

    // --- header, libraries, top level ------------------------------------------------------------

    int32_t ReadHeader() {
        if (_in.empty()) Fail(0, "empty stream");
        if (U8("the header") != static_cast<uint8_t>(RecordType::SerializedStreamHeader)) {
            Fail(0, "first record is not the serialization header");
        }
        // This id sits at byte 1, the offset Resolve reports when it names no class object.
        int32_t rootId = I32("the header");
        I32("the header");  // header id: carries nothing
        std::size_t versionAt = _pos;
        int32_t major = I32("the header");
        int32_t minor = I32("the header");
        if (major != 1 || minor != 0) {
            Fail(versionAt, "format version " + std::to_string(major) + "." + std::to_string(minor) + " is not 1.0");
        }
        return rootId;
    }

    // Called from the top level and from ReadSlot, since a library may be defined just before the
    // value that needs it. Unlike object ids, library ids of any sign must be unique.
    void ReadLibrary(std::size_t at) {
        int32_t id = I32("a library record");
        std::string name = Name("a library name");
        if (!_libraries.emplace(id, std::move(name)).second) {
            Fail(at, "library id " + std::to_string(id) + " appears twice");
        }
    }

    // The reference points into the map and stays valid when later libraries are added.
    const std::string& Library(std::size_t at, int32_t id) {
        auto it = _libraries.find(id);
        if (it == _libraries.end()) Fail(at, "library id " + std::to_string(id) + " is not defined before use");
        return it->second;
    }

    // Handles the records that can stand alone between the header and the end. Objects start at
    // depth 1 and are not inlined, so they do not become value types. The results are dropped
    // because Register has already kept them for Resolve.
    void ReadTopLevel(RecordType type, std::size_t at) {
        switch (type) {
            case RecordType::BinaryLibrary: ReadLibrary(at); return;
            case RecordType::ClassWithId:
            case RecordType::SystemClassWithMembers:
            case RecordType::ClassWithMembers:
            case RecordType::SystemClassWithMembersAndTypes:
            case RecordType::ClassWithMembersAndTypes: ReadClass(type, at, 1, false); return;
            case RecordType::BinaryArray:
            case RecordType::ArraySinglePrimitive:
            case RecordType::ArraySingleObject:
            case RecordType::ArraySingleString: ReadArray(type, at, 1); return;
            case RecordType::BinaryObjectString: ReadString(at); return;
            default: Fail(at, "record type " + Hex(static_cast<uint8_t>(type)) + " is not allowed at top level");
        }
    }

    void Register(int32_t id, Node node) {
        // Copied first because the node may be moved into the map on the next line.
        std::size_t at = node.offset;
        // try_emplace leaves node untouched when the id is already present, so it can still be
        // moved from below. emplace would not promise that.
        auto [it, added] = _nodes.try_emplace(id, std::move(node));
        if (added) return;
        // The runtime gives every struct written inline a negative id that need not be unique.
        if (id > 0) Fail(at, "object id " + std::to_string(id) + " appears twice");
        // For zero and negative ids the latest node wins, and a reference to such an id finds that
        // one.
        it->second = std::move(node);
    }

    // The text is charged twice, once by Text and once for the copy in the node, so a string of 10
    // bytes uses 20 of the budget.
    std::string ReadString(std::size_t at) {
        int32_t id = I32("a string record");
        std::string text = Text("a string");
        Spend(at, 0, text.size());  // the copy kept for references
        Register(id, Node{nullptr, nullptr, text, at});
        return text;
    }

    // --- class records -------------------------------------------------------------------------

    TypeSpec ReadAdditionalInfo(BinaryType type) {
        // Reads the extra bytes that follow a type kind: a primitive number, a class name, or a
        // class name with a library id. The other kinds have none and leave the cursor where it
        // is.
        std::size_t at = _pos;
        switch (type) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray: {
                uint8_t p = U8("member type information");
                if (!IsValuePrimitive(p)) Fail(at, "primitive type " + Hex(p) + " is not a value type");
                return {type, static_cast<PrimitiveType>(p), {}, {}};
            }
            case BinaryType::SystemClass: return TypeSpec::SystemClass(Name("a class name"));
            case BinaryType::Class: {
                std::string name = Name("a class name");
                std::size_t libraryAt = _pos;
                int32_t library = I32("member type information");
                return TypeSpec::Class(std::move(name), Library(libraryAt, library));
            }
            default: return {type, PrimitiveType::None, {}, {}};
        }
    }

    // Reads the fields in stream order: id, class name, member count and names, then types if the
    // record has them, then the library id if the class is not a system one. The object id is
    // returned through id.
    std::shared_ptr<const Metadata> ReadMetadata(RecordType type, std::size_t at, int32_t& id) {
        auto meta = std::make_shared<Metadata>();
        id = I32("class information");
        meta->className = Name("a class name");
        // Each name takes at least its length byte, so the count cannot exceed the bytes left.
        std::size_t count = Count("member count", 1);
        Spend(at, count, 0);
        meta->names.reserve(count);
        for (std::size_t i = 0; i < count; ++i) meta->names.push_back(Name("a member name"));

        meta->withTypes =
            type == RecordType::SystemClassWithMembersAndTypes || type == RecordType::ClassWithMembersAndTypes;
        if (meta->withTypes) {
            // Checked before the vector of kinds is sized from the count.
            Need(count, "member types");
            std::vector<BinaryType> kinds(count);
            for (std::size_t i = 0; i < count; ++i) {
                uint8_t k = U8("member types");
                if (k > static_cast<uint8_t>(BinaryType::PrimitiveArray)) {
                    Fail(_pos - 1, "binary type " + Hex(k) + " is unknown");
                }
                kinds[i] = static_cast<BinaryType>(k);
            }
            meta->types.reserve(count);
            // The stream holds all the kind bytes first and the extra information after them, so
            // two passes are needed.
            for (BinaryType k : kinds) meta->types.push_back(ReadAdditionalInfo(k));
        } else {
            // Without declared types every slot is read as Object, which admits any value record;
            // a primitive must then be boxed.
            meta->types.assign(count, TypeSpec::Object());
        }
        if (type == RecordType::ClassWithMembers || type == RecordType::ClassWithMembersAndTypes) {
            std::size_t libraryAt = _pos;
            meta->libraryName = Library(libraryAt, I32("a class record"));
        }
        // The names were charged once when read. This sum is what ReadClass charges for each later
        // object that reuses the layout: a class name of 10 bytes with members "x" and "y", no
        // library and no class-typed members gives 12.
        for (const std::string& n : meta->names) meta->textBytes += n.size();
        for (const TypeSpec& t : meta->types) meta->textBytes += t.className.size() + t.libraryName.size();
        meta->textBytes += meta->className.size() + meta->libraryName.size();
        return meta;
    }

    // `inlined`: the record stands where a value is expected, as the runtime writes structs.
    ObjectPtr ReadClass(RecordType type, std::size_t at, int depth, bool inlined) {
        // ReadClass, ReadSlot and ReadArray call one another, so this limit bounds the recursion
        // while reading. Depth through references is checked in Resolve.
        if (depth > kMaxDepth) Fail(at, "objects nested deeper than " + std::to_string(kMaxDepth));
        int32_t id = 0;
        std::shared_ptr<const Metadata> meta;
        if (type == RecordType::ClassWithId) {
            id = I32("a class record");
            std::size_t metaAt = _pos;
            int32_t metadataId = I32("a class record");
            // Only full class records enter this table, so the id of an object that was itself
            // made by ClassWithId is not found.
            auto it = _metadata.find(metadataId);
            if (it == _metadata.end()) {
                Fail(metaAt, "class metadata id " + std::to_string(metadataId) + " is not defined before use");
            }
            meta = it->second;
            Spend(at, meta->names.size(), meta->textBytes);
        } else {
            meta = ReadMetadata(type, at, id);
            // Stored before the members are read, so a nested object can already reuse the layout.
            // A nested record with the same non-positive id may replace the entry; the local
            // pointer keeps this layout alive until the loop below ends.
            _metadata[id] = meta;
        }

        auto object = std::make_shared<ClassObject>();
        object->className = meta->className;
        object->libraryName = meta->libraryName;
        object->valueType = inlined;
        object->objectId = id;
        Register(id, Node{object, nullptr, {}, at});
        object->members.reserve(meta->names.size());
        for (std::size_t i = 0; i < meta->names.size(); ++i) {
            Member m;
            m.name = meta->names[i];
            // The null pointer says that one value is wanted, so a run of nulls is an error for a
            // member.
            m.value = ReadSlot(meta->types[i], depth, nullptr);
            // The type stays unset when the record declared none, which Declares in dictionary.cpp
            // accepts as no contradiction.
            if (meta->withTypes) m.type = meta->types[i];
            object->members.push_back(std::move(m));
        }
        return object;
    }

    // --- values --------------------------------------------------------------------------------

    // One member or element declared as `type`. `nulls` is where an array takes a run of nulls.
    Value ReadSlot(const TypeSpec& type, int depth, std::size_t* nulls) {
        // A slot declared primitive holds the bare value, with no record type byte in front.
        if (type.binaryType == BinaryType::Primitive) return ReadPrimitive(type.primitiveType);
        while (true) {
            std::size_t at = _pos;
            uint8_t raw = U8("a member value");
            auto record = static_cast<RecordType>(raw);
            bool text = type.binaryType == BinaryType::String;
            switch (record) {
                // Defines the library and goes round the loop again, since the slot's value is
                // still to come.
                case RecordType::BinaryLibrary: ReadLibrary(at); continue;
                case RecordType::ObjectNull: return {};
                case RecordType::ObjectNullMultiple256:
                case RecordType::ObjectNullMultiple: {
                    if (!nulls) Fail(at, "a run of nulls outside an array");
                    // The two record types differ only in the width of the count, one byte or
                    // four.
                    std::size_t n =
                        record == RecordType::ObjectNullMultiple256 ? U8("a null run") : Count("null count", 0);
                    // ReadElements takes a count of 0 to mean that a single value was read, so a
                    // run of zero would add a null that the stream does not hold.
                    if (n == 0) Fail(at, "a run of zero nulls");
                    *nulls = n;
                    return {};
                }
                case RecordType::MemberReference: {
                    int32_t id = I32("a reference");
                    // The target may not have been read yet, so its existence and kind are checked
                    // later, and the offset is kept for the error message.
                    _references.emplace_back(id, at);
                    return BackReference{id};  // resolved once the whole stream is read
                }
                case RecordType::BinaryObjectString:
                    if (type.binaryType != BinaryType::String && type.binaryType != BinaryType::Object) {
                        Fail(at, "text where a class or an array is declared");
                    }
                    return ReadString(at);
                case RecordType::MemberPrimitiveTyped: {
                    if (type.binaryType != BinaryType::Object)
                        Fail(at, "a boxed primitive where it is not declared object");
                    std::size_t typeAt = _pos;
                    uint8_t p = U8("a boxed primitive");
                    if (!IsValuePrimitive(p)) Fail(typeAt, "primitive type " + Hex(p) + " is not a value type");
                    return ReadPrimitive(static_cast<PrimitiveType>(p));
                }
                case RecordType::ClassWithId:
                case RecordType::SystemClassWithMembers:
                case RecordType::ClassWithMembers:
                case RecordType::SystemClassWithMembersAndTypes:
                case RecordType::ClassWithMembersAndTypes:
                    // Only the broad kind is compared. The class name in the record is not matched
                    // against the declared one.
                    if (text || IsArrayType(type.binaryType)) {
                        Fail(at, "a class record where a string or an array is declared");
                    }
                    return ReadClass(record, at, depth + 1, true);
                case RecordType::BinaryArray:
                case RecordType::ArraySinglePrimitive:
                case RecordType::ArraySingleObject:
                case RecordType::ArraySingleString:
                    // Slots declared as a class or as object accept an array, and its element type
                    // is not compared with the declaration.
                    if (text) Fail(at, "an array record where a string is declared");
                    return ReadArray(record, at, depth + 1);
                default: Fail(at, "record type " + Hex(raw) + " cannot stand as a value");
            }
        }
    }

    // The caller has validated the number, or it comes from a TypeSpec that ReadAdditionalInfo or
    // ReadArray validated.
    Value ReadPrimitive(PrimitiveType p) {
        switch (p) {
            // Any byte other than 0 counts as true.
            case PrimitiveType::Boolean: return U8("a boolean") != 0;
            case PrimitiveType::Byte: return Little<uint8_t>("a byte");
            case PrimitiveType::SByte: return Little<int8_t>("a byte");
            case PrimitiveType::Int16: return Little<int16_t>("an int16");
            case PrimitiveType::UInt16: return Little<uint16_t>("a uint16");
            case PrimitiveType::Int32: return Little<int32_t>("an int32");
            case PrimitiveType::UInt32: return Little<uint32_t>("a uint32");
            case PrimitiveType::Int64: return Little<int64_t>("an int64");
            case PrimitiveType::UInt64: return Little<uint64_t>("a uint64");
            case PrimitiveType::Single: return Little<float>("a single");
            case PrimitiveType::Double: return Little<double>("a double");
            case PrimitiveType::Char: return ReadChar();
            // Stored in the stream as length-prefixed text; it is kept as written and not checked
            // to be a number.
            case PrimitiveType::Decimal: return Decimal{Text("a decimal")};
            case PrimitiveType::DateTime: return DateTime{Little<int64_t>("a date")};
            case PrimitiveType::TimeSpan: return TimeSpan{Little<int64_t>("a time span")};
            default: Fail(_pos, "primitive type " + Hex(static_cast<uint8_t>(p)) + " has no value");
        }
    }

    // One UTF-16 code unit as UTF-8: one to three bytes, shortest form, no surrogates.
    Char ReadChar() {
        std::size_t at = _pos;
        uint8_t lead = U8("a char");
        if (lead < 0x80) return Char{lead};
        // Leads from 0xF0 are refused because a four-byte form stands for two UTF-16 units, and a
        // char is one.
        int extra = lead >= 0xC2 && lead <= 0xDF ? 1 : lead >= 0xE0 && lead <= 0xEF ? 2 : -1;
        if (extra < 0) Fail(at, "char is not one UTF-16 unit of UTF-8");
        // For C3 A9 the lead gives 3, and the next byte makes it (3 << 6) | 0x29 = 233, which is
        // U+00E9.
        uint32_t code = lead & (extra == 1 ? 0x1F : 0x0F);
        for (int i = 0; i < extra; ++i) {
            uint8_t b = U8("a char");
            if ((b & 0xC0) != 0x80) Fail(at, "char is not valid UTF-8");
            code = (code << 6) | (b & 0x3F);
        }
        // A two-byte form cannot be overlong, since its lead is at least 0xC2, so only three-byte
        // forms need the lower bound.
        if ((extra == 2 && code < 0x800) || (code >= 0xD800 && code <= 0xDFFF)) {
            Fail(at, "char is not valid UTF-8");
        }
        return Char{static_cast<char16_t>(code)};
    }

    // --- arrays --------------------------------------------------------------------------------

    ArrayPtr ReadArray(RecordType type, std::size_t at, int depth) {
        if (depth > kMaxDepth) Fail(at, "objects nested deeper than " + std::to_string(kMaxDepth));
        auto array = std::make_shared<ArrayObject>();
        // Reads the id and the shape according to the record type, registers the array, then fills
        // it. The three single-array records imply or name a simple element type, while
        // BinaryArray spells out its shape in full.
        array->objectId = I32("an array record");
        std::size_t length = 0;
        switch (type) {
            case RecordType::ArraySinglePrimitive: {
                // No minimum size per element is given for the lengths here, because a few bytes
                // of null run can fill many elements. ReadElements applies the limits.
                length = Count("array length", 0);
                std::size_t typeAt = _pos;
                uint8_t p = U8("an array record");
                if (!IsValuePrimitive(p)) Fail(typeAt, "primitive type " + Hex(p) + " is not a value type");
                array->elementType = TypeSpec::Primitive(static_cast<PrimitiveType>(p));
                break;
            }
            case RecordType::ArraySingleObject:
                length = Count("array length", 0);
                array->elementType = TypeSpec::Object();
                break;
            case RecordType::ArraySingleString:
                length = Count("array length", 0);
                array->elementType = TypeSpec::String();
                break;
            default: length = ReadBinaryArrayShape(*array); break;
        }
        Register(array->objectId, Node{nullptr, array, {}, at});
        ReadElements(*array, length, at, depth);
        return array;
    }

    // Reads kind, rank, length, an optional lower bound and the element type, in that order, and
    // returns the length. The kind decides only whether a lower bound follows.
    std::size_t ReadBinaryArrayShape(ArrayObject& array) {
        std::size_t shapeAt = _pos;
        uint8_t kind = U8("an array record");
        if (kind > static_cast<uint8_t>(BinaryArrayType::RectangularOffset)) {
            Fail(shapeAt, "array kind " + Hex(kind) + " is unknown");
        }
        std::size_t rankAt = _pos;
        int32_t rank = I32("an array record");
        // The test is on the rank, so a rectangular kind passes when its rank is 1.
        if (rank != 1) Fail(rankAt, "arrays of rank " + std::to_string(rank) + " are not supported");
        std::size_t length = Count("array length", 0);
        auto shape = static_cast<BinaryArrayType>(kind);
        if (shape == BinaryArrayType::SingleOffset || shape == BinaryArrayType::JaggedOffset ||
            shape == BinaryArrayType::RectangularOffset) {
            I32("an array lower bound");  // kept by nothing here; the elements are what matter
        }
        std::size_t typeAt = _pos;
        uint8_t element = U8("an array record");
        if (element > static_cast<uint8_t>(BinaryType::PrimitiveArray)) {
            Fail(typeAt, "binary type " + Hex(element) + " is unknown");
        }
        array.elementType = ReadAdditionalInfo(static_cast<BinaryType>(element));
        return length;
    }

    void ReadElements(ArrayObject& array, std::size_t length, std::size_t at, int depth) {
        // The whole length is charged up front, nulls included, so a long null run cannot grow the
        // array beyond the element budget.
        Spend(at, length, 0);
        if (array.elementType.binaryType == BinaryType::Primitive) {
            // Every primitive takes at least one byte, so this bounds the allocation by the input.
            if (length > Remaining()) Fail(at, "array length " + std::to_string(length) + " runs past the end");
            array.elements.reserve(length);
            for (std::size_t i = 0; i < length; ++i) {
                array.elements.push_back(ReadPrimitive(array.elementType.primitiveType));
            }
            return;
        }
        // A run of nulls takes a few bytes for any count, so grow with what is actually read.
        array.elements.reserve(std::min(length, Remaining()));
        while (array.elements.size() < length) {
            std::size_t elementAt = _pos;
            std::size_t nulls = 0;
            Value v = ReadSlot(array.elementType, depth, &nulls);
            // Zero means that v is the one element read; otherwise v is only a placeholder and the
            // count says how many nulls to append.
            if (nulls == 0) {
                array.elements.push_back(std::move(v));
                continue;
            }
            // With length 5 and 2 elements read, a run of 3 fits exactly and a run of 4 fails.
            if (nulls > length - array.elements.size()) {
                Fail(elementAt, "a run of " + std::to_string(nulls) + " nulls is longer than the array");
            }
            // New elements are default values, the same as ReadSlot returns for a single null.
            array.elements.resize(array.elements.size() + nulls);
        }
    }

    // --- references ----------------------------------------------------------------------------

    void CheckReferences() const {
        // Covers each reference read, including those in objects that the root does not reach.
        for (auto [id, at] : _references) {
            if (!_nodes.contains(id)) {
                Fail(at, "reference to object id " + std::to_string(id) + ", which the stream does not contain");
            }
        }
    }

    // Walks the graph from the root without recursion, replacing references by what they name.
    // An edge to an object still being walked closes a cycle and stays a BackReference, so the
    // shared pointers never form a cycle of their own.
    struct Frame {
        // The address of the object or array, used as its key in the marks.
        void* node;
        ArrayObject* array;  // or
        ClassObject* object;
        // Index of the next member or element to visit; the walk resumes here after a child is
        // finished.
        std::size_t next = 0;
        // Levels from this node down to the deepest finished descendant so far, itself included,
        // so a node without children has 1.
        int height = 1;
        std::size_t offset;
    };
    // A node with no mark has not been reached. Walking means it is on the stack, and Done means
    // its subtree is resolved and its height final.
    enum class Mark : uint8_t { Walking, Done };

    // The runtime could not store what the reference names in a slot declared that way.
    static void CheckReferenceFits(BackReference ref, const Node& target, BinaryType declared) {
        bool text = !target.object && !target.array;
        // Object takes anything; otherwise the target must be text exactly when the slot is
        // declared String. A class object is also kept out of the array kinds, while an array may
        // stand in a class slot.
        bool fits = declared == BinaryType::Object || (declared == BinaryType::String) == text;
        if (fits && target.object && IsArrayType(declared)) fits = false;
        if (!fits) {
            Fail(target.offset, "object id " + std::to_string(ref.objectId) +
                                    " is referenced from a slot declared for another kind of value");
        }
    }

    ClassObject Resolve(int32_t rootId) {
        auto rootIt = _nodes.find(rootId);
        if (rootIt == _nodes.end()) Fail(1, "root object id " + std::to_string(rootId) + " is not in the stream");
        // A root id that names an array or a text is an error, as the result is a ClassObject.
        if (!rootIt->second.object) Fail(1, "root object id " + std::to_string(rootId) + " is not a class object");
        ObjectPtr root = rootIt->second.object;

        // Keyed by address, not id, because zero and negative ids may repeat. The number is the
        // node's height and is only meaningful once it is Done.
        std::unordered_map<const void*, std::pair<Mark, int>> marks;
        std::vector<Frame> stack;
        auto push = [&](ClassObject* o, ArrayObject* a, std::size_t offset) {
            void* node = o ? static_cast<void*>(o) : static_cast<void*>(a);
            // Marked on entry, so that a path leading back to this node is recognised as a cycle.
            marks[node] = {Mark::Walking, 0};
            stack.push_back(Frame{node, a, o, 0, 1, offset});
        };
        push(root.get(), nullptr, rootIt->second.offset);

        while (!stack.empty()) {
            // Pushing may reallocate the stack and invalidate this reference, so top must not be
            // used after the push at the end of the loop.
            Frame& top = stack.back();
            std::size_t size = top.object ? top.object->members.size() : top.array->elements.size();
            if (top.next == size) {
                // Reading limits only inline nesting. A chain of references can link objects that
                // were each read at depth 1, so the limit is applied again to the resolved graph.
                if (top.height > kMaxDepth) {
                    Fail(top.offset, "objects nested deeper than " + std::to_string(kMaxDepth));
                }
                // Copied out because pop_back destroys the frame that top refers to.
                int height = top.height;
                marks[top.node] = {Mark::Done, height};
                stack.pop_back();
                // The parent is one level above its tallest child: if A holds B and B holds C, the
                // heights are 3, 2 and 1.
                if (!stack.empty()) stack.back().height = std::max(stack.back().height, height + 1);
                continue;
            }
            Value& v = top.object ? top.object->members[top.next].value : top.array->elements[top.next];
            // Members without a declared type count as Object, so any target fits them.
            BinaryType declared = BinaryType::Object;
            if (!top.object) {
                declared = top.array->elementType.binaryType;
            } else if (const auto& t = top.object->members[top.next].type) {
                declared = t->binaryType;
            }
            // Advanced before the child is pushed, so the parent continues with the following slot
            // on return.
            ++top.next;
            std::size_t offset = top.offset;

            // ref points into v, so it must not be used once v has been assigned below.
            if (const BackReference* ref = v.As<BackReference>()) {
                const Node& target = _nodes.at(ref->objectId);
                CheckReferenceFits(*ref, target, declared);
                if (!target.object && !target.array) {
                    // Each reference to a text makes its own copy, so each one is charged;
                    // otherwise many short references to one long text would escape the budget.
                    Spend(target.offset, 0, target.text.size());
                    v = Value(target.text);
                    continue;
                }
                if (target.object)
                    v = Value(target.object);
                else
                    v = Value(target.array);
                // Errors about a referenced node point at its own record, whereas an inline child
                // keeps the offset of the node that holds it.
                offset = target.offset;
            }
            // The accessors return const pointers, but these objects were created non-const by
            // this reader, so writing through them is allowed.
            ClassObject* o = const_cast<ClassObject*>(v.Object());
            ArrayObject* a = const_cast<ArrayObject*>(v.Array());
            // Nulls, primitives and texts have nothing to walk and do not add to the height.
            if (!o && !a) continue;
            const void* node = o ? static_cast<const void*>(o) : static_cast<const void*>(a);
            auto mark = marks.find(node);
            if (mark == marks.end()) {
                push(o, a, offset);
            } else if (mark->second.first == Mark::Walking) {
                // If A refers to B and B back to A, B's slot ends up holding A's id instead of a
                // pointer. The root is Walking until the end, so a slot that leads back to it is
                // treated this way.
                v = BackReference{o ? o->objectId : a->objectId};
            } else {
                // The node was already resolved by another path and is shared, not walked again;
                // only its recorded height counts towards this parent.
                stack.back().height = std::max(stack.back().height, mark->second.second + 1);
            }
        }
        // Returns a copy of the root object, because the node table still shares ownership of the
        // original.
        return *root;
    }

    std::span<const uint8_t> _in;
    // Moves forward only, and never past the end of _in, so Remaining cannot wrap.
    std::size_t _pos = 0;
    // Members and elements charged so far, and below it the bytes of text; Spend is the only place
    // that raises them.
    std::size_t _elements = 0;
    std::size_t _textBytes = 0;
    std::unordered_map<int32_t, std::string> _libraries;
    std::unordered_map<int32_t, std::shared_ptr<const Metadata>> _metadata;
    // Keeps every registered node alive until the graph is resolved, whether or not a slot holds
    // it.
    std::unordered_map<int32_t, Node> _nodes;
    // The id and the offset of each reference record, in the order read.
    std::vector<std::pair<int32_t, std::size_t>> _references;
};

}  // namespace

ClassObject Read(std::span<const uint8_t> bytes) { return Reader(bytes).Run(); }

}  // namespace engine::nrbf
