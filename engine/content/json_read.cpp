/*
 * Turns JSON text into a checked document, then writes its values straight into registered records
 * through their type descriptions. ParseText drives DocumentBuilder, which builds the tree event
 * by event and stops at the first broken bound. ValueReader then walks the tree, choosing by field
 * kind and recursing through lists and structs. A reference to an object, component or method is
 * only queued in the RefScope, with the address it must be written to. ResolveRefs writes it
 * later, so the objects must exist by then, and the records, the document and the label must still
 * be alive and in place. Problems are thrown as ContentError with the label and a JSON pointer.
 */
#include "engine/content/internal/json_read.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

#include "engine/content/internal/paths.h"
#include "engine/content/resources.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace engine::content {
namespace detail {

// Sets the target and the function of a MethodCall together, so a wired call has both. Both ways
// through ResolveMethod end here, and nothing else in this code assigns _call.
struct MethodCallAccess {
    static void Wire(MethodCall& call, Component& target, std::function<void(Component&)> function) {
        call.target = Ref<Component>(&target);
        call._call = std::move(function);
    }
};

namespace {

// JSON pointers use '/' as separator and '~' as escape, so both must be replaced inside a key:
// "a/b~c" becomes "a~1b~0c". Working one character at a time keeps the '~' of an escape just
// written from being escaped again.
std::string EscapePointerToken(std::string_view key) {
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

// Empty segments are kept so that callers can refuse them: "a//b" gives "a", "", "b". The segments
// are views into `path`, which must outlive them.
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> segments;
    size_t start = 0;
    // With `<=`, a trailing slash still yields its empty last segment: for "a/" start becomes 2,
    // equal to the size, and one more round pushes "". An empty path gives one empty segment in
    // the same way.
    while (start <= path.size()) {
        const size_t end = path.find('/', start);
        segments.push_back(path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return segments;
}

// The one object named `name` among `count` candidates (`candidate(i)`), the children of `parent`
// or the roots of the scene when it is null; none or several is an error.
template <class Candidate>
Object* PickNamed(size_t count, Candidate&& candidate, const Object* parent, std::string_view name,
                  const std::string& path, const Location& at) {
    // The scan goes on after the first match, because a second object of the same name makes the
    // reference ambiguous and the error reports how many there are.
    Object* found = nullptr;
    int matches = 0;
    for (size_t i = 0; i < count; ++i) {
        Object& o = candidate(i);
        if (o.Name() != name) continue;
        if (!found) found = &o;
        ++matches;
    }
    if (matches == 1) return found;
    const std::string where = parent ? fmt::format("under '{}'", parent->Name()) : "at the root of the scene";
    if (matches == 0) Fail(at, fmt::format("dangling reference '{}': no object '{}' {}", path, name, where));
    Fail(at, fmt::format("ambiguous reference '{}': {} objects named '{}' {}; give them distinct names", path, matches,
                         name, where));
}

// Follows the segments from index `first` on, one level of children for each. When `first` is
// already past the end, `start` itself is the answer, which is how a scene path of a single name
// ends at a root object.
Object& WalkDown(Object& start, const std::vector<std::string_view>& segments, size_t first, const std::string& path,
                 const Location& at) {
    Object* current = &start;
    for (size_t i = first; i < segments.size(); ++i) {
        if (segments[i].empty()) Fail(at, fmt::format("reference '{}' has an empty path segment", path));
        // Bound to the object of this step, since `current` is assigned from the result of the
        // very call that searches its children.
        Object& parent = *current;
        current = PickNamed(
            parent.ChildCount(), [&](size_t c) -> Object& { return parent.Child(c); }, &parent, segments[i], path, at);
    }
    return *current;
}

}  // namespace

// Only the root holds the file and the starting pointer or the saved location, so File and Pointer
// must climb to it first. A location without a parent is its own root.
const Location& Location::Root() const {
    const Location* at = this;
    while (at->_parent) at = at->_parent;
    return *at;
}

std::string Location::File() const {
    const Location& root = Root();
    return root._saved ? root._saved->File() : std::string(root._file);
}

// The chain runs from leaf to root, so it is collected first and written out backwards. A root
// starting at "/objects" followed by Index(2) and Key("a/b") gives "/objects/2/a~1b"; the index
// was stored as 3, because 0 marks a key. The starting pointer is copied as it is, so it must
// already be escaped.
std::string Location::Pointer() const {
    std::vector<const Location*> chain;
    for (const Location* at = this; at->_parent; at = at->_parent) chain.push_back(at);
    const Location& root = Root();
    std::string out = root._saved ? root._saved->Pointer() : std::string(root._text);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        out += '/';
        out += (*it)->_index ? std::to_string((*it)->_index - 1) : EscapePointerToken((*it)->_text);
    }
    return out;
}

// Copies the steps because the parents of `at` are usually temporaries on the reader's stack. The
// first walk counts them and the second fills the vector from its end, so they come out in
// root-to-leaf order: with two steps the leaf goes to _steps[1] and its parent to _steps[0].
SavedLocation::SavedLocation(const Location& at) {
    size_t depth = 0;
    for (const Location* step = &at; step->_parent; step = step->_parent) ++depth;
    _steps.resize(depth);
    const Location* step = &at;
    for (; step->_parent; step = step->_parent) _steps[--depth] = {step->_text, step->_index};
    // The saved location's steps lead to where `at` started, so they go in front of the new ones.
    // Copying them, with its file and start, leaves no pointer to the other SavedLocation, which
    // may then be destroyed.
    if (step->_saved) {  // a saved one saved again: take over its chain
        _file = step->_saved->_file;
        _start = step->_saved->_start;
        _steps.insert(_steps.begin(), step->_saved->_steps.begin(), step->_saved->_steps.end());
    } else {
        _file = step->_file;
        _start = step->_text;
    }
}

std::string SavedLocation::File() const { return std::string(_file); }

// Spells the steps by the same rules as Location::Pointer, so an error reads alike whether it is
// found during the read or at resolution.
std::string SavedLocation::Pointer() const {
    std::string out(_start);
    for (const auto& [key, index] : _steps) {
        out += '/';
        out += index ? std::to_string(index - 1) : EscapePointerToken(key);
    }
    return out;
}

void Fail(const Location& at, std::string problem) { throw ContentError(at.File(), at.Pointer(), std::move(problem)); }

// Scalars are shown by value, but arrays only by length and objects not at all, which keeps a
// message short however large the wrong value is. dump() supplies the quotes and escapes of a
// string.
std::string DescribeJson(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return fmt::format("bool {}", value.get<bool>());
        case Json::value_t::string: return "string " + value.dump();
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return "number " + value.dump();
        case Json::value_t::array: return fmt::format("an array of {} element(s)", value.size());
        case Json::value_t::object: return "an object";
        default: return "an unsupported value";
    }
}

std::string JoinNames(const std::vector<std::string>& names) {
    if (names.empty()) return "none";
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

namespace {

// Builds the document as the parser reads, keeping where it is so that a bound it breaks or a
// duplicate key can be named by its JSON path. nlohmann's own callback parser looks through the
// whole parent container each time an object ends, which makes a long array of objects
// quadratic; this one does constant work per value.
class DocumentBuilder {
public:
    // The label is held by reference and must outlive the builder. The parser calls the handlers
    // below in document order; each returns true to go on or throws, and none stops the parse by
    // returning false.
    explicit DocumentBuilder(const std::string& label) : _label(label) {}

    bool null() { return Put(nullptr); }
    bool boolean(bool value) { return Put(value); }
    bool number_integer(Json::number_integer_t value) { return Put(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return Put(value); }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return Put(value); }
    bool string(Json::string_t& value) { return Put(std::move(value)); }
    bool binary(Json::binary_t& value) { return Put(Json::binary(std::move(value))); }
    bool start_object(std::size_t) { return Open(Json::object(), false); }
    bool start_array(std::size_t) { return Open(Json::array(), true); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    // Adds the key with a null value and remembers its slot, which the next value or container
    // fills. The frame's key is set before anything can throw, because Pointer() spells it in the
    // duplicate-key error. emplace leaves an existing entry alone and reports it, so a duplicate
    // is found without a separate search.
    bool key(Json::string_t& key) {
        Frame& top = _frames.back();
        top.key = std::move(key);
        Count(top);
        const auto [at, added] = top.container->emplace(top.key, nullptr);
        if (!added) throw ContentError(_label, Pointer(), fmt::format("duplicate key '{}'", top.key));
        top.slot = &at.value();
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        // 406: a number too large for any type fails in the middle of it.
        if (error.id == 406)
            throw ContentError(_label, NextPointer(), "too large for any field: " + WithoutTag(error.what()));
        // The pointer is left empty here, as the message already holds the line and column of the
        // broken text.
        throw ContentError(_label, "", "invalid JSON: " + WithoutTag(error.what()));
    }

    // Moves the document out, so call it once, after the parse has finished.
    Json Take() { return std::move(_root); }

private:
    // One open container. `container` and `slot` point into the tree being built. They stay valid
    // because a parent gains no entry while a child of it is open, so the growth of an array
    // cannot move a container that still has a frame.
    struct Frame {
        Json* container;
        bool array;
        size_t entries = 0;
        std::string key;       // an object's current key
        Json* slot = nullptr;  // where that key's value goes
    };

    // Drops nlohmann's "[json.exception.parse_error.101] " tag; keeps its line and column.
    static std::string WithoutTag(std::string message) {
        // rfind with position 0 can match only at the very start, so a message without the tag
        // comes back whole. The 2 skips the "] " itself.
        if (auto close = message.find("] "); message.rfind("[json.exception", 0) == 0 && close != std::string::npos)
            message.erase(0, close + 2);
        return message;
    }

    // Refused as it is read, before the rest of an oversize container is parsed or held.
    void Count(Frame& frame) {
        // Exactly kMaxJsonEntries entries pass and the next one throws. The pointer leaves out the
        // innermost frame, so the error names the container that is too long and not the entry
        // that broke the bound.
        if (++frame.entries <= kMaxJsonEntries) return;
        throw ContentError(
            _label, Pointer(_frames.size() - 1),
            fmt::format("{} holds more than {} entries", frame.array ? "an array" : "an object", kMaxJsonEntries));
    }

    // Where a new value goes; counts it as an element of the array it is put in.
    Json* Slot() {
        // With no frame open the value is the document itself. In an object the entry was already
        // made and counted by key(); an array makes and counts its element here. The address is
        // good only until the array grows again, so callers use it at once.
        if (_frames.empty()) return &_root;
        Frame& top = _frames.back();
        if (!top.array) return top.slot;
        Count(top);
        return &top.container->emplace_back();
    }

    bool Put(Json value) {
        *Slot() = std::move(value);
        return true;
    }

    bool Open(Json container, bool array) {
        // Taken before the depth check, because it counts the new container in its parent array
        // and so lets Pointer() name the right element. The outermost container is level 1: with
        // 64 frames open, a 65th is refused before it is stored.
        Json* slot = Slot();
        if (_frames.size() >= static_cast<size_t>(kMaxJsonDepth))
            throw ContentError(_label, Pointer(), fmt::format("nested deeper than {} levels", kMaxJsonDepth));
        *slot = std::move(container);
        // The container must be in its slot by now, since the frame keeps the slot's address and
        // later entries are added through it.
        _frames.push_back(Frame{slot, array, 0, {}, nullptr});
        return true;
    }

    bool Close() {
        _frames.pop_back();
        return true;
    }

    // The path of the first `frames` containers' current elements (all of them by default).
    std::string Pointer(size_t frames = std::numeric_limits<size_t>::max()) const {
        // An array's current element is its last counted one, hence entries - 1. Callers keep that
        // from wrapping below zero: an array with a frame above it has counted that child, Open
        // counts before it asks, and Count leaves the innermost frame out.
        std::string pointer;
        for (size_t i = 0; i < std::min(frames, _frames.size()); ++i) {
            const Frame& frame = _frames[i];
            pointer += '/';
            pointer += frame.array ? std::to_string(frame.entries - 1) : EscapePointerToken(frame.key);
        }
        return pointer;
    }

    // Where the value being read now goes.
    std::string NextPointer() const {
        // For a number the parser gave up on, which was never counted: in an array its index is
        // therefore `entries` itself. After two good elements the failing third is "/2" below the
        // array. In an object the key has already been read and names the place.
        std::string pointer = Pointer(_frames.empty() ? 0 : _frames.size() - 1);
        if (_frames.empty()) return pointer;
        const Frame& top = _frames.back();
        return pointer + "/" + (top.array ? std::to_string(top.entries) : EscapePointerToken(top.key));
    }

    const std::string& _label;
    Json _root;
    std::vector<Frame> _frames;
};

void RefuseOversize(uintmax_t bytes, const std::string& label) {
    if (bytes > kMaxContentBytes)
        throw ContentError(
            label, "",
            fmt::format("the file is {} bytes, more than the {} a content file may hold", bytes, kMaxContentBytes));
}

}  // namespace

// The document owns copies of its strings, so `text` may be released as soon as this returns;
// ParseFile passes a temporary.
Json ParseText(std::string_view text, const std::string& label) {
    RefuseOversize(text.size(), label);
    DocumentBuilder builder(label);
    // The result is not looked at, because parse_error throws and so do the bound checks; reaching
    // the next line means the text was parsed whole.
    Json::sax_parse(text.begin(), text.end(), &builder);
    return builder.Take();
}

// The error_code overloads keep filesystem failures from throwing their own exception type, so a
// missing file and a directory both come out as a ContentError with the label. If the size cannot
// be asked, reading goes on and ParseText still checks the length of what was read.
Json ParseFile(const std::filesystem::path& file, const std::string& label) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) throw ContentError(label, "", "file not found");
    // Asked before reading, so a huge file is refused without being read into memory.
    if (const uintmax_t size = std::filesystem::file_size(file, error); !error) RefuseOversize(size, label);
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(label, "", "file cannot be opened");
    std::ostringstream text;
    text << in.rdbuf();
    return ParseText(text.str(), label);
}

// Looks only for keys that do not belong; a missing one is for the caller to notice. The callers
// here have already checked that `value` is an object. The error points at the unknown key itself
// and lists the known ones.
void CheckKeys(const Json& value, const Location& at, std::initializer_list<std::string_view> allowed) {
    for (const auto& [key, unused] : value.items()) {
        (void)unused;
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
            std::vector<std::string> names(allowed.begin(), allowed.end());
            Fail(at.Key(key), fmt::format("unknown key '{}' (known: {})", key, JoinNames(names)));
        }
    }
}

const Json& RequireObject(const Json& value, const Location& at, std::string_view what) {
    if (!value.is_object()) Fail(at, fmt::format("expected {} (a JSON object), found {}", what, DescribeJson(value)));
    return value;
}

// Goes through the components in the object's own order, so with several instances the earliest
// wins. Null means there is none, which the resolvers below turn into an error naming the object.
Component* FindComponentOf(const Object& object, const RecordInfo& info) {
    for (size_t i = 0; i < object.ComponentCount(); ++i)
        if (info.isInstance(object.ComponentAt(i))) return &object.ComponentAt(i);
    return nullptr;
}

// A name registered in another category, such as a struct, is refused just like an unknown one,
// and the list in the message holds component types only.
const RecordInfo& RequireComponentType(const Registry& registry, const std::string& name, const Location& at) {
    const RecordInfo* info = registry.FindRecord(name);
    if (!info || info->category != RecordCategory::Component)
        Fail(at, fmt::format("unknown component type '{}' (known: {})", name,
                             JoinNames(registry.Names(RecordCategory::Component))));
    return *info;
}

Object& FindBelow(Object& base, const std::string& path, const Location& at) {
    if (path.empty()) return base;
    return WalkDown(base, SplitPath(path), 0, path, at);
}

// With a root set, each path starts at that root's children and "." means the root itself.
// Otherwise `scene` must be set, and the first segment is looked up among its roots: "House/Door"
// finds the root House and then its child Door. In that case "." has no special meaning and is
// looked up as a name.
Object& FindObject(const RefScope& scope, const std::string& path, const Location& at) {
    if (path.empty()) Fail(at, "empty object path; use null for no reference");
    const std::vector<std::string_view> segments = SplitPath(path);
    if (scope.root) {
        if (path == ".") return *scope.root;
        return WalkDown(*scope.root, segments, 0, path, at);
    }
    // Checked here because the walk below starts at segment 1 and would not see an empty first
    // one, as in "/Door".
    if (segments.front().empty()) Fail(at, fmt::format("reference '{}' has an empty path segment", path));
    const Scene& scene = *scope.scene;
    Object* root = PickNamed(
        scene.RootCount(), [&](size_t r) -> Object& { return scene.RootAt(r); }, nullptr, segments.front(), path, at);
    return WalkDown(*root, segments, 1, path, at);
}

// ---------------------------------------------------------------- values

void ValueReader::ReadFields(const Json& fields, const RecordInfo& info, void* record, const Location& at,
                             const void* fieldRoot) {
    ReadFields(fields, info, record, at, fieldRoot, false);
}

// The null field root makes each field named here its own root, which is the address its earlier
// references were recorded under.
void ValueReader::OverwriteFields(const Json& fields, const RecordInfo& info, void* record, const Location& at) {
    ReadFields(fields, info, record, at, nullptr, true);
}

void ValueReader::ReadFields(const Json& fields, const RecordInfo& info, void* record, const Location& at,
                             const void* fieldRoot, bool overwrite) {
    // Tested here first, so that the description is put together only when the check is going to
    // fail.
    if (!fields.is_object()) RequireObject(fields, at, "the fields of " + info.name);
    for (const auto& [name, value] : fields.items()) {
        const Location fieldAt = at.Key(name);
        const auto field = _registry.FindField(info, name, record);
        if (!field)
            Fail(fieldAt, fmt::format("unknown field '{}' of {} (known: {})", name, info.name,
                                      JoinNames(_registry.FieldNames(info))));
        void* address = field->Address();
        // References nested in a struct or list carry the address of the outermost field, not
        // their own. Writing that field again can then drop all of them by one comparison, however
        // deep they were.
        const void* root = fieldRoot ? fieldRoot : address;
        // Must come before the read, which queues new references under the same root. An old one
        // left in the queue could write over the new value, or write to a list element that is no
        // longer there once the list is resized.
        if (overwrite && _scope)
            std::erase_if(_scope->pending, [&](const PendingRef& p) { return p.fieldRoot == root; });
        CheckBound(value, *field->info, fieldAt);
        ReadValue(value, *field->info->type, address, fieldAt, root);
    }
}

// Before the value is read, so that a list too long is refused before it is allocated.
void ValueReader::CheckBound(const Json& value, const FieldInfo& field, const Location& at) {
    // A field without a maximum is not checked at all. For a list the maximum limits the number of
    // elements, not their values; for a plain number both bounds are inclusive, so with a maximum
    // of 10 the value 10 passes and 10.5 fails.
    if (!field.max) return;
    if (value.is_array() && field.type->kind == FieldKind::List) {
        if (static_cast<double>(value.size()) > *field.max)
            Fail(at, fmt::format("{} elements are more than the bound of {} for '{}'", value.size(), *field.max,
                                 field.name));
        return;
    }
    if (!value.is_number()) return;  // the read names the wrong type
    const double number = value.get<double>();
    if (number > *field.max)
        Fail(at, fmt::format("{} is above the bound of {} for '{}'", value.dump(), *field.max, field.name));
    if (field.min && number < *field.min)
        Fail(at, fmt::format("{} is below the bound of {} for '{}'", value.dump(), *field.min, field.name));
}

// The range is tested on the double, because converting a value beyond the float range is
// undefined: 1e39 is a fine JSON number but is refused here.
float ValueReader::FloatOf(const Json& value, const TypeDesc& type, const Location& at) {
    if (!value.is_number()) WrongType(value, type, at);
    const double number = value.get<double>();
    if (std::abs(number) > std::numeric_limits<float>::max())
        Fail(at, fmt::format("{} is out of the float range", value.dump()));
    return static_cast<float>(number);
}

void ValueReader::WrongType(const Json& value, const TypeDesc& type, const Location& at) {
    Fail(at, fmt::format("wrong type: expected {}, found {}", _registry.Describe(type), DescribeJson(value)));
}

void ValueReader::ReadNumbers(const Json& value, float* out, size_t count, const TypeDesc& type, const Location& at) {
    // The length must match exactly. A wrong length or a non-number is reported at the whole
    // array, since `type` describes all of it, while a number out of range is reported at its own
    // index. Elements are written as they are read, so a failure can leave `out` partly filled.
    if (!value.is_array() || value.size() != count) WrongType(value, type, at);
    for (size_t i = 0; i < count; ++i) {
        if (!value[i].is_number()) WrongType(value, type, at);
        out[i] = FloatOf(value[i], type, at.Index(i));
    }
}

void ValueReader::ReadColor(const Json& value, void* storage, const TypeDesc& type, const Location& at) {
    Vec4& color = *static_cast<Vec4*>(storage);
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        // Length, '#' and digits are all checked before the conversion, so std::stoi below meets
        // only pairs of hex digits and cannot throw.
        const bool hex = (text.size() == 7 || text.size() == 9) && text[0] == '#' &&
                         text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!hex) Fail(at, fmt::format("wrong colour \"{}\": expected \"#RRGGBB\" or \"#RRGGBBAA\"", text));
        // Alpha starts at 1 and stays there when only three channels are given. "#FF8000" runs the
        // loop for i = 0, 1, 2, reading "FF", "80" and "00" as 255, 128 and 0, which gives about
        // (1, 0.502, 0, 1).
        float channels[4] = {0, 0, 0, 1};
        for (size_t i = 0; i * 2 + 1 < text.size(); ++i)
            channels[i] = static_cast<float>(std::stoi(text.substr(1 + i * 2, 2), nullptr, 16)) / 255.0f;
        color = Vec4(channels[0], channels[1], channels[2], channels[3]);
        return;
    }
    if (!value.is_array() || (value.size() != 3 && value.size() != 4)) WrongType(value, type, at);
    float channels[4] = {0, 0, 0, 1};
    ReadNumbers(value, channels, value.size(), type, at);
    color = Vec4(channels[0], channels[1], channels[2], channels[3]);
}

// Takes either three numbers for Euler or an object with "quat". `rotation` is assigned only after
// every check, so a refused value leaves it as it was.
void ValueReader::ReadRotation(const Json& value, void* storage, const TypeDesc& type, const Location& at) {
    Quat& rotation = *static_cast<Quat*>(storage);
    if (value.is_object()) {
        CheckKeys(value, at, {"quat"});
        if (!value.contains("quat")) WrongType(value, type, at);
        float q[4];
        ReadNumbers(value["quat"], q, 4, type, at.Key("quat"));
        // The fourth JSON number goes first, as glm's constructor takes w before x, y and z; the
        // JSON order is therefore x, y, z, w.
        const Quat raw(q[3], q[0], q[1], q[2]);
        // Normalizing divides by the length, so a quaternion of nearly no length is refused. Any
        // other length is accepted and scaled to 1.
        if (glm::length(raw) < 1e-6f) Fail(at.Key("quat"), "a rotation quaternion cannot be zero");
        rotation = glm::normalize(raw);
        return;
    }
    float e[3];
    ReadNumbers(value, e, 3, type, at);
    rotation = Euler(Vec3(e[0], e[1], e[2]));
}

// Everything that queues or clears a scene reference asks for the scope here, so a reader made
// without one fails with a clear message and no null is dereferenced.
RefScope& ValueReader::Scope(const Location& at, const TypeDesc& type) {
    if (!_scope)
        Fail(at, fmt::format("a data asset cannot refer to scene objects ({}); such references belong in scenes "
                             "and prefabs",
                             _registry.Describe(type)));
    return *_scope;
}

// Accepts a path string, or an object with "object" and an optional "component". Without a
// component name the choice is left to resolution. Null is a wrong type here: ReadValue deals with
// it for component fields, and the target of a method call must not be null.
void ValueReader::ReadComponentRef(const Json& value, PendingRef::Kind kind, void* storage, const TypeDesc& type,
                                   const Location& at, const void* fieldRoot) {
    std::string path, component;
    if (value.is_string()) {
        path = value.get<std::string>();
    } else if (value.is_object()) {
        CheckKeys(value, at, {"object", "component"});
        if (!value.contains("object") || !value["object"].is_string())
            Fail(at.Key("object"), "a component reference needs \"object\": a path string");
        path = value["object"].get<std::string>();
        if (value.contains("component")) {
            if (!value["component"].is_string())
                Fail(at.Key("component"),
                     "expected a component type name string, found " + DescribeJson(value["component"]));
            component = value["component"].get<std::string>();
            // Only the name can be checked this early, which lets the error point at the
            // "component" key. Whether the object has such a component is known at resolution.
            RequireComponentType(_registry, component, at.Key("component"));
        }
    } else {
        WrongType(value, type, at);
    }
    // `storage` and `&type` are kept as plain pointers, so neither the record nor its type
    // description may move or go away before ResolveRefs. The location is saved because `at` ends
    // with this read.
    Scope(at, type).pending.push_back(PendingRef{kind, storage, &type, path, component, SavedLocation(at), fieldRoot});
}

void ValueReader::ReadAsset(const Json& value, void* storage, const TypeDesc& type, const Location& at) {
    // Null clears the reference and needs no resource system, so it is accepted even when
    // `_resources` is null.
    if (value.is_null()) {
        type.setAsset(storage, nullptr);
        return;
    }
    if (!value.is_string()) WrongType(value, type, at);
    const std::string path = WithoutJsonExtension(value.get<std::string>());
    if (auto problem = PathProblem(path)) Fail(at, fmt::format("resource path '{}' is refused: {}", path, *problem));
    if (!_resources) Fail(at, "asset references need a resource system");
    // Must be asked before loading: a resource that is still loading and is named again, directly
    // or through others, would otherwise send the load round in a circle.
    if (_resources->IsLoading(path)) Fail(at, fmt::format("resource '{}' refers back to itself", path));
    const DataAsset* asset = nullptr;
    try {
        asset = &_resources->LoadOrThrow(path);
    } catch (const ContentError& e) {
        // Thrown again at the place that named the resource, with the inner error as text, so a
        // chain of assets reads from the outermost reference to the real cause.
        Fail(at, fmt::format("resource '{}' failed to load: {}", path, e.what()));
    }
    // setAsset refuses an asset of another type by returning false. The registry is then asked for
    // the asset's actual type, only to name it in the message.
    if (!type.setAsset(storage, asset)) {
        const RecordInfo* actual = _registry.FindRecord(std::type_index(typeid(*asset)));
        Fail(at, fmt::format("resource '{}' is a {}, expected {}", path, actual ? actual->name : "unregistered asset",
                             _registry.Describe(type)));
    }
}

void ValueReader::ReadValue(const Json& value, const TypeDesc& type, void* storage, const Location& at,
                            const void* fieldRoot) {
    switch (type.kind) {
        // Whole numbers written as floats are accepted: 3.0 reads as 3, while 3.5 is a wrong type.
        // The range is compared as a double, which holds both int32 limits exactly, and before the
        // cast, which is undefined outside them; 2147483648 is refused.
        case FieldKind::Int32: {
            double number = 0;
            if (value.is_number_integer() || value.is_number_unsigned())
                number = value.is_number_unsigned() ? static_cast<double>(value.get<uint64_t>())
                                                    : static_cast<double>(value.get<int64_t>());
            else if (value.is_number_float() && std::trunc(value.get<double>()) == value.get<double>())
                number = value.get<double>();
            else
                WrongType(value, type, at);
            if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max())
                Fail(at, fmt::format("{} is out of the int32 range", value.dump()));
            *static_cast<int32_t*>(storage) = static_cast<int32_t>(number);
            return;
        }
        case FieldKind::Float: *static_cast<float*>(storage) = FloatOf(value, type, at); return;
        case FieldKind::Double:
            if (!value.is_number()) WrongType(value, type, at);
            *static_cast<double*>(storage) = value.get<double>();
            return;
        case FieldKind::Bool:
            if (!value.is_boolean()) WrongType(value, type, at);
            *static_cast<bool*>(storage) = value.get<bool>();
            return;
        case FieldKind::String:
            if (!value.is_string()) WrongType(value, type, at);
            *static_cast<std::string*>(storage) = value.get<std::string>();
            return;
        case FieldKind::Enum: {
            const EnumInfo* info = _registry.FindEnum(type.type);
            if (!info) Fail(at, "the field's enumeration is not registered: " + _registry.Describe(type));
            // A lambda, so that the list of names is built only when an error needs it.
            const auto names = [info] {
                std::vector<std::string> out;
                for (const auto& [name, number] : info->values) out.push_back(name);
                return JoinNames(out);
            };
            if (!value.is_string())
                Fail(at, fmt::format("wrong type: expected a {} name (one of: {}), found {}", info->name, names(),
                                     DescribeJson(value)));
            const std::string& text = value.get_ref<const std::string&>();
            for (const auto& [name, number] : info->values)
                if (name == text) {
                    type.setEnum(storage, number);
                    return;
                }
            Fail(at, fmt::format("unknown {} value '{}' (valid: {})", info->name, text, names()));
        }
        // Written through the address of x, which counts on the components lying next to each
        // other in memory.
        case FieldKind::Vec2: ReadNumbers(value, &static_cast<Vec2*>(storage)->x, 2, type, at); return;
        case FieldKind::Vec3: ReadNumbers(value, &static_cast<Vec3*>(storage)->x, 3, type, at); return;
        case FieldKind::Color: ReadColor(value, storage, type, at); return;
        case FieldKind::Rotation: ReadRotation(value, storage, type, at); return;
        case FieldKind::List: {
            if (!value.is_array()) WrongType(value, type, at);
            // Holds for each list, nested ones included, whatever the field's own bound is, and is
            // tested before reset allocates anything.
            if (static_cast<double>(value.size()) > kMaxListLength)
                Fail(at,
                     fmt::format("{} elements are more than the bound of {} for a list", value.size(), kMaxListLength));
            type.reset(storage, value.size());  // sized once, so element addresses stay put
            for (size_t i = 0; i < value.size(); ++i) {
                // Where setBoolAt is present, elements are set by index and not through an
                // address, as a std::vector<bool> needs, whose packed bits have none.
                if (type.setBoolAt) {
                    if (!value[i].is_boolean()) WrongType(value[i], *type.element, at.Index(i));
                    type.setBoolAt(storage, i, value[i].get<bool>());
                } else {
                    ReadValue(value[i], *type.element, type.elementAt(storage, i), at.Index(i), fieldRoot);
                }
            }
            return;
        }
        case FieldKind::Struct: {
            const RecordInfo* info = _registry.FindRecord(type.type);
            if (!info || info->category != RecordCategory::Struct)
                Fail(at, "the field's struct type is not registered: " + _registry.Describe(type));
            if (!value.is_object()) WrongType(value, type, at);
            // Passes the outer field's root on, so references inside the struct still belong to
            // the top-level field. Members that are not named keep the values they have.
            ReadFields(value, *info, storage, at, fieldRoot);
            return;
        }
        case FieldKind::ObjectRef: {
            // Asked for before the null test, so a data asset may not hold an object reference
            // field with even a null value. The component case below does the same.
            RefScope& scope = Scope(at, type);
            if (value.is_null()) {
                *static_cast<Ref<Object>*>(storage) = nullptr;
                return;
            }
            if (!value.is_string()) WrongType(value, type, at);
            scope.pending.push_back(PendingRef{PendingRef::Kind::Object, storage, &type, value.get<std::string>(), "",
                                               SavedLocation(at), fieldRoot});
            return;
        }
        case FieldKind::ComponentRef:
            if (value.is_null()) {
                Scope(at, type);
                type.setComponent(storage, nullptr);
                return;
            }
            ReadComponentRef(value, PendingRef::Kind::Component, storage, type, at, fieldRoot);
            return;
        case FieldKind::AssetRef: ReadAsset(value, storage, type, at); return;
        case FieldKind::MethodCall: {
            if (!value.is_object()) WrongType(value, type, at);
            CheckKeys(value, at, {"target", "method"});
            if (!value.contains("method") || !value["method"].is_string())
                Fail(at.Key("method"), "a method call needs \"method\": a method name string");
            if (!value.contains("target")) Fail(at.Key("target"), "a method call needs a \"target\" component");
            auto& call = *static_cast<MethodCall*>(storage);
            // Clears the earlier target and function first, so no old wiring remains under the new
            // method name while the call waits. ResolveMethod reads that name back from the call,
            // since the pending reference does not carry it.
            call = MethodCall{};
            call.method = value["method"].get<std::string>();
            ReadComponentRef(value["target"], PendingRef::Kind::Method, storage, type, at.Key("target"), fieldRoot);
            return;
        }
    }
}

// ---------------------------------------------------------------- resolution

namespace {

// With a component type given, the method must belong to that type's record and is called on the
// first instance found. Without one, the components are tried in order and the first whose
// registered type has the method is taken, so on an object with two candidates their order
// decides.
void ResolveMethod(const PendingRef& ref, Object& object, const Registry& registry) {
    auto& call = *static_cast<MethodCall*>(ref.storage);
    if (!ref.componentType.empty()) {
        const RecordInfo& info = RequireComponentType(registry, ref.componentType, ref.at.View());
        Component* target = FindComponentOf(object, info);
        if (!target)
            Fail(ref.at.View(),
                 fmt::format("dangling reference: object '{}' has no {} component", ref.objectPath, info.name));
        const MethodInfo* method = registry.FindMethod(info, call.method);
        if (!method)
            Fail(ref.at.View(), fmt::format("{} has no wireable method '{}' (known: {})", info.name, call.method,
                                            JoinNames(registry.MethodNames(info))));
        MethodCallAccess::Wire(call, *target, method->call);
        return;
    }
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        Component& candidate = object.ComponentAt(i);
        // Looked up by the component's actual type; a component whose type is not registered is
        // passed over.
        if (const RecordInfo* info = registry.FindRecord(std::type_index(typeid(candidate))))
            if (const MethodInfo* method = registry.FindMethod(*info, call.method)) {
                MethodCallAccess::Wire(call, candidate, method->call);
                return;
            }
    }
    Fail(ref.at.View(), fmt::format("dangling reference: no component of object '{}' has a wireable method '{}'",
                                    ref.objectPath, call.method));
}

void ResolveComponent(const PendingRef& ref, Object& object, const Registry& registry) {
    if (!ref.componentType.empty()) {
        const RecordInfo& info = RequireComponentType(registry, ref.componentType, ref.at.View());
        Component* target = FindComponentOf(object, info);
        if (!target)
            Fail(ref.at.View(),
                 fmt::format("dangling reference: object '{}' has no {} component", ref.objectPath, info.name));
        // The component exists but may not suit the field: a reference can name one registered
        // type while the field holds another, and setComponent answers false.
        if (!ref.type->setComponent(ref.storage, target))
            Fail(ref.at.View(), fmt::format("wrong type: {} is not a {}", info.name, registry.Describe(*ref.type)));
        return;
    }
    // setComponent is both the test and the assignment: the first component it accepts is stored
    // and ends the search.
    for (size_t i = 0; i < object.ComponentCount(); ++i)
        if (ref.type->setComponent(ref.storage, &object.ComponentAt(i))) return;
    Fail(ref.at.View(), fmt::format("dangling reference: object '{}' has no component that is a {}", ref.objectPath,
                                    registry.Describe(*ref.type)));
}

}  // namespace

void ResolveRefs(RefScope& scope, const Registry& registry) {
    // The list is taken out of the scope first, so the scope is empty afterwards even when a
    // reference fails. The first failure throws, leaving the references after it unwritten.
    const std::vector<PendingRef> pending = std::move(scope.pending);
    scope.pending.clear();
    for (const PendingRef& ref : pending) {
        // The path is looked up for every kind, as component and method references also start from
        // an object. The view of the saved location is a temporary that refers to `ref`, which
        // lives in `pending` until the loop ends.
        Object& object = FindObject(scope, ref.objectPath, ref.at.View());
        switch (ref.kind) {
            case PendingRef::Kind::Object: *static_cast<Ref<Object>*>(ref.storage) = Ref<Object>(&object); break;
            case PendingRef::Kind::Component: ResolveComponent(ref, object, registry); break;
            case PendingRef::Kind::Method: ResolveMethod(ref, object, registry); break;
        }
    }
}

}  // namespace detail
}  // namespace engine::content
