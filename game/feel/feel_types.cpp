/*
 * Registers the feel components with the content registry, giving each a type name and a chain of
 * named fields, some with limits.
 */
#include "game/feel/feel_types.h"

#include "engine/content/registry.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"
#include "game/feel/game_juice.h"
#include "game/feel/game_sounds.h"
#include "game/feel/hazard_look.h"

namespace Core {

// The strings are separate from the C++ identifiers: a member can be renamed here alone, but
// content written with an old string would no longer match a changed one. Each Range belongs to
// the Field just before it.
void RegisterFeelTypes(engine::content::Registry& r) {
    r.AddComponent<GameSounds>("Core.GameSounds")
        .Field("launchSound", &GameSounds::launchSound)
        .Field("kickSound", &GameSounds::kickSound)
        .Field("catchSound", &GameSounds::catchSound)
        .Field("releaseSound", &GameSounds::releaseSound)
        .Field("landingSound", &GameSounds::landingSound)
        .Field("glassSound", &GameSounds::glassSound)
        .Field("fistSound", &GameSounds::fistSound)
        .Field("deathSound", &GameSounds::deathSound)
        .Field("coinSound", &GameSounds::coinSound)
        .Field("winSound", &GameSounds::winSound)
        .Field("buttonSound", &GameSounds::buttonSound)
        .Field("music", &GameSounds::music);
    // The limit of 0.9 on landingSquash keeps the lowest height factor at 1 - 0.9 = 0.1; at 1 it
    // would reach 0, and GameJuice divides by its square root to get the width.
    r.AddComponent<GameJuice>("Core.GameJuice")
        .Field("slowMotionScale", &GameJuice::slowMotionScale)
        .Range(0.05, 1)
        .Field("slowMotionSeconds", &GameJuice::slowMotionSeconds)
        .Range(0, 2)
        .Field("slowMotionOnCatch", &GameJuice::slowMotionOnCatch)
        .Field("slowMotionOnWin", &GameJuice::slowMotionOnWin)
        .Field("fistShake", &GameJuice::fistShake)
        .Range(0, 20)
        .Field("glassShake", &GameJuice::glassShake)
        .Range(0, 20)
        .Field("deathShake", &GameJuice::deathShake)
        .Range(0, 20)
        .Field("shakeSeconds", &GameJuice::shakeSeconds)
        .Range(0, 5)
        .Field("kickPuff", &GameJuice::kickPuff)
        .Field("catchSpark", &GameJuice::catchSpark)
        .Field("deathBurst", &GameJuice::deathBurst)
        .Field("kickBurstCount", &GameJuice::kickBurstCount)
        .Range(0, 200)
        .Field("catchBurstCount", &GameJuice::catchBurstCount)
        .Range(0, 200)
        .Field("deathBurstCount", &GameJuice::deathBurstCount)
        .Range(0, 200)
        .Field("landingSquash", &GameJuice::landingSquash)
        .Range(0, 0.9)
        .Field("landingSquashSeconds", &GameJuice::landingSquashSeconds)
        .Range(0, 2);
    // A width of 0 turns off the wrapping of drifting children; a width of 10 keeps their local x
    // from -5 up to 5. The body is a renderer that glows along with those found under the
    // component's own object.
    r.AddComponent<LavaSurface>("Core.LavaSurface")
        .Field("width", &LavaSurface::width)
        .Range(0, 1000)
        .Field("driftSpeed", &LavaSurface::driftSpeed)
        .Field("bobHeight", &LavaSurface::bobHeight)
        .Field("bobSpeed", &LavaSurface::bobSpeed)
        .Field("pulseSpeed", &LavaSurface::pulseSpeed)
        .Field("glowLow", &LavaSurface::glowLow)
        .Field("glowHigh", &LavaSurface::glowHigh)
        .Field("body", &LavaSurface::body);
    // Both ends must resolve, or the object is left as it is. Thickness sets the y and z scale,
    // while x follows the distance between the ends.
    r.AddComponent<StretchBetween>("Core.StretchBetween")
        .Field("from", &StretchBetween::from)
        .Field("to", &StretchBetween::to)
        .Field("thickness", &StretchBetween::thickness);
}

}  // namespace Core
