// Praise and sympathy through a real run: each level played from its winning and its losing
// script, with the feedback sends the game makes heard in order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "game/events/game_events.h"
#include "scripted_level.h"
#include "tuned_seed.h"

namespace {

using e2e::ScriptedLevel;

// Collects feedback types in the order they are sent, dropping the event's float. Heard() puts one
// in the persistent scene of a scripted run and returns its list, which the test then checks by
// count and by last entry.
class FeedbackEar : public engine::Component {
public:
    std::vector<Core::FeedbackType> heard;
    void OnFeedback(Core::FeedbackType type, float) { heard.push_back(type); }
};

// Stops at the first reload after subscribing, so feedback from the next attempt stays out of the
// list, or after 60 * 40 = 2400 frames if none comes.
std::vector<Core::FeedbackType> Heard(const std::string& level, const std::string& script) {
    ScriptedLevel run(level, e2e::kSeed, script);
    auto& ear = run.Engine().PersistentScene().CreateObject("Ear").AddComponent<FeedbackEar>();
    Core::FeedbackEvent::Subscribe({&ear, &FeedbackEar::OnFeedback});
    const int reloads = run.Reloads();
    for (int frame = 0; frame < 60 * 40 && run.Reloads() == reloads; ++frame) run.Frame();
    // Copied out because the ear belongs to the run's engine and goes with `run` on return; the
    // handler holds the ear's address, so it is unsubscribed while the ear still lives.
    std::vector<Core::FeedbackType> heard = ear.heard;
    Core::FeedbackEvent::Unsubscribe({&ear, &FeedbackEar::OnFeedback});
    return heard;
}

int Count(const std::vector<Core::FeedbackType>& heard, Core::FeedbackType type) {
    return static_cast<int>(std::count(heard.begin(), heard.end(), type));
}

TEST(PlayFeedback, AWinningRunIsPraisedForItsCatchesAndEndsVeryGoodALosingOneEndsInFail) {
    for (const std::string level : {"TestLevel", "Level1", "Level2", "Level3", "Level7", "Level8"}) {
        SCOPED_TRACE(level);
        const auto won = Heard(level, level + ".taps");
        // back() on an empty vector is undefined, so an empty list must end the test here.
        ASSERT_FALSE(won.empty());
        EXPECT_GE(Count(won, Core::FeedbackType::Good), 1) << "a catch on the way";
        EXPECT_EQ(won.back(), Core::FeedbackType::VeryGood) << "the win";
        EXPECT_EQ(Count(won, Core::FeedbackType::Fail), 0);

        const auto lost = Heard(level, level + ".die.taps");
        ASSERT_FALSE(lost.empty());
        EXPECT_EQ(lost.back(), Core::FeedbackType::Fail);
        EXPECT_EQ(Count(lost, Core::FeedbackType::Fail), 1);
    }
}

}  // namespace
