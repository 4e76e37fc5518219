#pragma once
// Save records: the player's data, one file per record class, each read and written whole. A
// record's class name ("Core.CoinSaveData") and its members, by name and type in declaration order,
// are the file format; reading a file sets the members and runs no constructor.

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/math.h"
#include "engine/nrbf/value.h"

namespace Core {

// The code library every record names. Files written under one text are read under the same.
inline constexpr std::string_view kSaveLibraryName = "pillowhop, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// A stored record that is not the one expected: another class or library, a member missing,
// extra, repeated or of another type. What it says names the member.
class SaveRecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The members of one stored record, checked as they are taken.
class RecordMembers {
public:
    explicit RecordMembers(const engine::nrbf::ClassObject& record) : _record(record) {}

    // Refuses a record whose members are not exactly these names: a member the game does not know
    // would be dropped by the next write, so such a file is kept aside rather than read.
    void ExpectExactly(std::initializer_list<std::string_view> names) const;
    int32_t Int32(std::string_view name) const;
    // Text or null (absent).
    std::optional<std::string> OptionalString(std::string_view name) const;
    std::map<std::string, int32_t> StringIntDictionary(std::string_view name) const;

private:
    const engine::nrbf::Member& Get(std::string_view name) const;
    const engine::nrbf::ClassObject& _record;
};

// The base of every record.
class SaveData {
public:
    virtual ~SaveData() = default;
    // The members as they are written, in declaration order.
    virtual std::vector<engine::nrbf::Member> WriteMembers() const = 0;
    // Takes the members of a stored record; throws SaveRecordError.
    virtual void ReadMembers(const RecordMembers& members) = 0;
};

// The qualified class name of a record type, namespace and class joined by a point
// ("Core.CoinSaveData"): the name of its file and of its class in the file.
std::string QualifiedClassName(const std::type_info& type);

class CoinSaveData : public SaveData {
public:
    int32_t coinAmount = 0;

    std::vector<engine::nrbf::Member> WriteMembers() const override;
    void ReadMembers(const RecordMembers& members) override;
};

class CoreProgressionsSaveData : public SaveData {
public:
    // Core scene name to the number of levels finished in that core; a core without an entry
    // counts 0.
    std::map<std::string, int32_t> coreProgressions;

    std::vector<engine::nrbf::Member> WriteMembers() const override;
    void ReadMembers(const RecordMembers& members) override;
};

class MainProgressionSaveData : public SaveData {
public:
    int32_t mainProgression = 0;

    std::vector<engine::nrbf::Member> WriteMembers() const override;
    void ReadMembers(const RecordMembers& members) override;
};

class GameSettingsSaveData : public SaveData {
public:
    // The save version of the build that wrote the saves; absent in a new record.
    std::optional<std::string> version;

    std::vector<engine::nrbf::Member> WriteMembers() const override;
    void ReadMembers(const RecordMembers& members) override;
};

// A 3-vector as a serializable value; no record of the game holds one.
struct SerializableVector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    SerializableVector3() = default;
    explicit SerializableVector3(engine::Vec3 vector) : x(vector.x), y(vector.y), z(vector.z) {}
    engine::Vec3 ToVector() const { return {x, y, z}; }
};

}  // namespace Core
