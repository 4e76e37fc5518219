/*
 * Answers a collected coin in two independent steps: an icon flight for show, then the event that
 * counts the coin. The flight copies the template under this object, places the copy at the coin's
 * projected screen position, and runs two tweens of equal length, one for position and one for
 * size. The size tween's completion destroys the copy. A missing field or camera gives up the
 * flight with a report, and the coin is still announced.
 */
#include "game/coins/coin_collect_ui.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/events/game_events.h"
#include "game/framework/setup_problem.h"

namespace Core {

namespace {

using engine::Object;
namespace ui = engine::ui;

// The engine has no copy of a live object, so the icon is copied as what it is: rectangles and
// images, down its tree.
Object& CopyIcon(const Object& source, Object& parent) {
    // Components other than the rectangle and image are not carried over, so a template that
    // relies on another kind loses it in flight.
    Object& copy = parent.CreateChild(source.Name());
    copy.SetTag(source.Tag());
    copy.SetLocalRotation(source.LocalRotation());
    copy.SetLocalScale(source.LocalScale());
    if (const auto* rect = source.GetComponent<ui::RectTransform>()) {
        auto& to = copy.AddComponent<ui::RectTransform>();
        to.anchorMin = rect->anchorMin;
        to.anchorMax = rect->anchorMax;
        to.pivot = rect->pivot;
        to.anchoredPosition = rect->anchoredPosition;
        to.sizeDelta = rect->sizeDelta;
    }
    if (const auto* image = source.GetComponent<ui::Image>()) {
        auto& to = copy.AddComponent<ui::Image>();
        to.color = image->color;
        to.raycastTarget = false;  // a flying coin never takes a tap meant for the screen
        to.type = image->type;
        to.fillMethod = image->fillMethod;
        to.fillOrigin = image->fillOrigin;
        to.fillAmount = image->fillAmount;
        to.fillClockwise = image->fillClockwise;
        to.cornerRadius = image->cornerRadius;
        to.SetTexture(image->Texture());
    }
    // Each child takes its active state from its source. The root's state is left to the caller:
    // the template is kept inactive, and Fly switches the copy on itself.
    for (size_t i = 0; i < source.ChildCount(); ++i)
        CopyIcon(source.Child(i), copy).SetActive(source.Child(i).ActiveSelf());
    return copy;
}

}  // namespace

void CoinCollectUi::Start() {
    CoinCollectEvent::Subscribe({this, &CoinCollectUi::OnCollectCoin});
    _subscribed = true;
}

void CoinCollectUi::OnDestroy() {
    if (_subscribed) CoinCollectEvent::Unsubscribe({this, &CoinCollectUi::OnCollectCoin});
}

void CoinCollectUi::OnCollectCoin(engine::Vec3 worldPos) {
    Fly(worldPos);
    UpdateCoinEvent::Send(1);
}

void CoinCollectUi::Fly(engine::Vec3 worldPos) {
    // Both are checked before either stops the flight, so each missing field is reported.
    const bool hasTemplate = RequireField(*this, coinTemplate, "coinTemplate");
    const bool hasCounter = RequireField(*this, CoinCounter, "CoinCounter");
    if (!hasTemplate || !hasCounter) return;
    const engine::render::Camera* camera = engine::render::Camera::Main();
    if (!camera) {
        ReportSetupProblem(*this, "coinTemplate", "cannot be placed: there is no camera to project the coin's place");
        return;
    }
    Object& icon = CopyIcon(*coinTemplate, Owner());
    icon.SetActive(true);
    const engine::Vec3 screen = camera->WorldToScreenPoint(worldPos);
    // The projected depth is dropped, leaving the icon at z 0.
    icon.SetPosition({screen.x, screen.y, 0.0f});

    // A template without a rectangle still flies: the copy gets one here, so that the size tween
    // has something to drive.
    ui::RectTransform* found = icon.GetComponent<ui::RectTransform>();
    ui::RectTransform& rect = found ? *found : icon.AddComponent<ui::RectTransform>();
    // The counter's position, like its size below, is read once at the start; a counter that moves
    // during the flight is not followed.
    engine::tween::Move(icon, CoinCounter->Owner().Position(), kFlightSeconds).SetEase(engine::tween::Ease::Linear);
    engine::Ref<ui::RectTransform> size(&rect);
    engine::Ref<Object> flying(&icon);
    // Both callbacks test the handle because the icon can be destroyed, for instance along with
    // this object, while the tween still exists.
    engine::tween::To([size] { return size ? size->sizeDelta : engine::Vec2(0.0f); },
                      [size](engine::Vec2 value) {
                          if (size) size->sizeDelta = value;
                      },
                      CoinCounter->Size(), kFlightSeconds)
        .SetTarget(icon)
        .OnComplete([flying] {
            // Cleanup hangs on this tween alone, which works because the move lasts the same
            // kFlightSeconds. If one duration changes, the icon would vanish early or linger at
            // the counter.
            if (flying) engine::Destroy(*flying);
        });
}

}  // namespace Core
