#include "engine/nrbf/writer.h"

#include <bit>
#include <deque>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "engine/nrbf/internal/records.h"

namespace engine::nrbf {
namespace {

// Covers only the kinds that are arrays by their tag. An array of some class is declared as
// SystemClass or Class with a bracketed name, and is not recognized here.
bool IsArrayType(BinaryType t) {
    return t == BinaryType::ObjectArray || t == BinaryType::StringArray || t == BinaryType::PrimitiveArray;
}

// Good for one Run: the id counter, the tables and the output are not reset. The graph must stay
// unchanged meanwhile, because nodes are identified by address and held as raw pointers.
class Writer {
public:
    explicit Writer(const WriteOptions& options) : _options(options) {}

    std::vector<uint8_t> Run(const ClassObject& root) {
        _root = &root;
        // The root is registered by hand and not through ReferenceId because the header needs its
        // id first. With its address in _ids, a member that refers to the root gets this id back
        // and does not queue it a second time.
        int32_t rootId = _nextId++;
        _ids[&root] = rootId;
        MapSourceId(root.objectId, rootId);
        WriteHeader(rootId);
        _queue.push_back({&root, nullptr, rootId});
        while (!_queue.empty()) {
            // Copied before the pop, which destroys the front entry; writing the node may also
            // append new entries to the queue.
            Pending next = _queue.front();
            _queue.pop_front();
            if (next.object) {
                WriteClass(*next.object, next.id);
            } else {
                WriteArray(*next.array, next.id);
            }
        }
        Byte(static_cast<uint8_t>(RecordType::MessageEnd));
        return std::move(_out);
    }

private:
    // Exactly one of the two pointers is set; Run tells a class from an array by testing object.
    struct Pending {
        const ClassObject* object;
        const ArrayObject* array;
        int32_t id;
    };
    // The layout of the first record written for a class, with that record's id, so that later
    // objects can refer to it instead of repeating it.
    struct Metadata {
        int32_t id;
        std::vector<std::string> names;
        std::vector<TypeSpec> types;
    };

    // --- bytes -------------------------------------------------------------------------------

    void Byte(uint8_t b) { _out.push_back(b); }
    // Little-endian whatever the host's order.
    template <class T>
    void Little(T value) {
        using Bits = std::conditional_t<
            sizeof(T) == 1, uint8_t,
            std::conditional_t<sizeof(T) == 2, uint16_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
        // The cast to an unsigned type of equal size keeps the bit pattern, so floats and negative
        // numbers go through the same shifts. The int32_t value 0x01020304 comes out as 04 03 02
        // 01.
        auto bits = std::bit_cast<Bits>(value);
        for (std::size_t i = 0; i < sizeof(T); ++i) Byte(static_cast<uint8_t>(bits >> (8 * i)));
    }
    void Int32(int32_t v) { Little(v); }
    void Text(std::string_view text) {
        if (text.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
            throw std::invalid_argument("nrbf: text longer than 2^31-1 bytes");
        }
        auto length = static_cast<uint32_t>(text.size());
        // The length goes out in groups of seven bits, lowest first, with the top bit set while
        // more follow. Length 300 leaves 0x2C in the low group and 2 above it, giving AC 02. The
        // loop runs at least once, so empty text still writes a single 0 byte.
        do {
            uint8_t b = length & 0x7F;
            length >>= 7;
            Byte(length ? (b | 0x80) : b);
        } while (length);
        _out.insert(_out.end(), text.begin(), text.end());
    }
    void Record(RecordType type) { Byte(static_cast<uint8_t>(type)); }

    // --- ids ---------------------------------------------------------------------------------

    void WriteHeader(int32_t rootId) {
        Record(RecordType::SerializedStreamHeader);
        Int32(rootId);
        Int32(-1);  // header id, unused by the runtime
        Int32(1);   // major version
        Int32(0);   // minor version
    }

    // The library's id, writing its record first when it is new.
    int32_t LibraryId(const std::string& name) {
        auto it = _libraries.find(name);
        if (it != _libraries.end()) return it->second;
        int32_t id = _nextId++;
        _libraries.emplace(name, id);
        Record(RecordType::BinaryLibrary);
        Int32(id);
        Text(name);
        return id;
    }

    void MapSourceId(int32_t sourceId, int32_t writtenId) {
        // Zero marks an object that was not read from a stream. A value type reached twice is
        // written twice, and the later id replaces the earlier, so a back reference inside a copy
        // resolves to the copy being written.
        if (sourceId != 0) _sourceIds[sourceId] = writtenId;
    }

    // Reference types are written once, at top level, in the order they were first referenced.
    int32_t ReferenceId(const void* node, const ClassObject* object, const ArrayObject* array) {
        auto it = _ids.find(node);
        if (it != _ids.end()) return it->second;
        int32_t id = _nextId++;
        _ids.emplace(node, id);
        MapSourceId(object ? object->objectId : array->objectId, id);
        _queue.push_back({object, array, id});
        return id;
    }

    // Back references name an object by the id it had when read; any node of the graph may hold it.
    int32_t BackReferenceId(int32_t sourceId) {
        // The usual case is a target that already has an id, because the holder lies inside it.
        // Otherwise the whole graph is indexed, once, and the target is queued as if referenced
        // normally. A value type that has not been written is refused, since it gets no top-level
        // record to point to.
        if (auto it = _sourceIds.find(sourceId); it != _sourceIds.end()) return it->second;
        if (!_indexed) IndexSourceIds();
        auto node = _sourceNodes.find(sourceId);
        if (node == _sourceNodes.end() || (node->second.object && node->second.object->valueType)) {
            throw std::invalid_argument("nrbf: back reference to object id " + std::to_string(sourceId) +
                                        " that is not a written object of the graph");
        }
        return ReferenceId(node->second.object ? static_cast<const void*>(node->second.object)
                                               : static_cast<const void*>(node->second.array),
                           node->second.object, node->second.array);
    }

    void IndexSourceIds() {
        _indexed = true;
        // An explicit stack keeps deep graphs from using up the call stack, and the seen set
        // visits a shared node once, so cycles end. If two nodes carry the same source id,
        // try_emplace keeps the one visited first.
        std::vector<const Value*> stack;
        std::unordered_map<const void*, bool> seen;
        auto visitObject = [&](const ClassObject* o) {
            if (!seen.emplace(o, true).second) return;
            if (o->objectId != 0) _sourceNodes.try_emplace(o->objectId, Node{o, nullptr});
            for (const Member& m : o->members) stack.push_back(&m.value);
        };
        visitObject(_root);
        while (!stack.empty()) {
            const Value* v = stack.back();
            stack.pop_back();
            if (const ClassObject* o = v->Object()) {
                visitObject(o);
            } else if (const ArrayObject* a = v->Array()) {
                if (!seen.emplace(a, true).second) continue;
                if (a->objectId != 0) _sourceNodes.try_emplace(a->objectId, Node{nullptr, a});
                for (const Value& e : a->elements) stack.push_back(&e);
            }
        }
    }

    // --- class records -------------------------------------------------------------------------

    TypeSpec DeclaredType(const Member& m) const {
        // Without member types each slot counts as Object, so WriteValue tags primitives with
        // their own type instead of writing them bare.
        if (!_options.memberTypes) return TypeSpec::Object();
        return m.type ? *m.type : TypeOf(m.value);
    }

    void WriteClass(const ClassObject& object, int32_t id) {
        std::vector<std::string> names;
        std::vector<TypeSpec> types;
        names.reserve(object.members.size());
        types.reserve(object.members.size());
        for (const Member& m : object.members) {
            names.push_back(m.name);
            types.push_back(DeclaredType(m));
        }

        bool system = object.libraryName.empty();
        // All libraries this record will name, its own and those of its members' types, are
        // registered here, before its first byte is written.
        int32_t libraryId = system ? 0 : LibraryId(object.libraryName);
        if (_options.memberTypes) {
            for (const TypeSpec& t : types) {
                if (t.binaryType == BinaryType::Class) LibraryId(t.libraryName);
            }
        }

        auto key = std::make_pair(object.className, object.libraryName);
        auto known = _metadata.find(key);
        // A short record takes names and types over from the earlier one, so both must match
        // exactly. With derived types they can differ within one class: a member holding null
        // counts as Object and one holding text as String. Such an object gets a full header,
        // while the table keeps the first layout.
        if (known != _metadata.end() && known->second.names == names && known->second.types == types) {
            Record(RecordType::ClassWithId);
            Int32(id);
            Int32(known->second.id);
        } else {
            // Stored before the members are written, so an inline value of the same class nested
            // below can already refer to this record.
            if (known == _metadata.end()) _metadata.emplace(key, Metadata{id, names, types});
            WriteClassHeader(object, id, system, libraryId, names, types);
        }
        for (std::size_t i = 0; i < object.members.size(); ++i) {
            WriteValue(object.members[i].value, types[i], "member '" + object.members[i].name + "'");
        }
    }

    void WriteClassHeader(const ClassObject& object, int32_t id, bool system, int32_t libraryId,
                          const std::vector<std::string>& names, const std::vector<TypeSpec>& types) {
        if (_options.memberTypes) {
            Record(system ? RecordType::SystemClassWithMembersAndTypes : RecordType::ClassWithMembersAndTypes);
        } else {
            Record(system ? RecordType::SystemClassWithMembers : RecordType::ClassWithMembers);
        }
        Int32(id);
        Text(object.className);
        Int32(static_cast<int32_t>(names.size()));
        for (const std::string& n : names) Text(n);
        if (_options.memberTypes) {
            // The format wants all the type bytes first and then all the additional information,
            // hence two passes over the same list.
            for (const TypeSpec& t : types) Byte(static_cast<uint8_t>(t.binaryType));
            for (const TypeSpec& t : types) WriteAdditionalInfo(t);
        }
        if (!system) Int32(libraryId);
    }

    void WriteAdditionalInfo(const TypeSpec& t) {
        switch (t.binaryType) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                CheckPrimitiveType(t.primitiveType);
                Byte(static_cast<uint8_t>(t.primitiveType));
                break;
            case BinaryType::SystemClass: Text(t.className); break;
            case BinaryType::Class:
                Text(t.className);
                // Only looks the id up: WriteClass and WriteArray have registered the library by
                // now, so no record is emitted in the middle of theirs.
                Int32(LibraryId(t.libraryName));
                break;
            default: break;
        }
    }

    static void CheckPrimitiveType(PrimitiveType p) {
        auto n = static_cast<uint8_t>(p);
        // Accepts 1 to 16 except 4. Null (17) and String (18) are in the enumeration but describe
        // no primitive value with a byte form here.
        if (n == 0 || n == 4 || n > static_cast<uint8_t>(PrimitiveType::UInt64)) {
            throw std::invalid_argument("nrbf: " + std::to_string(n) + " is not a primitive type of a value");
        }
    }

    // --- values --------------------------------------------------------------------------------

    [[noreturn]] static void Mismatch(const std::string& where, const char* what) {
        throw std::invalid_argument("nrbf: " + where + ": " + what);
    }

    // One value in a slot declared as `type`: a member or an element of a non-primitive array.
    void WriteValue(const Value& v, const TypeSpec& type, const std::string& where) {
        // A primitive slot holds bare bytes without a record type, because the declaration already
        // says how to read them. A null has no form there and fails in Expect.
        if (type.binaryType == BinaryType::Primitive) {
            WritePrimitive(v, type.primitiveType, where);
            return;
        }
        if (v.IsNull()) {
            Record(RecordType::ObjectNull);
            return;
        }
        if (const std::string* s = v.As<std::string>()) {
            if (type.binaryType != BinaryType::String && type.binaryType != BinaryType::Object) {
                Mismatch(where, "text in a slot declared as neither string nor object");
            }
            Record(RecordType::BinaryObjectString);
            // Each text takes a new id, and no table remembers it, so equal strings are written
            // out in full each time.
            Int32(_nextId++);
            Text(*s);
            return;
        }
        if (type.binaryType == BinaryType::String) Mismatch(where, "non-text value in a string slot");

        TypeSpec own = TypeOf(v);
        if (own.binaryType == BinaryType::Primitive) {
            if (type.binaryType != BinaryType::Object) Mismatch(where, "primitive value in a class slot");
            // In an Object slot the value must name its own type. An int32_t 5 becomes 08 08 05 00
            // 00 00: record type 8, primitive type 8, then the four bytes.
            Record(RecordType::MemberPrimitiveTyped);
            Byte(static_cast<uint8_t>(own.primitiveType));
            WritePrimitive(v, own.primitiveType, where);
            return;
        }
        if (const ClassObject* o = v.Object()) {
            if (IsArrayType(type.binaryType)) Mismatch(where, "class object in an array slot");
            if (o->valueType) {
                // Inline value types get negative ids from the same counter: if the next id is 5,
                // this one is -5 and the following object gets 6. The id is mapped before the
                // members are written so that a back reference inside can find it.
                int32_t id = -(_nextId++);
                MapSourceId(o->objectId, id);
                WriteClass(*o, id);
            } else {
                Reference(ReferenceId(o, o, nullptr));
            }
            return;
        }
        if (const ArrayObject* a = v.Array()) {
            Reference(ReferenceId(a, nullptr, a));
            return;
        }
        if (const BackReference* b = v.As<BackReference>()) {
            Reference(BackReferenceId(b->objectId));
            return;
        }
        Mismatch(where, "value of no known kind");
    }

    void Reference(int32_t id) {
        Record(RecordType::MemberReference);
        Int32(id);
    }

    template <class T>
    static const T& Expect(const Value& v, const std::string& where) {
        const T* value = v.As<T>();
        if (!value) Mismatch(where, "value does not match its declared primitive type");
        return *value;
    }

    void WritePrimitive(const Value& v, PrimitiveType p, const std::string& where) {
        switch (p) {
            case PrimitiveType::Boolean: Byte(Expect<bool>(v, where) ? 1 : 0); break;
            case PrimitiveType::Byte: Little(Expect<uint8_t>(v, where)); break;
            case PrimitiveType::SByte: Little(Expect<int8_t>(v, where)); break;
            case PrimitiveType::Int16: Little(Expect<int16_t>(v, where)); break;
            case PrimitiveType::UInt16: Little(Expect<uint16_t>(v, where)); break;
            case PrimitiveType::Int32: Little(Expect<int32_t>(v, where)); break;
            case PrimitiveType::UInt32: Little(Expect<uint32_t>(v, where)); break;
            case PrimitiveType::Int64: Little(Expect<int64_t>(v, where)); break;
            case PrimitiveType::UInt64: Little(Expect<uint64_t>(v, where)); break;
            case PrimitiveType::Single: Little(Expect<float>(v, where)); break;
            case PrimitiveType::Double: Little(Expect<double>(v, where)); break;
            case PrimitiveType::Char: WriteChar(Expect<Char>(v, where), where); break;
            case PrimitiveType::Decimal: Text(Expect<Decimal>(v, where).text); break;
            case PrimitiveType::DateTime: Little(Expect<DateTime>(v, where).raw); break;
            case PrimitiveType::TimeSpan: Little(Expect<TimeSpan>(v, where).ticks); break;
            default: Mismatch(where, "declared primitive type is not one a value can have");
        }
    }

    // The runtime writes a char as its UTF-8 bytes; a lone surrogate has none.
    void WriteChar(Char c, const std::string& where) {
        uint32_t u = c.code;
        // Above 0x7F a code unit takes two or three bytes; U+20AC becomes E2 82 AC. Four-byte
        // forms cannot arise, since they stand for surrogate pairs and a Char holds a single unit.
        if (u >= 0xD800 && u <= 0xDFFF) Mismatch(where, "a surrogate char cannot be written");
        if (u < 0x80) {
            Byte(static_cast<uint8_t>(u));
        } else if (u < 0x800) {
            Byte(static_cast<uint8_t>(0xC0 | (u >> 6)));
            Byte(static_cast<uint8_t>(0x80 | (u & 0x3F)));
        } else {
            Byte(static_cast<uint8_t>(0xE0 | (u >> 12)));
            Byte(static_cast<uint8_t>(0x80 | ((u >> 6) & 0x3F)));
            Byte(static_cast<uint8_t>(0x80 | (u & 0x3F)));
        }
    }

    // --- arrays --------------------------------------------------------------------------------

    void WriteArray(const ArrayObject& array, int32_t id) {
        const TypeSpec& e = array.elementType;
        auto length = static_cast<int32_t>(array.elements.size());
        // The length field is a signed 32-bit number, so larger arrays are refused before any byte
        // of the record is written.
        if (array.elements.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
            throw std::invalid_argument("nrbf: array longer than 2^31-1 elements");
        }
        switch (e.binaryType) {
            case BinaryType::Primitive: {
                CheckPrimitiveType(e.primitiveType);
                Record(RecordType::ArraySinglePrimitive);
                Int32(id);
                Int32(length);
                Byte(static_cast<uint8_t>(e.primitiveType));
                // Primitive elements are packed without records, so null runs do not apply and a
                // null element raises a mismatch.
                for (const Value& v : array.elements) WritePrimitive(v, e.primitiveType, "array element");
                return;
            }
            case BinaryType::String: Record(RecordType::ArraySingleString); break;
            case BinaryType::Object: Record(RecordType::ArraySingleObject); break;
            default: {
                // Must come before the record type below, for the same reason as in WriteClass.
                if (e.binaryType == BinaryType::Class) LibraryId(e.libraryName);
                Record(RecordType::BinaryArray);
                Int32(id);
                Byte(static_cast<uint8_t>(BinaryArrayType::Single));
                Int32(1);  // rank
                Int32(length);
                Byte(static_cast<uint8_t>(e.binaryType));
                WriteAdditionalInfo(e);
                WriteElements(array);
                return;
            }
        }
        Int32(id);
        Int32(length);
        WriteElements(array);
    }

    // Runs of nulls are written as one record, as the runtime does.
    void WriteElements(const ArrayObject& array) {
        const std::vector<Value>& elements = array.elements;
        for (std::size_t i = 0; i < elements.size();) {
            // Counts the nulls from i onwards. A run of 1 uses the plain null record, 2 to 255 fit
            // the one-byte count, and 256 or more need the 32-bit count. Skipping the whole run
            // afterwards keeps the loop linear.
            std::size_t run = 0;
            while (i + run < elements.size() && elements[i + run].IsNull()) ++run;
            if (run == 0) {
                WriteValue(elements[i], array.elementType, "array element " + std::to_string(i));
                ++i;
                continue;
            }
            if (run == 1) {
                Record(RecordType::ObjectNull);
            } else if (run < 256) {
                Record(RecordType::ObjectNullMultiple256);
                Byte(static_cast<uint8_t>(run));
            } else {
                Record(RecordType::ObjectNullMultiple);
                Int32(static_cast<int32_t>(run));
            }
            i += run;
        }
    }

    struct Node {
        const ClassObject* object;
        const ArrayObject* array;
    };

    // A reference, not a copy: the options must outlive the Writer, as they do in Write, where the
    // Writer is a temporary.
    const WriteOptions& _options;
    const ClassObject* _root = nullptr;
    std::vector<uint8_t> _out;
    int32_t _nextId = 1;
    std::map<std::string, int32_t> _libraries;
    std::map<std::pair<std::string, std::string>, Metadata> _metadata;
    // Three lookups work together: _ids goes from a node's address to its written id, _sourceIds
    // from the id it was read with to its written id, and _sourceNodes from the read id to the
    // node, filled only once a back reference misses in _sourceIds.
    std::unordered_map<const void*, int32_t> _ids;
    std::unordered_map<int32_t, int32_t> _sourceIds;
    std::unordered_map<int32_t, Node> _sourceNodes;
    bool _indexed = false;
    std::deque<Pending> _queue;
};

}  // namespace

std::vector<uint8_t> Write(const ClassObject& root, const WriteOptions& options) { return Writer(options).Run(root); }

}  // namespace engine::nrbf
