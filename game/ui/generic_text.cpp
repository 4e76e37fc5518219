#include "game/ui/generic_text.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"

namespace Core {

namespace {
const char* WidgetField(bool useLUMO) { return useLUMO ? "lumoText" : "orvoText"; }
}  // namespace

void GenericText::Awake() {
    const bool missing = useLUMO ? !lumoText : !orvoText;
    if (missing)
        engine::log::Error("GenericText on '{}': useLUMO is {} but {} is not set", Owner().Name(), useLUMO,
                           WidgetField(useLUMO));
}

void GenericText::SetText(const std::string& context) {
    if (useLUMO) {
        if (engine::ui::RichText* widget = lumoText.Get()) {
            widget->SetText(context);
            return;
        }
    } else if (engine::ui::Text* widget = orvoText.Get()) {
        widget->SetText(context);
        return;
    }
    engine::log::Error("GenericText on '{}': cannot write \"{}\": {} is not set or destroyed", Owner().Name(), context,
                       WidgetField(useLUMO));
}

std::string GenericText::GetContext() const {
    if (useLUMO) return lumoText ? lumoText->GetText() : std::string();
    return orvoText ? orvoText->GetText() : std::string();
}

}  // namespace Core
