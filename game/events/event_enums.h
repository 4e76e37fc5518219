#pragma once
// Enumerations carried by events. They belong to the screen controller, the camera manager, the
// feedback texts and the figure; they live here so the event classes can carry them and those
// subsystems include them from here. Values are stored by scenes and data assets: never renumber.

#include <cstdint>

namespace Core {

enum class ScreenCode : int32_t {
    Generic = 0,
    Start = 1,
    GamePlay = 2,
    LevelEndWin = 3,
    LevelEndFail = 4,
    None = 5,
};

enum class CameraCode : int32_t {
    Main = 0,
    LevelWin = 1,
    LevelLose = 2,
    Secondary = 3,
    Third = 4,
    ThirdPerson = 5,
    FirstPerson = 6,
    RightSide = 7,
    LeftSide = 8,
    TeethWhitening = 9,
    Botox = 10,
    Nails = 11,
    MakeUp = 12,
    HairBrushing = 13,
    Lipstick = 14,
    Eyebrows = 15,
    Tattoo = 16,
    LaserOnLips = 17,
    EyeSurgeryLeft = 18,
    EyeSurgeryRight = 19,
    FullFace = 20,
};

enum class FeedbackType : int32_t {
    None = 0,
    VeryGood = 1,
    Good = 2,
    Fine = 3,
    WashingDishesSuccess = 4,
    WashingDishesFail = 5,
    CleaningWindowSuccess = 6,
    CleaningWindowFail = 7,
    CleaningFloorSuccess = 8,
    CleaningFloorFail = 9,
    Bad = 10,
    Success = 11,
    Warning = 12,
    Fail = 13,
    Accomplishment1 = 14,
    Accomplishment2 = 15,
    Accomplishment3 = 16,
    Win = 17,
    Lose = 18,
    PlayerLowHealth = 19,
    EnemyLowHealth = 20,
    Fever = 21,
    PlayerLoseHealth = 22,
    EnemyLoseHealth = 23,
};

enum class PlayerType : int32_t {
    Undefined = 0,
    AI = 1,
    Player = 2,
};

}  // namespace Core
