/*
 * Translates between the save records and the named members of a serialized class object. Each
 * record's WriteMembers lists its fields under fixed names, and its ReadMembers first has
 * RecordMembers check the whole set of names, then fetches each value through a typed getter. Any
 * mismatch in name, declared type or value throws SaveRecordError, and since a getter throws
 * before its result is assigned, a failed read leaves the field as it was. The names in a record's
 * two methods must stay equal, or it could not read back what it wrote.
 */
#include "game/persistence/save_data.h"

#include <algorithm>
#include <set>

#include "engine/nrbf/dictionary.h"
#include "game/framework/type_name.h"

namespace Core {

namespace nrbf = engine::nrbf;

namespace {

std::string Quoted(std::string_view name) { return "member '" + std::string(name) + "'"; }

}  // namespace

// Turns C++ scope marks into dots: "A::B::C" becomes "A.B::C", then the search resumes just after
// the new dot and gives "A.B.C". MainUserDataSaver looks up the settings file and its moved-aside
// copies by this name, so another spelling would miss existing saves.
std::string QualifiedClassName(const std::type_info& type) {
    std::string name = TypeNameOf(type);
    for (size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at + 1)) name.replace(at, 2, ".");
    return name;
}

// ---------------------------------------------------------------- RecordMembers

void RecordMembers::ExpectExactly(std::initializer_list<std::string_view> names) const {
    // Order is free, but the match is strict both ways: for {"coinAmount"}, an extra name fails
    // the first test, a second "coinAmount" fails the insert, and an empty record fails the last
    // loop.
    std::set<std::string_view> seen;
    for (const nrbf::Member& member : _record.members) {
        if (std::find(names.begin(), names.end(), member.name) == names.end())
            throw SaveRecordError(Quoted(member.name) + " is not a member of " + _record.className);
        if (!seen.insert(member.name).second) throw SaveRecordError(Quoted(member.name) + " appears twice");
    }
    for (std::string_view name : names)
        if (!seen.contains(name)) throw SaveRecordError(Quoted(name) + " is missing");
}

// The reference points into the record, so it is valid only as long as the record is.
const nrbf::Member& RecordMembers::Get(std::string_view name) const {
    const nrbf::Member* member = _record.Find(name);
    if (!member) throw SaveRecordError(Quoted(name) + " is missing");
    return *member;
}

int32_t RecordMembers::Int32(std::string_view name) const {
    const nrbf::Member& member = Get(name);
    const int32_t* value = member.value.As<int32_t>();
    // A member that carries no declared type is judged by its value alone.
    if (!value || (member.type && *member.type != nrbf::TypeSpec::Primitive(nrbf::PrimitiveType::Int32)))
        throw SaveRecordError(Quoted(name) + " is not a 32-bit integer");
    return *value;
}

std::optional<std::string> RecordMembers::OptionalString(std::string_view name) const {
    const nrbf::Member& member = Get(name);
    const bool declaredText = !member.type || member.type->binaryType == nrbf::BinaryType::String;
    // Null passes only when declared as text or undeclared; a null declared as anything else
    // reaches the throw below.
    if (declaredText && member.value.IsNull()) return std::nullopt;
    const std::string* text = member.value.As<std::string>();
    if (!text || !declaredText) throw SaveRecordError(Quoted(name) + " is not a text");
    return *text;
}

std::map<std::string, int32_t> RecordMembers::StringIntDictionary(std::string_view name) const {
    const nrbf::Member& member = Get(name);
    const nrbf::ClassObject* object = member.value.Object();
    std::optional<nrbf::StringIntEntries> entries;
    // A null or non-object value leaves entries unset and so ends in the same error as a wrong
    // dictionary.
    if (object) entries = nrbf::ReadStringIntDictionary(*object);
    // Declared as the runtime declares such a field: the dictionary's own class, in the spelling
    // of its value (that check took only the runtime's spellings).
    if (entries && member.type && *member.type != nrbf::TypeSpec::SystemClass(object->className)) entries.reset();
    if (!entries) throw SaveRecordError(Quoted(name) + " is not a dictionary of texts to 32-bit integers");
    return {entries->begin(), entries->end()};
}

// ---------------------------------------------------------------- records

std::vector<nrbf::Member> CoinSaveData::WriteMembers() const { return {{"coinAmount", coinAmount}}; }

void CoinSaveData::ReadMembers(const RecordMembers& members) {
    members.ExpectExactly({"coinAmount"});
    coinAmount = members.Int32("coinAmount");
}

std::vector<nrbf::Member> CoreProgressionsSaveData::WriteMembers() const {
    const nrbf::StringIntEntries entries(coreProgressions.begin(), coreProgressions.end());
    return {{"coreProgressions", nrbf::MakeStringIntDictionary(entries)}};
}

void CoreProgressionsSaveData::ReadMembers(const RecordMembers& members) {
    members.ExpectExactly({"coreProgressions"});
    coreProgressions = members.StringIntDictionary("coreProgressions");
}

std::vector<nrbf::Member> MainProgressionSaveData::WriteMembers() const {
    return {{"mainProgression", mainProgression}};
}

void MainProgressionSaveData::ReadMembers(const RecordMembers& members) {
    members.ExpectExactly({"mainProgression"});
    mainProgression = members.Int32("mainProgression");
}

std::vector<nrbf::Member> GameSettingsSaveData::WriteMembers() const {
    // An absent version is a null declared as text, as the runtime writes a null string field.
    if (!version) return {{"version", nrbf::Value(), nrbf::TypeSpec::String()}};
    return {{"version", *version}};
}

void GameSettingsSaveData::ReadMembers(const RecordMembers& members) {
    members.ExpectExactly({"version"});
    // A null comes back as no version, which equals no save version, so MainUserDataSaver treats
    // that record as an old one.
    version = members.OptionalString("version");
}

}  // namespace Core
