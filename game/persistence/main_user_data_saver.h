#pragma once
// The save version check run at every start: when the settings record is missing or was written
// by a build with another save version, the old save files go and a new settings record is
// written. An unreadable settings record is replaced alone, and so is a missing one beside a
// moved-aside copy of it (a start cut short in that repair). Interrupted saves are finished first.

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
    // Deletes the files the game writes (save files, their temporaries, moved-aside copies) and
    // leaves every other entry of the folder, logging once what it left.
    static void DeleteSaveFiles();
    static void SaveMainFile(std::string_view saveVersion);
};

}  // namespace Core
