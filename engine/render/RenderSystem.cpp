#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <span>
#include <system_error>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/AtomicFile.h"
#include "engine/core/ComponentCast.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PostEffect.h"
#include "engine/render/Primitives.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/detail/NextUniqueVersion.h"
#include "engine/render/detail/PlayfieldEpoch.h"

namespace engine {

// Where the camera puts world points on the screen, worked out once a frame rather than once a
// renderer: the same steps, in the same order, as Camera::WorldToScreenPoint.
struct ScreenProjection {
    explicit ScreenProjection(const Camera& camera)
        : view(camera.WorldToCameraMatrix()),
          projection(camera.ProjectionMatrix()),
          pixels(camera.PixelRect()),
          right(camera.GetTransform()->Right()),
          eye(camera.GetTransform()->Position()),
          forward(camera.GetTransform()->Forward()),
          pixelsPerUnit(camera.orthographic ? FlatPixelsPerUnit() : 0) {}

    Vector2 ToScreen(const Vector3& world) const {
        const Vector4 clip = projection * (view * Vector4(world, 1));
        const Vector3 ndc = clip.w != 0 ? Vector3(clip) / clip.w : Vector3(clip);
        return {pixels.x + (ndc.x + 1) * 0.5f * pixels.width,
                pixels.y + (ndc.y + 1) * 0.5f * pixels.height};
    }

    // How many pixels across a sphere of `radius` around `centre` spans, measured along the
    // camera's right.
    float PixelsAcross(const Vector3& centre, float radius) const {
        if (pixelsPerUnit > 0) {
            return 2 * radius * pixelsPerUnit;
        }
        const Vector2 middle = ToScreen(centre);
        const Vector2 edge = ToScreen(centre + right * radius);
        return 2 * glm::length(edge - middle);
    }

    // How far in front of the camera a point lies.
    float Depth(const Vector3& world) const { return glm::dot(world - eye, forward); }

    Matrix4 view;
    Matrix4 projection;
    IntRect pixels;
    Vector3 right;
    Vector3 eye;
    Vector3 forward;
    // An orthographic camera draws a length the same size wherever it is: pixels a world unit
    // along the camera's right spans. Zero for a perspective camera, whose sizes shrink with
    // the distance.
    float pixelsPerUnit;

private:
    float FlatPixelsPerUnit() const {
        const Vector4 clip = projection * (view * Vector4(right, 0));
        return glm::length(Vector2(clip.x * 0.5f * static_cast<float>(pixels.width),
                                   clip.y * 0.5f * static_cast<float>(pixels.height)));
    }
};

namespace {

// The engine's shader for what a material without one draws.
enum class Fallback : std::uint8_t { Standard, Sprite, Copy };

const Shader* FallbackShader(Fallback fallback) {
    // The engine's own shaders live as long as the program: each is looked up once.
    static const std::array<const Shader*, 3> shaders{Shader::Find("Standard").get(),
                                                      Shader::Find("Sprites/Default").get(),
                                                      Shader::Find("Hidden/BlitCopy").get()};
    return shaders[static_cast<std::size_t>(fallback)];
}

// The material's shader, or the engine's `fallback` when it has none; null when unusable.
const Shader* ResolveShader(const Material* material, Fallback fallback) {
    const Shader* shader = material ? material->GetShader().get() : nullptr;
    if (!shader) {
        shader = FallbackShader(fallback);
    }
    return shader && shader->IsSupported() ? shader : nullptr;
}

// The object's mesh filter: looked for again only after a component of the scene came or went,
// or when the one found is on its way out.
const MeshFilter* FilterOf(const MeshRenderer& renderer, const Scene& scene) {
    PlayfieldSlot& slot = renderer.Slot();
    const MeshFilter* filter = slot.filter.Get();
    if (slot.scene != &scene || slot.structureVersion != scene.StructureVersion() ||
        (filter && filter->IsDestroyPending())) {
        MeshFilter* found = renderer.GetGameObject()->GetComponent<MeshFilter>();
        slot.filter = found;
        filter = found;
        slot.scene = &scene;
        slot.structureVersion = scene.StructureVersion();
    }
    return filter;
}

bool IsDrawable(const Mesh* mesh) {
    return mesh && !mesh->Triangles().empty() && mesh->IsConsistent();
}

const Mesh* DrawableMesh(const MeshRenderer& renderer, const Scene& scene) {
    const MeshFilter* filter = FilterOf(renderer, scene);
    const Mesh* mesh = filter ? filter->GetMesh().get() : nullptr;
    return IsDrawable(mesh) ? mesh : nullptr;
}

// Everything that decides whether and how a mesh renderer is drawn, but for where.
PlayfieldSlot::Inputs InputsOf(const MeshRenderer& renderer, const Scene& scene) {
    PlayfieldSlot::Inputs inputs;
    inputs.shown = renderer.IsActiveAndEnabled();
    if (!inputs.shown) {
        return inputs;
    }
    if (const Material* material = renderer.SharedMaterial().get()) {
        inputs.material = material;
        inputs.materialVersion = material->Version();
        inputs.shader = ResolveShader(material, Fallback::Standard);
    }
    const MeshFilter* filter = FilterOf(renderer, scene);
    if (const Mesh* mesh = filter ? filter->GetMesh().get() : nullptr) {
        inputs.mesh = mesh;
        inputs.meshVersion = mesh->Version();
    }
    return inputs;
}

// See-through meshes blend with the sprites; opaque ones need a mesh and a usable shader.
PlayfieldSlot::Drawn DrawnFrom(const PlayfieldSlot::Inputs& inputs) {
    if (!inputs.shown) {
        return PlayfieldSlot::Drawn::Not;
    }
    if (inputs.material && inputs.material->IsTransparent()) {
        return PlayfieldSlot::Drawn::Blended;
    }
    return IsDrawable(inputs.mesh) && inputs.shader ? PlayfieldSlot::Drawn::Opaque
                                                    : PlayfieldSlot::Drawn::Not;
}

PlayfieldSlot::Kind KindOf(Renderer& renderer) {
    PlayfieldSlot::Kind& kind = renderer.Slot().kind;
    if (kind == PlayfieldSlot::Kind::Unknown) {
        kind = ComponentCast<MeshRenderer>(&renderer)     ? PlayfieldSlot::Kind::Mesh
               : ComponentCast<SpriteRenderer>(&renderer) ? PlayfieldSlot::Kind::Sprite
                                                          : PlayfieldSlot::Kind::Neither;
    }
    return kind;
}

// The longest of an object's axes in the world, as `placement` (its object-to-world matrix) has
// them: how far its scale stretches the sphere around its vertices.
float LongestAxis(const Matrix4& placement) {
    const float x = glm::dot(Vector3(placement[0]), Vector3(placement[0]));
    const float y = glm::dot(Vector3(placement[1]), Vector3(placement[1]));
    const float z = glm::dot(Vector3(placement[2]), Vector3(placement[2]));
    return std::sqrt(std::max({x, y, z}));
}

// Column by column: copied whole, the compiler moves a placement four bytes at a time.
void CopyPlacement(const Matrix4& placement, Matrix4& into) {
    for (int column = 0; column < 4; ++column) {
        into[column] = placement[column];
    }
}

// A turn leaves the lengths of an object's axes as they were but for rounding, a few parts in
// ten million: a stand-in that serves sizes this much either side of the one it was chosen for
// still serves that object turned.
constexpr float kTurnedSizeSlack = 1e-4f;

// The mesh or the coarser stand-in of it that fits a renderer's size on screen, and whether the
// same one still serves the renderer turned.
struct StandIn {
    const Mesh* mesh;
    bool servesTurned;
};

// Axes of equal length at right angles: a sphere placed so stays a sphere. Within rounding: a
// turn changes the lengths by a few parts in ten million.
bool IsEvenlyScaled(const Matrix4& placement) {
    const Vector3 x(placement[0]);
    const Vector3 y(placement[1]);
    const Vector3 z(placement[2]);
    const float xx = glm::dot(x, x);
    const float tolerance = 1e-4f * xx;
    return xx > 0 && std::abs(glm::dot(y, y) - xx) <= tolerance &&
           std::abs(glm::dot(z, z) - xx) <= tolerance && std::abs(glm::dot(x, y)) <= tolerance &&
           std::abs(glm::dot(y, z)) <= tolerance && std::abs(glm::dot(z, x)) <= tolerance;
}

// A sphere drawn by a shader that draws spheres itself is the impostor quad whatever its size;
// other meshes are measured across the sphere around their vertices, about the object's origin
// (where `placement`, its object-to-world matrix, puts it). Turns keep an even scale even (an
// uneven one changes the world scale's version).
StandIn StandInForScreen(const Mesh& mesh, const Shader& shader, const Matrix4& placement,
                         const ScreenProjection& screen) {
    if (mesh.IsSphere() && shader.DrawsSphereImpostors() && IsEvenlyScaled(placement)) {
        return {&SphereImpostorQuad(), true};
    }
    if (!mesh.HasDetails()) {
        return {&mesh, true};
    }
    const float radius = mesh.DetailRadius() * LongestAxis(placement);
    const float pixels = screen.PixelsAcross(Vector3(placement[3]), radius);
    const Mesh* chosen = &mesh.ForScreenSize(pixels);
    return {chosen, &mesh.ForScreenSize(pixels * (1 - kTurnedSizeSlack)) == chosen &&
                        &mesh.ForScreenSize(pixels * (1 + kTurnedSizeSlack)) == chosen};
}

// The sprite's rectangle around its pivot, in the object's space, as four corners.
std::array<Vertex2D, 4> SpriteCorners(const SpriteRenderer& renderer) {
    const Sprite& sprite = *renderer.GetSprite();
    const Vector2 size = sprite.Size();
    const float left = -sprite.Pivot().x * size.x;
    const float bottom = -sprite.Pivot().y * size.y;
    const Rect uv = sprite.UvRect();
    float u0 = uv.x, u1 = uv.x + uv.width, v0 = uv.y, v1 = uv.y + uv.height;
    if (renderer.FlipX()) {
        std::swap(u0, u1);
    }
    if (renderer.FlipY()) {
        std::swap(v0, v1);
    }
    const Matrix4 toWorld = renderer.GetTransform()->LocalToWorldMatrix();
    const auto corner = [&](float x, float y, float u, float v) {
        return Vertex2D{Vector3(toWorld * Vector4(x, y, 0, 1)), {u, v}, renderer.GetColor()};
    };
    return {corner(left, bottom, u0, v0), corner(left, bottom + size.y, u0, v1),
            corner(left + size.x, bottom + size.y, u1, v1), corner(left + size.x, bottom, u1, v0)};
}

// Renderers drawn as one share the mesh and the material; for a shader with per-instance values,
// the mesh, the shader and every other value of the material.
InstanceGroupIndex::Key GroupKey(const Mesh& mesh, const Material& material, const Shader& shader) {
    if (shader.PerInstanceProperties().empty()) {
        return {&mesh, &material, 0};
    }
    return {&mesh, &shader, material.SharedValuesHash()};
}

// A capture may name a folder that does not exist yet.
std::string EnsureParentFolder(const std::filesystem::path& path) {
    std::error_code error;
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), error);
    }
    return error ? error.message() : std::string();
}

}  // namespace

RenderSystem::RenderSystem(Engine& engine, std::unique_ptr<RenderBackend> backend)
    : FrameSystem(engine),
      backend_(std::move(backend)),
      batcher_([this](const Batch2D& batch) { SubmitOverlayBatch(batch); }) {}

RenderSystem::~RenderSystem() = default;

void RenderSystem::SetScreenSize(int width, int height) {
    screenWidth_ = std::max(width, 0);
    screenHeight_ = std::max(height, 0);
}

int RenderSystem::ScreenWidth() const {
    return screenWidth_ > 0 ? screenWidth_ : Screen::Width();
}

int RenderSystem::ScreenHeight() const {
    return screenHeight_ > 0 ? screenHeight_ : Screen::Height();
}

int RenderSystem::AddOverlayPass(int order, std::string name, OverlayCallback callback) {
    const int id = nextOverlayId_++;
    OverlayPass pass{id, order, std::move(name), std::move(callback)};
    if (runningPasses_) {
        addedDuringPasses_.push_back(std::move(pass));
    } else {
        InsertOverlayPass(std::move(pass));
    }
    return id;
}

void RenderSystem::InsertOverlayPass(OverlayPass pass) {
    const auto position = std::upper_bound(
        overlayPasses_.begin(), overlayPasses_.end(), pass.order,
        [](int value, const OverlayPass& existing) { return value < existing.order; });
    overlayPasses_.insert(position, std::move(pass));
}

void RenderSystem::RemoveOverlayPass(int id) {
    const auto hasId = [id](const OverlayPass& pass) { return pass.id == id; };
    std::erase_if(addedDuringPasses_, hasId);
    if (runningPasses_) {
        removedDuringPasses_.push_back(id);
    } else {
        std::erase_if(overlayPasses_, hasId);
    }
}

void RenderSystem::ApplyPassChangesMadeDuringPasses() {
    for (const int id : removedDuringPasses_) {
        std::erase_if(overlayPasses_, [id](const OverlayPass& pass) { return pass.id == id; });
    }
    removedDuringPasses_.clear();
    for (OverlayPass& pass : addedDuringPasses_) {
        InsertOverlayPass(std::move(pass));
    }
    addedDuringPasses_.clear();
}

void RenderSystem::CaptureScreenshot(std::string path) {
    pendingCaptures_.push_back(std::move(path));
}

std::shared_ptr<Texture2D> RenderSystem::CaptureScreenshotAsTexture() {
    std::shared_ptr<Texture2D> picture = backend_->ReadScreen();
    if (!picture) {
        Debug::LogWarning(std::string("Screen capture: the ") + std::string(backend_->Name()) +
                          " renderer has no picture to capture");
    }
    return picture;
}

// A frame mostly draws what the last one drew: its records are written over in place, a name
// copied only where it differs, and records beyond this frame's keep their names for later.
void RenderSystem::Record(DrawRecord::Kind kind, std::string_view name, int count) {
    if (recordedDraws_ == draws_.size()) {
        std::string text;
        if (!spareNames_.empty()) {
            text = std::move(spareNames_.back());
            spareNames_.pop_back();
        }
        draws_.push_back({kind, std::move(text), count});
    }
    DrawRecord& draw = draws_[recordedDraws_++];
    draw.kind = kind;
    draw.count = count;
    if (draw.name != name) {
        draw.name.assign(name);
    }
}

void RenderSystem::KeepOnlyThisFrameDraws() {
    for (std::size_t i = recordedDraws_; i < draws_.size(); ++i) {
        spareNames_.push_back(std::move(draws_[i].name));
    }
    draws_.resize(recordedDraws_);
}

void RenderSystem::Render() {
    recordedDraws_ = 0;
    if (drawing_) {
        DrawFrame();
    }
    KeepOnlyThisFrameDraws();
}

void RenderSystem::DrawFrame() {
    backend_->BeginFrame(ScreenWidth(), ScreenHeight());
    backend_->SetTarget(nullptr, {0, 0, ScreenWidth(), ScreenHeight()});
    // Bars and anything no camera covers stay black.
    backend_->Clear(Color::Black(), true);
    Record(DrawRecord::Kind::Clear, "Screen");

    Camera::AllCameras(cameras_);
    Camera* main = Camera::Main();
    if (!main && !cameras_.empty()) {
        main = cameras_.front();
    }
    // By index: a camera's overlay passes may add cameras, which wait for the next frame.
    const std::size_t cameraCount = cameras_.size();
    for (std::size_t i = 0; i < cameraCount; ++i) {
        RenderCamera(*cameras_[i], cameras_[i] == main);
    }
    if (!main) {
        RunOverlayPasses(nullptr, true);
        RunOverlayPasses(nullptr, false);
    }
    ReleaseIdleEffectTargets();
}

void RenderSystem::RenderCamera(Camera& camera, bool isMain) {
    cameraViewport_ = camera.PixelRect();
    if (cameraViewport_.width <= 0 || cameraViewport_.height <= 0) {
        return;
    }
    const QualityLevel& quality = QualitySettings::Current();
    effects_.clear();
    if (quality.postEffects) {
        camera.GetGameObject()->ForEachComponent<PostEffect>([this](PostEffect& effect) {
            if (effect.Enabled() &&
                effect.ChangesPicture(cameraViewport_.width, cameraViewport_.height)) {
                effects_.push_back(&effect);
            }
        });
    }
    if (!effects_.empty() || quality.renderScale < 1 || quality.antiAliasing > 1) {
        RenderCameraOffscreen(camera, isMain, quality);
    } else {
        DrawInWindow(camera, isMain);
    }
    if (isMain) {
        RunOverlayPasses(&camera, false);
    }
}

void RenderSystem::DrawInWindow(Camera& camera, bool isMain) {
    backend_->SetTarget(nullptr, cameraViewport_);
    SetTargetArea({0, 0, ScreenWidth(), ScreenHeight()}, 1);
    DrawCameraPicture(camera, isMain);
}

void RenderSystem::DrawCameraPicture(Camera& camera, bool isMain) {
    ClearFor(camera);
    backend_->SetView(ViewFor(camera));
    if (isMain) {
        RunOverlayPasses(&camera, true);
    }
    DrawPlayfield(camera);
}

RenderTexture& RenderSystem::DrawPictureForEffects(Camera& camera, bool isMain, int width,
                                                   int height, int antiAliasing) {
    // At the window's own size and sampling the picture is drawn in place, with the window's
    // depth buffer, and only its colours are copied out for the effects.
    if (width == cameraViewport_.width && height == cameraViewport_.height && antiAliasing <= 1) {
        DrawInWindow(camera, isMain);
        RenderTexture& picture = EffectTarget(0, width, height, 1, false);
        backend_->CopyViewportTo(picture);
        return picture;
    }
    RenderTexture& picture = EffectTarget(0, width, height, antiAliasing, true);
    backend_->SetTarget(&picture, {0, 0, width, height});
    SetTargetArea(cameraViewport_,
                  static_cast<float>(width) / static_cast<float>(cameraViewport_.width));
    DrawCameraPicture(camera, isMain);
    return picture;
}

void RenderSystem::RenderCameraOffscreen(Camera& camera, bool isMain, const QualityLevel& quality) {
    const std::vector<PostEffect*>& effects = effects_;
    const int width =
        std::max(1, static_cast<int>(std::lround(cameraViewport_.width * quality.renderScale)));
    const int height =
        std::max(1, static_cast<int>(std::lround(cameraViewport_.height * quality.renderScale)));
    RenderTexture* source =
        &DrawPictureForEffects(camera, isMain, width, height, quality.antiAliasing);
    runningEffects_ = true;
    if (effects.empty()) {
        // Only scaled or multisampled: the picture goes to the window as it is.
        backend_->SetTarget(nullptr, cameraViewport_);
        Blit(*source, nullptr, nullptr);
    }
    for (std::size_t i = 0; i < effects.size(); ++i) {
        const bool last = i + 1 == effects.size();
        RenderTexture* destination =
            last ? nullptr : &EffectTarget(static_cast<int>((i + 1) % 2), width, height, 1, false);
        if (last) {
            backend_->SetTarget(nullptr, cameraViewport_);
        }
        effects[i]->OnRenderImage(*source, destination);
        source = destination;
    }
    runningEffects_ = false;
}

RenderTexture& RenderSystem::EffectTarget(int slot, int width, int height, int antiAliasing,
                                          bool depth) {
    effectTargetsIdleFrames_ = 0;
    std::shared_ptr<RenderTexture>& target = effectTargets_[slot];
    if (!target || target->Width() != width || target->Height() != height ||
        target->AntiAliasing() != antiAliasing || (depth && !target->HasDepth())) {
        target = std::make_shared<RenderTexture>(width, height, antiAliasing, depth);
    }
    return *target;
}

void RenderSystem::ReleaseIdleEffectTargets() {
    if (HoldsEffectTargets() && effectTargetsIdleFrames_++ >= kEffectTargetsKeptFrames) {
        for (std::shared_ptr<RenderTexture>& target : effectTargets_) {
            target.reset();
        }
    }
}

void RenderSystem::SetTargetArea(const IntRect& area, float scale) {
    targetArea_ = area;
    targetScale_ = scale;
}

void RenderSystem::Blit(RenderTexture& source, RenderTexture* destination,
                        const Material* material) {
    if (!runningEffects_) {
        Debug::LogWarning("Graphics.Blit outside a camera's post effects, nothing drawn");
        return;
    }
    const Shader* shader = ResolveShader(material, Fallback::Copy);
    if (!shader) {
        return;
    }
    backend_->SetTarget(
        destination,
        destination ? IntRect{0, 0, destination->Width(), destination->Height()} : cameraViewport_);
    backend_->Blit(source, material, *shader);
    Record(DrawRecord::Kind::Blit, material ? material->Name() : "Copy");
}

void RenderSystem::ClearFor(const Camera& camera) {
    switch (camera.clearFlags) {
        case CameraClearFlags::SolidColor:
            backend_->Clear(camera.backgroundColor, true);
            Record(DrawRecord::Kind::Clear, camera.GetGameObject()->Name());
            break;
        case CameraClearFlags::Depth:
            backend_->Clear(std::nullopt, true);
            break;
        case CameraClearFlags::Nothing:
            break;
    }
}

ViewState RenderSystem::ViewFor(const Camera& camera) const {
    ViewState view;
    view.view = camera.WorldToCameraMatrix();
    view.projection = camera.ProjectionMatrix();
    view.towardsCamera = -camera.GetTransform()->Forward();
    view.towardsLight = glm::normalize(settings_.towardsLight);
    view.lightColor = settings_.lightColor;
    view.ambient = settings_.ambient;
    view.time = Time::GameTime();
    return view;
}

void RenderSystem::DrawPlayfield(const Camera& camera) {
    Scene* scene = Scene::Active();
    if (!scene) {
        return;
    }
    const ScreenProjection screen(camera);
    if (!RefreshKeptPlayfield(*scene, screen)) {
        CollectPlayfield(*scene, screen);
    }
    DrawOpaqueGroups();
    DrawBlendedItems(*scene);
}

void RenderSystem::CollectPlayfield(Scene& scene, const ScreenProjection& screen) {
    opaqueGroupCount_ = 0;
    instancedGroups_.Clear();
    blended_.clear();
    kept_.scene = &scene;
    kept_.structureVersion = scene.StructureVersion();
    kept_.collection = NextUniqueVersion();
    kept_.epoch = PlayfieldEpoch::Now();
    kept_.pixelsPerUnit = screen.pixelsPerUnit;
    kept_.shownChanges = Renderer::ShownChanges();
    kept_.renderers.clear();
    kept_.placements.clear();
    kept_.blended.clear();
    scene.ForEachKnownObjectOfType<Renderer>([&](Renderer& renderer) {
        kept_.renderers.push_back(&renderer);
        switch (KindOf(renderer)) {
            case PlayfieldSlot::Kind::Mesh:
                CollectMesh(static_cast<MeshRenderer&>(renderer), scene, screen);
                break;
            case PlayfieldSlot::Kind::Sprite:
                if (renderer.IsActiveAndEnabled()) {
                    kept_.blended.push_back(&renderer);
                    AddBlended(renderer, screen);
                }
                break;
            default:
                break;
        }
    });
    PlaceOnParents();
    KeepFamilies();
}

void RenderSystem::PlaceOnParents() {
    FindParents();
    for (OpaqueGroup& group : std::span(opaqueGroups_).first(opaqueGroupCount_)) {
        TakeParentMatrices(group);
    }
    for (const KeptPlacement& placement : kept_.placements) {
        OpaqueGroup& group = opaqueGroups_[placement.slot->group];
        if (!group.parents.empty()) {
            CopyPlacement(placement.transform->LocalMatrix(),
                          group.instances[placement.slot->instance]);
        }
    }
}

// Each group's parents and each instance's among them; none for a group of more parents than a
// draw takes.
void RenderSystem::FindParents() {
    for (OpaqueGroup& group : std::span(opaqueGroups_).first(opaqueGroupCount_)) {
        group.parentTransforms.clear();
        group.parentOf.assign(group.instances.size(), 0);
    }
    for (const KeptPlacement& placement : kept_.placements) {
        OpaqueGroup& group = opaqueGroups_[placement.slot->group];
        if (group.parentOf.empty()) {
            continue;
        }
        std::vector<const Transform*>& parents = group.parentTransforms;
        const Transform* parent = placement.transform->Parent();
        const auto found = std::find(parents.begin(), parents.end(), parent);
        if (found == parents.end() && parents.size() == MeshDraw::kMaxParents) {
            group.parentOf.clear();
            continue;
        }
        group.parentOf[placement.slot->instance] =
            static_cast<std::uint32_t>(found - parents.begin());
        if (found == parents.end()) {
            parents.push_back(parent);
        }
    }
}

// A group of root objects only keeps world placements, as does one with too many parents.
void RenderSystem::TakeParentMatrices(OpaqueGroup& group) {
    group.parents.clear();
    const std::vector<const Transform*>& parents = group.parentTransforms;
    if (group.parentOf.empty() || std::count(parents.begin(), parents.end(), nullptr) ==
                                      static_cast<std::ptrdiff_t>(parents.size())) {
        group.parentTransforms.clear();
        group.parentOf.clear();
        return;
    }
    for (const Transform* parent : parents) {
        group.parents.push_back(parent ? parent->LocalToWorldMatrix() : Matrix4(1));
    }
}

void RenderSystem::KeepFamilies() {
    std::sort(kept_.placements.begin(), kept_.placements.end(),
              [](const KeptPlacement& a, const KeptPlacement& b) {
                  return std::less<const Transform*>()(a.transform->Parent(),
                                                       b.transform->Parent());
              });
    kept_.families.clear();
    for (std::size_t i = 0; i < kept_.placements.size(); ++i) {
        KeptPlacement& placement = kept_.placements[i];
        const PlayfieldSlot& slot = *placement.slot;
        OpaqueGroup& group = opaqueGroups_[slot.group];
        placement.instance = &group.instances[slot.instance];
        placement.onParent = !group.parents.empty();
        const Transform* parent = placement.transform->Parent();
        if (kept_.families.empty() || kept_.families.back().parent != parent) {
            kept_.families.push_back({parent, parent ? parent->WorldVersion() : 0,
                                      parent ? parent->WorldScaleVersion() : 0, i, i, 0, 0});
        }
        kept_.families.back().end = i + 1;
    }
    kept_.parentEntries.clear();
    for (KeptFamily& family : kept_.families) {
        KeepParentEntries(family);
        NoteFamilyWritten(family);
    }
}

std::span<RenderSystem::KeptPlacement> RenderSystem::Members(const KeptFamily& family) {
    return std::span(kept_.placements).subspan(family.first, family.end - family.first);
}

// Its placements are as its parent and their transforms are now.
void RenderSystem::NoteFamilyWritten(KeptFamily& family) {
    const Transform* parent = family.parent;
    if (!parent) {
        return;
    }
    family.worldVersion = parent->WorldVersion();
    family.worldScaleVersion = parent->WorldScaleVersion();
    family.childrenVersion = parent->ChildrenVersion();
    const std::span<const KeptPlacement> members = Members(family);
    family.membersFollowParent =
        std::all_of(members.begin(), members.end(), [](const KeptPlacement& placement) {
            return placement.onParent && placement.servesTurned;
        });
}

// Each group holding members of the family on their parent holds the parent's matrix once.
void RenderSystem::KeepParentEntries(KeptFamily& family) {
    family.firstEntry = kept_.parentEntries.size();
    for (const KeptPlacement& placement : Members(family)) {
        if (!placement.onParent) {
            continue;
        }
        OpaqueGroup& group = opaqueGroups_[placement.slot->group];
        Matrix4* entry = &group.parents[group.parentOf[placement.slot->instance]];
        const auto entries = std::span(kept_.parentEntries).subspan(family.firstEntry);
        if (std::find(entries.begin(), entries.end(), entry) == entries.end()) {
            kept_.parentEntries.push_back(entry);
        }
    }
    family.endEntry = kept_.parentEntries.size();
}

void RenderSystem::CollectMesh(MeshRenderer& renderer, const Scene& scene,
                               const ScreenProjection& screen) {
    PlayfieldSlot& slot = renderer.Slot();
    slot.collection = kept_.collection;
    slot.inputs = InputsOf(renderer, scene);
    slot.drawn = DrawnFrom(slot.inputs);
    // Their changes must reach the next frame, which asks no more about them while the epoch
    // stands still.
    if (slot.inputs.material) {
        slot.inputs.material->MarkDrawnInPlayfield();
    }
    if (slot.inputs.mesh) {
        slot.inputs.mesh->MarkDrawnInPlayfield();
    }
    if (slot.drawn == PlayfieldSlot::Drawn::Opaque) {
        AddOpaque(renderer, slot, screen);
        kept_.placements.push_back({&slot, slot.transform, nullptr, slot.transform->LocalVersion(),
                                    slot.detailServesTurned, false});
    } else if (slot.drawn == PlayfieldSlot::Drawn::Blended) {
        kept_.blended.push_back(&renderer);
        AddBlended(renderer, screen);
    }
}

bool RenderSystem::RefreshKeptPlayfield(Scene& scene, const ScreenProjection& screen) {
    if (kept_.scene != &scene || kept_.structureVersion != scene.StructureVersion()) {
        return false;
    }
    // Sizes on screen stay as they were for whatever did not move.
    const bool sizesKept = screen.pixelsPerUnit > 0 && screen.pixelsPerUnit == kept_.pixelsPerUnit;
    // With no material, mesh or shader changed that a renderer draws with, and no mesh filter
    // on its way out, each renderer's inputs but whether it is enabled are as they were.
    const std::uint64_t epoch = PlayfieldEpoch::Now();
    const bool inputsKept = epoch == kept_.epoch && !scene.HasPendingComponentDestroy();
    if (sizesKept && inputsKept && !scene.HasPendingObjectDestroy() &&
        Renderer::ShownChanges() == kept_.shownChanges) {
        return RefreshKeptPlacements(screen);
    }
    blended_.clear();
    std::size_t next = 0;
    bool kept = true;
    scene.ForEachKnownObjectOfType<Renderer>([&](Renderer& renderer) {
        kept = next < kept_.renderers.size() && kept_.renderers[next] == &renderer &&
               KeepDrawing(renderer, scene, screen, sizesKept, inputsKept);
        ++next;
        return kept;
    });
    kept = kept && next == kept_.renderers.size();
    if (kept) {
        kept_.epoch = epoch;
        kept_.shownChanges = Renderer::ShownChanges();
    }
    return kept;
}

bool RenderSystem::RefreshKeptPlacements(const ScreenProjection& screen) {
    for (KeptFamily& family : kept_.families) {
        if (!RefreshFamily(family, screen)) {
            return false;
        }
    }
    blended_.clear();
    for (Renderer* renderer : kept_.blended) {
        AddBlended(*renderer, screen);
    }
    return true;
}

bool RenderSystem::RefreshFamily(KeptFamily& family, const ScreenProjection& screen) {
    const Transform* parent = family.parent;
    if (!parent) {
        return RefreshMembersMovedOnParent(family, screen);
    }
    const bool parentKept = parent->WorldVersion() == family.worldVersion;
    const bool childrenKept = parent->ChildrenVersion() == family.childrenVersion;
    if (parentKept && childrenKept) {
        return true;
    }
    // Moves and turns of the parent keep its children's sizes on screen, so their stand-ins.
    const bool standInsKept = parent->WorldScaleVersion() == family.worldScaleVersion;
    const bool onlyParentMoved = childrenKept && standInsKept && family.membersFollowParent;
    if (!onlyParentMoved &&
        !(parentKept ? RefreshMembersMovedOnParent(family, screen)
                     : RefreshMembersUnderMovedParent(family, screen, standInsKept))) {
        return false;
    }
    if (!parentKept) {
        const Matrix4& above = parent->LocalToWorldMatrix();
        for (Matrix4* entry :
             std::span(kept_.parentEntries)
                 .subspan(family.firstEntry, family.endEntry - family.firstEntry)) {
            CopyPlacement(above, *entry);
        }
    }
    if (onlyParentMoved) {
        family.worldVersion = parent->WorldVersion();
    } else {
        NoteFamilyWritten(family);
    }
    return true;
}

bool RenderSystem::RefreshMembersMovedOnParent(const KeptFamily& family,
                                               const ScreenProjection& screen) {
    for (KeptPlacement& placement : Members(family)) {
        if (placement.transform->LocalVersion() != placement.localVersion &&
            !RefreshPlacement(placement, family, screen)) {
            return false;
        }
    }
    return true;
}

bool RenderSystem::RefreshMembersUnderMovedParent(const KeptFamily& family,
                                                  const ScreenProjection& screen,
                                                  bool standInsKept) {
    const Matrix4& above = family.parent->LocalToWorldMatrix();
    for (KeptPlacement& placement : Members(family)) {
        const Transform& transform = *placement.transform;
        if (standInsKept && placement.servesTurned &&
            transform.LocalVersion() == placement.localVersion) {
            if (!placement.onParent) {
                math::MultiplyPlacementsInto(above, transform.LocalMatrix(), *placement.instance);
            }
        } else if (!RefreshPlacement(placement, family, screen)) {
            return false;
        }
    }
    return true;
}

bool RenderSystem::RefreshPlacement(KeptPlacement& placement, const KeptFamily& family,
                                    const ScreenProjection& screen) {
    PlayfieldSlot& slot = *placement.slot;
    // Another render system's collection may have taken the slot over since, and a renderer put
    // under another parent belongs to another family.
    if (slot.collection != kept_.collection || placement.transform->Parent() != family.parent ||
        !KeepPlacement(slot, screen, /*sizesKept=*/true)) {
        return false;
    }
    placement.localVersion = placement.transform->LocalVersion();
    placement.servesTurned = slot.detailServesTurned;
    return true;
}

inline bool RenderSystem::KeepDrawing(Renderer& renderer, const Scene& scene,
                                      const ScreenProjection& screen, bool sizesKept,
                                      bool inputsKept) {
    switch (KindOf(renderer)) {
        case PlayfieldSlot::Kind::Mesh:
            break;
        case PlayfieldSlot::Kind::Sprite:
            if (renderer.IsActiveAndEnabled()) {
                AddBlended(renderer, screen);
            }
            return true;
        default:
            return true;
    }
    auto& meshRenderer = static_cast<MeshRenderer&>(renderer);
    PlayfieldSlot& slot = renderer.Slot();
    // The playfield's visit passes only active objects: shown is enabled there.
    if (slot.collection != kept_.collection ||
        (inputsKept ? renderer.Enabled() != slot.inputs.shown
                    : InputsOf(meshRenderer, scene) != slot.inputs)) {
        return false;
    }
    switch (slot.drawn) {
        case PlayfieldSlot::Drawn::Opaque:
            return KeepPlacement(slot, screen, sizesKept);
        case PlayfieldSlot::Drawn::Blended:
            AddBlended(renderer, screen);
            return true;
        default:
            return true;
    }
}

inline bool RenderSystem::KeepPlacement(PlayfieldSlot& slot, const ScreenProjection& screen,
                                        bool sizesKept) {
    const Transform& transform = *slot.transform;
    if (sizesKept && transform.WorldVersion() == slot.worldVersion) {
        return true;
    }
    const Matrix4& placement = transform.LocalToWorldMatrix();
    // Moves and turns keep the size on screen (an orthographic camera's sizes are the same
    // everywhere), so they keep the stand-in.
    if (!sizesKept || !slot.detailServesTurned ||
        transform.WorldScaleVersion() != slot.worldScaleVersion) {
        const StandIn standIn =
            StandInForScreen(*slot.inputs.mesh, *slot.inputs.shader, placement, screen);
        // Another stand-in means another group.
        if (standIn.mesh != slot.detail) {
            return false;
        }
        slot.detailServesTurned = standIn.servesTurned;
        slot.worldScaleVersion = transform.WorldScaleVersion();
    }
    if (!WritePlacement(slot, transform)) {
        return false;
    }
    slot.worldVersion = transform.WorldVersion();
    return true;
}

inline bool RenderSystem::WritePlacement(const PlayfieldSlot& slot, const Transform& transform) {
    OpaqueGroup& group = opaqueGroups_[slot.group];
    Matrix4& instance = group.instances[slot.instance];
    if (group.parents.empty()) {
        CopyPlacement(transform.LocalToWorldMatrix(), instance);
        return true;
    }
    const std::uint32_t parentIndex = group.parentOf[slot.instance];
    const Transform* parent = transform.Parent();
    if (group.parentTransforms[parentIndex] != parent) {
        return false;
    }
    CopyPlacement(transform.LocalMatrix(), instance);
    if (parent) {
        CopyPlacement(parent->LocalToWorldMatrix(), group.parents[parentIndex]);
    }
    return true;
}

void RenderSystem::AddBlended(Renderer& renderer, const ScreenProjection& screen) {
    blended_.push_back(
        {&renderer, screen.Depth(renderer.GetTransform()->Position()), blended_.size()});
}

void RenderSystem::AddOpaque(const MeshRenderer& renderer, PlayfieldSlot& slot,
                             const ScreenProjection& screen) {
    const Material& material = *slot.inputs.material;
    const Shader& shader = *slot.inputs.shader;
    const Transform& transform = *renderer.GetTransform();
    slot.transform = &transform;
    const Matrix4& placement = transform.LocalToWorldMatrix();
    const StandIn standIn =
        StandInForScreen(*slot.inputs.mesh, *slot.inputs.shader, placement, screen);
    const Mesh* mesh = standIn.mesh;
    slot.detail = mesh;
    slot.detailServesTurned = standIn.servesTurned;
    slot.worldScaleVersion = transform.WorldScaleVersion();
    slot.worldVersion = transform.WorldVersion();
    const std::span<const Vector4> values = material.PerInstanceValues();
    // Instances join the first group of their key; without instancing every renderer is a draw
    // of its own.
    if (material.EnableInstancing()) {
        const InstanceGroupIndex::Key key = GroupKey(*mesh, material, shader);
        const std::size_t found = instancedGroups_.Find(key);
        if (found != InstanceGroupIndex::kNone) {
            OpaqueGroup& group = opaqueGroups_[found];
            slot.group = found;
            slot.instance = group.instances.size();
            group.instances.push_back(placement);
            group.instanceValues.insert(group.instanceValues.end(), values.begin(), values.end());
            return;
        }
        instancedGroups_.Add(key, opaqueGroupCount_);
    }
    if (opaqueGroupCount_ == opaqueGroups_.size()) {
        opaqueGroups_.emplace_back();
    }
    slot.group = opaqueGroupCount_;
    slot.instance = 0;
    OpaqueGroup& group = opaqueGroups_[opaqueGroupCount_++];
    group.mesh = mesh;
    group.material = &material;
    group.shader = &shader;
    group.first = &renderer;
    group.instances.clear();
    group.instances.push_back(placement);
    group.instanceValues.assign(values.begin(), values.end());
}

void RenderSystem::DrawOpaqueGroups() {
    for (const OpaqueGroup& group : std::span(opaqueGroups_).first(opaqueGroupCount_)) {
        backend_->DrawMesh({*group.mesh, *group.material, *group.shader, group.instances, false,
                            group.instanceValues, group.parents, group.parentOf});
        Record(DrawRecord::Kind::Mesh, group.first->GetGameObject()->Name(),
               static_cast<int>(group.instances.size()));
    }
}

void RenderSystem::DrawBlendedItems(const Scene& scene) {
    // Back to front within each sorting order, so blending composes the way it looks.
    std::sort(blended_.begin(), blended_.end(), [](const BlendedItem& a, const BlendedItem& b) {
        if (a.renderer->SortingOrder() != b.renderer->SortingOrder()) {
            return a.renderer->SortingOrder() < b.renderer->SortingOrder();
        }
        if (a.distance != b.distance) {
            return a.distance > b.distance;
        }
        return a.serial < b.serial;
    });
    for (const BlendedItem& item : blended_) {
        const Material* material = item.renderer->SharedMaterial().get();
        const std::string& name = item.renderer->GetGameObject()->Name();
        if (auto* sprite = ComponentCast<SpriteRenderer>(item.renderer)) {
            const Shader* shader = ResolveShader(material, Fallback::Sprite);
            if (!sprite->GetSprite() || !shader) {
                continue;
            }
            static constexpr std::uint32_t kQuad[] = {0, 1, 2, 0, 2, 3};
            const std::array<Vertex2D, 4> corners = SpriteCorners(*sprite);
            backend_->Draw2D(Batch2D{.texture = sprite->GetSprite()->Texture().get(),
                                     .material = material,
                                     .shader = *shader,
                                     .vertices = corners,
                                     .indices = kQuad,
                                     .clip = std::nullopt,
                                     .depthTest = true});
            Record(DrawRecord::Kind::Sprite, name);
            continue;
        }
        auto* meshRenderer = ComponentCast<MeshRenderer>(item.renderer);
        const Mesh* mesh = meshRenderer ? DrawableMesh(*meshRenderer, scene) : nullptr;
        const Shader* shader = ResolveShader(material, Fallback::Standard);
        if (!mesh || !shader) {
            continue;
        }
        const Matrix4 placement = item.renderer->GetTransform()->LocalToWorldMatrix();
        backend_->DrawMesh({*mesh, *material, *shader, std::span(&placement, 1), true,
                            material->PerInstanceValues()});
        Record(DrawRecord::Kind::Mesh, name);
    }
}

void RenderSystem::RunOverlayPasses(const Camera* camera, bool background) {
    const IntRect viewport =
        camera ? cameraViewport_ : IntRect{0, 0, ScreenWidth(), ScreenHeight()};
    if (!background || !camera) {
        backend_->SetTarget(nullptr, viewport);
        SetTargetArea({0, 0, ScreenWidth(), ScreenHeight()}, 1);
    }
    Matrix4 viewProjection;
    if (camera) {
        backend_->SetView(ViewFor(*camera));
        viewProjection = camera->ProjectionMatrix() * camera->WorldToCameraMatrix();
    } else {
        // Without a camera the overlays still get the reference playfield space.
        const float halfHeight = 9.6f;
        const float halfWidth = halfHeight * Camera::kReferenceWidth / Camera::kReferenceHeight;
        viewProjection =
            glm::ortho(-halfWidth, halfWidth, -halfHeight, halfHeight, -1000.0f, 1000.0f);
        ViewState view;
        view.projection = viewProjection;
        backend_->SetView(view);
    }
    // A pass may add or remove passes while it runs: those changes wait for the end of the run,
    // so this run goes over the passes there were when it began.
    runningPasses_ = true;
    bool inWindowPixels = false;
    IntRect passViewport = viewport;
    for (const OverlayPass& pass : overlayPasses_) {
        if ((pass.order < 0) != background) {
            continue;
        }
        if (pass.order >= kGuiOrder && !inWindowPixels) {
            inWindowPixels = true;
            passViewport = {0, 0, ScreenWidth(), ScreenHeight()};
            viewProjection = UseWindowPixels();
        }
        batcher_.Reset();
        OverlayContext context{batcher_,     camera,        viewProjection,
                               passViewport, ScreenWidth(), ScreenHeight()};
        pass.callback(context);
        batcher_.Flush();
        Record(DrawRecord::Kind::Overlay, pass.name, batcher_.SubmittedBatches());
    }
    runningPasses_ = false;
    ApplyPassChangesMadeDuringPasses();
}

Matrix4 RenderSystem::UseWindowPixels() {
    backend_->SetTarget(nullptr, {0, 0, ScreenWidth(), ScreenHeight()});
    SetTargetArea({0, 0, ScreenWidth(), ScreenHeight()}, 1);
    ViewState view;
    view.projection = glm::ortho(0.0f, static_cast<float>(ScreenWidth()),
                                 static_cast<float>(ScreenHeight()), 0.0f, -1.0f, 1.0f);
    backend_->SetView(view);
    return view.projection;
}

void RenderSystem::SubmitOverlayBatch(const Batch2D& batch) {
    if (!batch.clip) {
        backend_->Draw2D(batch);
        return;
    }
    // Clips are in window pixels; the target may sit elsewhere in the window, at another scale.
    Batch2D moved = batch;
    const IntRect& clip = *batch.clip;
    const auto scaled = [this](int pixels) {
        return static_cast<int>(std::lround(static_cast<float>(pixels) * targetScale_));
    };
    moved.clip = IntRect{scaled(clip.x - targetArea_.x), scaled(clip.y - targetArea_.y),
                         scaled(clip.width), scaled(clip.height)};
    backend_->Draw2D(moved);
}

void RenderSystem::EndFrame() {
    TakePendingCaptures();
    if (present_) {
        present_();
    }
}

void RenderSystem::TakePendingCaptures() {
    if (pendingCaptures_.empty()) {
        return;
    }
    const std::vector<std::string> paths = std::move(pendingCaptures_);
    pendingCaptures_.clear();
    const std::shared_ptr<Texture2D> picture = CaptureScreenshotAsTexture();
    if (!picture) {
        return;
    }
    const std::vector<std::uint8_t> png = picture->EncodeToPNG();
    for (const std::string& path : paths) {
        // Written beside the target and renamed over it: a reader never sees half a picture.
        std::string error = EnsureParentFolder(path);
        if (error.empty()) {
            error = AtomicFile::Write(path, png).error;
        }
        if (!error.empty()) {
            Debug::LogError("Screen capture could not be written to \"" + path + "\": " + error);
        }
    }
}

}  // namespace engine
