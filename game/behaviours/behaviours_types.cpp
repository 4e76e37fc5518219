#include "game/behaviours/behaviours_types.h"

#include "engine/content/registry.h"
#include "engine/input/key.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "game/behaviours/collectables.h"
#include "game/behaviours/executor.h"
#include "game/behaviours/mesh_tools.h"
#include "game/behaviours/object_effects.h"
#include "game/behaviours/painting.h"

namespace Core {

namespace {

// A painted texture larger than this is more memory than any level needs.
constexpr double kMaxPaintSize = 4096;

void RegisterMeshTools(engine::content::Registry& registry) {
    registry.AddComponent<RenderTextureSaver>("Core.RenderTextureSaver").Field("cam", &RenderTextureSaver::cam);
    registry.AddComponent<ConvertToMeshRenderer>("Core.ConvertToMeshRenderer")
        .Field("executeTime", &ConvertToMeshRenderer::executeTime)
        .Field("skinnedMeshRenderers", &ConvertToMeshRenderer::skinnedMeshRenderers)
        .Field("useTemplate", &ConvertToMeshRenderer::useTemplate)
        .Field("templateObject", &ConvertToMeshRenderer::templateObject)
        .Method("CollectChildSkinnedMeshRenderers", &ConvertToMeshRenderer::CollectChildSkinnedMeshRenderers)
        .Method("ConvertChildren", &ConvertToMeshRenderer::ConvertChildren);
    registry.AddComponent<ShadowCastingSetter>("Core.ShadowCastingSetter");
    registry.AddComponent<SnapshotImage>("Core.SnapshotImage")
        .Field("executeTime", &SnapshotImage::executeTime)
        .Field("saver", &SnapshotImage::saver)
        .Field("imageID", &SnapshotImage::imageID)
        .Field("image", &SnapshotImage::image)
        .Method("Execute", &SnapshotImage::Execute);
    registry.AddStruct<PaintingSlot>("Core.PaintingSlot")
        .Field("materialIndex", &PaintingSlot::materialIndex)
        .Field("textureName", &PaintingSlot::textureName);
    registry.AddComponent<MaterialCloner>("Core.MaterialCloner")
        .Field("index", &MaterialCloner::index)
        .Method("Clone", &MaterialCloner::Clone);
    registry.AddComponent<PaintableTexture>("Core.PaintableTexture")
        .Field("slot", &PaintableTexture::slot)
        .Field("paintWidth", &PaintableTexture::paintWidth)
        .Range(1, kMaxPaintSize)
        .Field("paintHeight", &PaintableTexture::paintHeight)
        .Range(1, kMaxPaintSize)
        .Method("UpdateMaterial", &PaintableTexture::UpdateMaterial)
        .Method("CopySize", &PaintableTexture::CopySize)
        .Method("CopyTexture", &PaintableTexture::CopyTexture);
}

// The input module has no content registration of its own; the key executor is the first
// content that names a key.
void RegisterKeys(engine::content::Registry& registry) {
    using engine::input::Key;
    registry.AddEnum<Key>("Engine.Key", {{"None", Key::None},
                                         {"A", Key::A},
                                         {"B", Key::B},
                                         {"C", Key::C},
                                         {"D", Key::D},
                                         {"E", Key::E},
                                         {"F", Key::F},
                                         {"G", Key::G},
                                         {"H", Key::H},
                                         {"I", Key::I},
                                         {"J", Key::J},
                                         {"K", Key::K},
                                         {"L", Key::L},
                                         {"M", Key::M},
                                         {"N", Key::N},
                                         {"O", Key::O},
                                         {"P", Key::P},
                                         {"Q", Key::Q},
                                         {"R", Key::R},
                                         {"S", Key::S},
                                         {"T", Key::T},
                                         {"U", Key::U},
                                         {"V", Key::V},
                                         {"W", Key::W},
                                         {"X", Key::X},
                                         {"Y", Key::Y},
                                         {"Z", Key::Z},
                                         {"Digit0", Key::Digit0},
                                         {"Digit1", Key::Digit1},
                                         {"Digit2", Key::Digit2},
                                         {"Digit3", Key::Digit3},
                                         {"Digit4", Key::Digit4},
                                         {"Digit5", Key::Digit5},
                                         {"Digit6", Key::Digit6},
                                         {"Digit7", Key::Digit7},
                                         {"Digit8", Key::Digit8},
                                         {"Digit9", Key::Digit9},
                                         {"Space", Key::Space},
                                         {"Return", Key::Return},
                                         {"Escape", Key::Escape},
                                         {"Tab", Key::Tab},
                                         {"Backspace", Key::Backspace},
                                         {"Delete", Key::Delete},
                                         {"UpArrow", Key::UpArrow},
                                         {"DownArrow", Key::DownArrow},
                                         {"LeftArrow", Key::LeftArrow},
                                         {"RightArrow", Key::RightArrow},
                                         {"LeftShift", Key::LeftShift},
                                         {"RightShift", Key::RightShift},
                                         {"LeftControl", Key::LeftControl},
                                         {"RightControl", Key::RightControl},
                                         {"LeftAlt", Key::LeftAlt},
                                         {"RightAlt", Key::RightAlt},
                                         {"F1", Key::F1},
                                         {"F2", Key::F2},
                                         {"F3", Key::F3},
                                         {"F4", Key::F4},
                                         {"F5", Key::F5},
                                         {"F6", Key::F6},
                                         {"F7", Key::F7},
                                         {"F8", Key::F8},
                                         {"F9", Key::F9},
                                         {"F10", Key::F10},
                                         {"F11", Key::F11},
                                         {"F12", Key::F12}});
}

}  // namespace

void RegisterBehavioursTypes(engine::content::Registry& registry) {
    registry.AddEnum<ExecuteTimeType>("Core.ExecuteTimeType", {{"None", ExecuteTimeType::None},
                                                               {"Awake", ExecuteTimeType::Awake},
                                                               {"Start", ExecuteTimeType::Start},
                                                               {"Enable", ExecuteTimeType::Enable},
                                                               {"Disable", ExecuteTimeType::Disable},
                                                               {"Update", ExecuteTimeType::Update}});
    registry.AddComponent<Collectable>("Core.Collectable").Field("nearDistance", &Collectable::nearDistance);
    registry.AddComponent<CoinCollectable>("Core.CoinCollectable").Inherits<Collectable>();
    registry.AddComponent<Collector>("Core.Collector")
        .Field("targetTags", &Collector::targetTags)
        .Field("collectSpeed", &Collector::collectSpeed)
        .Field("tip", &Collector::tip);
    registry.AddComponent<Magnet>("Core.Magnet").Field("rigidbody", &Magnet::rigidbody);
    RegisterKeys(registry);
    registry.AddEnum<RotateType>(
        "Core.RotateType",
        {{"Local", RotateType::Local}, {"World", RotateType::World}, {"RotateAround", RotateType::RotateAround}});
    registry.AddComponent<KeyPressedExecutor>("Core.KeyPressedExecutor").Field("keyCode", &KeyPressedExecutor::keyCode);
    registry.AddComponent<EnableRandom>("Core.EnableRandom")
        .Field("executeTime", &EnableRandom::executeTime)
        .Field("scenelets", &EnableRandom::scenelets);
    registry.AddComponent<ObjectVibrator>("Core.ObjectVibrator")
        .Field("strength", &ObjectVibrator::strength)
        .Field("frequency", &ObjectVibrator::frequency);
    registry.AddComponent<ObjectEnabler>("Core.ObjectEnabler")
        .Field("nameOfTheField", &ObjectEnabler::nameOfTheField)
        .Field("delayedObject", &ObjectEnabler::delayedObject)
        .Field("delay", &ObjectEnabler::delay);
    registry.AddComponent<RotatorObject>("Core.RotatorObject")
        .Field("speed", &RotatorObject::speed)
        .Field("axis", &RotatorObject::axis)
        .Field("stop", &RotatorObject::stop)
        .Field("rotateType", &RotatorObject::rotateType)
        .Field("center", &RotatorObject::center);
    RegisterMeshTools(registry);
}

}  // namespace Core
