#pragma once
// The save version check run at every start: when the settings record is missing or was written
// by a build with another save version, the old save files go and a new settings record is
// written.

#include <string_view>

namespace Core {

class MainUserDataSaver {
public:
    MainUserDataSaver() = delete;

    // Needs DevelopmentSettingsHolder::Current(); throws std::logic_error without it. A failure to
    // clear the folder goes on to the caller, before the new settings record is written.
    static void DeleteSaveFilesIfOldVersion();
    // The same against a given save version.
    static void DeleteSaveFilesIfOldVersion(std::string_view saveVersion);

private:
    static void Check(std::string_view saveVersion);
    // Empties the persistent data folder, sub-folders included, but keeps the ".corrupt" copies
    // of unreadable save files so that the reset does not lose them.
    static void DeleteSaveFiles();
    static void SaveMainFile(std::string_view saveVersion);
};

}  // namespace Core
