#include "engine/ui/UiComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/MeshGraphic.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiStats.h"

namespace engine {

UiStats& UiStats::Counters() {
    static UiStats counters;
    return counters;
}

void RegisterUiComponents() {
    ComponentRegistry::Register<RectTransform>();
    ComponentRegistry::Register<Canvas>();
    ComponentRegistry::Register<CanvasScaler>();
    ComponentRegistry::Register<Image>();
    ComponentRegistry::Register<RawImage>();
    ComponentRegistry::Register<Text>();
    ComponentRegistry::Register<MeshGraphic>();
    ComponentRegistry::Register<Button>();
    ComponentRegistry::Register<Slider>();
    ComponentRegistry::Register<Toggle>();
}

}  // namespace engine
