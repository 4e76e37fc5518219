/*
 * Routes each read and write to one of two widgets by a flag checked on every call, so changing
 * the flag redirects the label at once. A missing widget is reported on waking and on each write,
 * while reads stay silent.
 */
#include "game/ui/generic_text.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "game/framework/setup_problem.h"

namespace Core {

namespace {
const char* WidgetField(bool useLUMO) { return useLUMO ? "lumoText" : "orvoText"; }
}  // namespace

void GenericText::Awake() {
    const bool missing = useLUMO ? !lumoText : !orvoText;
    if (missing) ReportSetupProblem(*this, WidgetField(useLUMO), fmt::format("is not set (useLUMO is {})", useLUMO));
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
    // Reached only when the chosen widget is missing; the other one is not tried as a fallback.
    ReportSetupProblem(*this, WidgetField(useLUMO),
                       fmt::format("is not set or destroyed; cannot write \"{}\"", context));
}

std::string GenericText::GetContext() const {
    if (useLUMO) return lumoText ? lumoText->GetText() : std::string();
    return orvoText ? orvoText->GetText() : std::string();
}

}  // namespace Core
