#pragma once
// Writes a text to whichever of the two text widget kinds a label uses: the plain Text, or the
// RichText when useLUMO is set.

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine::ui {
class Text;
class RichText;
}  // namespace engine::ui

namespace Core {

class GenericText : public engine::Component {
public:
    bool useLUMO = false;
    engine::Ref<engine::ui::Text> orvoText;
    engine::Ref<engine::ui::RichText> lumoText;

    // The `text` property.
    std::string Text() const { return GetContext(); }
    // Changes nothing, after an error line, when the chosen widget is missing.
    void SetText(const std::string& context);
    // Empty when the chosen widget is missing.
    std::string GetContext() const;

protected:
    void Awake() override;
};

}  // namespace Core
