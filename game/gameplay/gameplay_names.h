#pragma once
// Names the gameplay code expects of the level content: tags and animator triggers.

#include <string_view>

namespace Core::GameplayNames {

// On every rigid body of a figure; hazards and pillows test it on the contact's rigid body.
inline constexpr std::string_view kBodypartTag = "Bodypart";
// On the catchable trigger of an apparatus.
inline constexpr std::string_view kAttachPointTag = "Attach Point";
// The fist box's animator trigger.
inline constexpr std::string_view kOpenTrigger = "Open";

}  // namespace Core::GameplayNames
