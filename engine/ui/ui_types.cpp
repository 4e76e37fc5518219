/*
 * Enters the UI's enumerations and components into the registry it is handed, so that content can
 * name them and set their fields. Everything happens in one function: first the enumerations, then
 * the components whose fields take those values. A field is given as a content name and a pointer
 * to member, so no canvas, image or button has to exist yet and none is touched. The function
 * keeps no state of its own; what it leaves behind is in the registry.
 */
#include "engine/ui/ui_types.h"

#include "engine/content/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace engine::ui {

namespace {
// Glyphs are rasterised at their size: a bound on it is a bound on the font atlas.
constexpr double kMaxFontSize = 1000;
}  // namespace

// Runs straight through without looking for an earlier registration, so a second call on the same
// registry would repeat every Add.
void RegisterUiTypes(content::Registry& registry) {
    // The string is what content spells, the enumerator is what code compares. Renaming an
    // enumerator is free as long as its string stays; changing a string breaks content that uses
    // it.
    registry.AddEnum<ScreenMatchMode>("Engine.ScreenMatchMode",
                                      {{"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
                                       {"Expand", ScreenMatchMode::Expand},
                                       {"Shrink", ScreenMatchMode::Shrink}});
    registry.AddEnum<ScaleMode>("Engine.ScaleMode", {{"ConstantPixelSize", ScaleMode::ConstantPixelSize},
                                                     {"ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize}});
    registry.AddEnum<ImageType>("Engine.ImageType", {{"Simple", ImageType::Simple}, {"Filled", ImageType::Filled}});
    registry.AddEnum<FillMethod>("Engine.FillMethod", {{"Horizontal", FillMethod::Horizontal},
                                                       {"Vertical", FillMethod::Vertical},
                                                       {"Radial360", FillMethod::Radial360}});
    // Three rows by three columns, row first: the bottom right corner is "LowerRight". Text and
    // RichText below both have an alignment field.
    registry.AddEnum<TextAnchor>("Engine.TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},
                                                       {"UpperCenter", TextAnchor::UpperCenter},
                                                       {"UpperRight", TextAnchor::UpperRight},
                                                       {"MiddleLeft", TextAnchor::MiddleLeft},
                                                       {"MiddleCenter", TextAnchor::MiddleCenter},
                                                       {"MiddleRight", TextAnchor::MiddleRight},
                                                       {"LowerLeft", TextAnchor::LowerLeft},
                                                       {"LowerCenter", TextAnchor::LowerCenter},
                                                       {"LowerRight", TextAnchor::LowerRight}});
    registry.AddEnum<SliderDirection>("Engine.SliderDirection", {{"LeftToRight", SliderDirection::LeftToRight},
                                                                 {"RightToLeft", SliderDirection::RightToLeft},
                                                                 {"BottomToTop", SliderDirection::BottomToTop},
                                                                 {"TopToBottom", SliderDirection::TopToBottom}});

    // The scaling settings and the sort order are settings of the canvas itself; positions and
    // sizes inside it are set on RectTransform.
    registry.AddComponent<Canvas>("Engine.Canvas")
        .Field("scaleMode", &Canvas::scaleMode)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("screenMatchMode", &Canvas::screenMatchMode)
        .Field("scaleFactor", &Canvas::scaleFactor)
        .Field("sortOrder", &Canvas::sortOrder);
    // These five are the inputs of the layout. A rectangle worked out from them is not registered,
    // so content cannot set one directly.
    registry.AddComponent<RectTransform>("Engine.RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
    // color and raycastTarget are listed again for Image, Text and RichText, as none of the three
    // uses Inherits. A new field meant for all of them has to be added to each list.
    registry.AddComponent<Image>("Engine.Image")
        .Field("color", &Image::color)
        .Field("raycastTarget", &Image::raycastTarget)
        .Field("type", &Image::type)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("cornerRadius", &Image::cornerRadius);
    // Range belongs to the Field just before it, so the pair must stay together: a fontSize of
    // 1200 lies outside 1 to 1000, while lineSpacing has no bound here.
    registry.AddComponent<Text>("Engine.Text")
        .Field("color", &Text::color)
        .Field("raycastTarget", &Text::raycastTarget)
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Range(1, kMaxFontSize)
        .Field("alignment", &Text::alignment)
        .Field("wrap", &Text::wrap)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("outlineWidth", &Text::outlineWidth)
        .Field("outlineColor", &Text::outlineColor);
    // Wrapping is "wordWrap" here but "wrap" on Text, so content cannot be moved between the two
    // unchanged. The three sizes are bounded one by one, since either end of the automatic range
    // can also become a glyph size.
    registry.AddComponent<RichText>("Engine.RichText")
        .Field("color", &RichText::color)
        .Field("raycastTarget", &RichText::raycastTarget)
        .Field("text", &RichText::text)
        .Field("fontSize", &RichText::fontSize)
        .Range(1, kMaxFontSize)
        .Field("alignment", &RichText::alignment)
        .Field("wordWrap", &RichText::wordWrap)
        .Field("lineSpacing", &RichText::lineSpacing)
        .Field("characterSpacing", &RichText::characterSpacing)
        .Field("outlineWidth", &RichText::outlineWidth)
        .Field("outlineColor", &RichText::outlineColor)
        .Field("autoSize", &RichText::autoSize)
        .Field("fontSizeMin", &RichText::fontSizeMin)
        .Range(1, kMaxFontSize)
        .Field("fontSizeMax", &RichText::fontSizeMax)
        .Range(1, kMaxFontSize);
    // The content name "value" is bound to the stored member _value, so access through this field
    // reaches the number itself and runs no setter. This function therefore needs access to that
    // member.
    registry.AddComponent<Slider>("Engine.Slider")
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("value", &Slider::_value)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("direction", &Slider::direction)
        .Field("fillImage", &Slider::fillImage);
    // Click is entered with Method and onClick with Field: the first is a function that can be
    // found by name, the second is data held by the button.
    registry.AddComponent<Button>("Engine.Button")
        .Field("interactable", &Button::interactable)
        .Field("targetGraphic", &Button::targetGraphic)
        .Field("normalColor", &Button::normalColor)
        .Field("pressedColor", &Button::pressedColor)
        .Field("disabledColor", &Button::disabledColor)
        .Field("onClick", &Button::onClick)
        .Method("Click", &Button::Click);
}

}  // namespace engine::ui
