#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/CurrentSystem.h"
#include "engine/core/FrameSystem.h"
#include "engine/render/Batcher2D.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/detail/InstanceGroupIndex.h"

namespace engine {

class Material;
class Mesh;
class MeshRenderer;
class PostEffect;
class Renderer;
class Scene;
class Shader;
class Transform;
struct PlayfieldSlot;
struct QualityLevel;
struct ScreenProjection;

// One thing drawn in the last frame, in drawing order, whatever the backend: what tests of
// drawing look at.
struct DrawRecord {
    enum class Kind { Clear, Mesh, Sprite, Overlay, Blit };
    Kind kind;
    // The object drawn (the first one of an instanced draw), the overlay pass or the effect.
    std::string name;
    // Instances in a mesh draw, batches in an overlay pass.
    int count = 1;
};

// What an overlay pass gets: the main camera's space and a batcher that draws in it. GUI passes
// (order kGuiOrder and above) get the whole window instead, in pixels from its top left.
struct OverlayContext {
    Batcher2D& batcher;
    const Camera* camera;  // null when the scene has no camera
    Matrix4 viewProjection;
    IntRect viewport;
    int screenWidth;
    int screenHeight;
};

// The scene's light and ambient colour.
struct RenderSettings {
    // From the upper left, in front of the playfield.
    Vector3 towardsLight = glm::normalize(Vector3(-0.45f, 0.65f, -0.6f));
    Color lightColor{1, 1, 1, 1};
    Color ambient{0.42f, 0.45f, 0.5f, 1};
};

// Draws the frame: for each camera (lowest depth first) its picture; around the main camera's
// playfield the overlay passes (background canvases before it, page canvases and the GUI after
// its post effects). Then, at the end of the frame, pending screen captures and the swap.
class RenderSystem : public FrameSystem {
public:
    // Overlay orders below zero draw behind the playfield, the others in front.
    static constexpr int kBackgroundCanvasOrder = -100;
    static constexpr int kPageCanvasOrder = 100;
    static constexpr int kGuiOrder = 1000;
    // Drawn frames the off-screen pictures are kept after the last one that drew into them, so
    // that an effect that pauses for a moment does not have them made again.
    static constexpr int kEffectTargetsKeptFrames = 60;

    using OverlayCallback = std::function<void(OverlayContext&)>;

    RenderSystem(Engine& engine, std::unique_ptr<RenderBackend> backend);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // The render system of the running engine, or null.
    static RenderSystem* Current() { return CurrentSystem<RenderSystem>::Get(); }

    RenderBackend& Backend() { return *backend_; }
    RenderSettings& Settings() { return settings_; }

    // The size drawn to: the Screen's (the window's drawable, or the headless phone screen),
    // unless set here (off-screen pictures of another size); 0 x 0 goes back to the Screen's.
    void SetScreenSize(int width, int height);
    int ScreenWidth() const;
    int ScreenHeight() const;

    // Passes run in rising order, equal orders in the order added. Returns an id for removal.
    int AddOverlayPass(int order, std::string name, OverlayCallback callback);
    void RemoveOverlayPass(int id);

    // Saves the finished frame as a PNG file at the end of this frame (folders are made as
    // needed, an existing file is replaced whole). Headless there is no picture: nothing is
    // written and a warning says so.
    void CaptureScreenshot(std::string path);
    // The picture drawn so far this frame (after WaitForEndOfFrame: the finished frame), rows
    // from the bottom; null, with a warning, when the backend draws nothing.
    std::shared_ptr<Texture2D> CaptureScreenshotAsTexture();

    // Called at the end of each frame to show it (the window's buffer swap).
    void SetPresenter(std::function<void()> present) { present_ = std::move(present); }

    const std::vector<DrawRecord>& LastFrameDraws() const { return draws_; }

    // A run that nobody watches (every headless run of the game) leaves its frames undrawn:
    // nothing is then collected, recorded or handed to the backend.
    void SetDrawing(bool drawing) { drawing_ = drawing; }
    bool Drawing() const { return drawing_; }

    // Whether an off-screen picture for camera effects, a render scale or multisampling is held.
    bool HoldsEffectTargets() const { return effectTargets_[0] || effectTargets_[1]; }

    // For Graphics::Blit while a camera's effects run.
    void Blit(RenderTexture& source, RenderTexture* destination, const Material* material);

    void Render() override;
    void EndFrame() override;

private:
    struct OverlayPass {
        int id;
        int order;
        std::string name;
        OverlayCallback callback;
    };
    // Opaque renderers drawn together: one mesh, one material (or materials alike but for
    // their per-instance values), an instance per renderer.
    struct OpaqueGroup {
        const Mesh* mesh;
        const Material* material;  // the first renderer's
        const Shader* shader;
        const Renderer* first;  // names the draw
        std::vector<Matrix4> instances;
        std::vector<Vector4> instanceValues;
        // When the instances have at most MeshDraw::kMaxParents parents among them (no parent
        // counts as one), the instances are placements on them (see MeshDraw): the parents'
        // matrices, the transforms they are of, and each instance's parent. Empty otherwise.
        std::vector<Matrix4> parents;
        std::vector<const Transform*> parentTransforms;
        std::vector<std::uint32_t> parentOf;
    };
    struct BlendedItem {
        Renderer* renderer;
        float distance;
        std::size_t serial;
    };
    // An opaque renderer's placement in the frame's groups, written there last for the local
    // version of its transform named here.
    struct KeptPlacement {
        PlayfieldSlot* slot;
        const Transform* transform;
        Matrix4* instance;
        std::uint64_t localVersion;
        bool servesTurned;  // its stand-in serves it turned
        bool onParent;      // its group holds it as a placement on its parent
    };
    // Placements of renderers under one parent (or of root objects, without one), written last
    // for the parent's world, world scale and children versions named here: when only the
    // parent moved, each is the parent's world matrix times the renderer's local one, which the
    // groups that hold them on their parent work out themselves from the parent's matrix in them.
    struct KeptFamily {
        const Transform* parent;
        std::uint64_t worldVersion;
        std::uint64_t worldScaleVersion;
        std::size_t first;
        std::size_t end;
        // The parent's matrices in groups (KeptPlayfield::parentEntries).
        std::size_t firstEntry;
        std::size_t endEntry;
        std::uint64_t childrenVersion = 0;
        // Every member is held on the parent by its group, with a stand-in that serves it
        // turned: a move or turn of the parent alone leaves each as it was.
        bool membersFollowParent = false;
    };

    void RenderCamera(Camera& camera, bool isMain);
    // Draws the camera's picture off screen (post effects, a render scale or multisampling),
    // then through its effects, or as it is, onto its part of the window.
    void RenderCameraOffscreen(Camera& camera, bool isMain, const QualityLevel& quality);
    // The camera's picture drawn straight into its part of the window.
    void DrawInWindow(Camera& camera, bool isMain);
    // Into the current target: the clear, the background canvases (main camera), the playfield.
    void DrawCameraPicture(Camera& camera, bool isMain);
    // The camera's picture, width x height, in a texture for its effects to read.
    RenderTexture& DrawPictureForEffects(Camera& camera, bool isMain, int width, int height,
                                         int antiAliasing);
    void SetTargetArea(const IntRect& area, float scale);
    void ClearFor(const Camera& camera);
    ViewState ViewFor(const Camera& camera) const;
    void DrawPlayfield(const Camera& camera);
    // Goes over every renderer of the scene, grouping the opaque ones and listing the blended
    // ones, and keeps what it found (kept_ and each renderer's PlayfieldSlot).
    void CollectPlayfield(Scene& scene, const ScreenProjection& screen);
    void CollectMesh(MeshRenderer& renderer, const Scene& scene, const ScreenProjection& screen);
    // Draws the playfield as last collected, with the placements that moved since written anew;
    // false, with nothing decided, when anything else about it changed: a renderer came, went,
    // was shown or hidden, or its material, shader, mesh or mesh detail is another.
    bool RefreshKeptPlayfield(Scene& scene, const ScreenProjection& screen);
    // The same without a visit of the scene, when nothing but placements can have changed since
    // the last frame: no renderer shown or hidden, nothing on its way out, no input changed, the
    // sizes on screen as they were.
    bool RefreshKeptPlacements(const ScreenProjection& screen);
    bool RefreshFamily(KeptFamily& family, const ScreenProjection& screen);
    // The members whose local placement was set since written, under a parent that stood still.
    bool RefreshMembersMovedOnParent(const KeptFamily& family, const ScreenProjection& screen);
    // Every member, after the parent moved, turned or was scaled.
    bool RefreshMembersUnderMovedParent(const KeptFamily& family, const ScreenProjection& screen,
                                        bool standInsKept);
    void NoteFamilyWritten(KeptFamily& family);
    std::span<KeptPlacement> Members(const KeptFamily& family);
    bool RefreshPlacement(KeptPlacement& placement, const KeptFamily& family,
                          const ScreenProjection& screen);
    // Makes the groups whose instances have few parents hold them as placements on those.
    void PlaceOnParents();
    void FindParents();
    void TakeParentMatrices(OpaqueGroup& group);
    // Sorts the collected placements by parent, once the groups are complete.
    void KeepFamilies();
    void KeepParentEntries(KeptFamily& family);
    bool KeepDrawing(Renderer& renderer, const Scene& scene, const ScreenProjection& screen,
                     bool sizesKept, bool inputsKept);
    bool KeepPlacement(PlayfieldSlot& slot, const ScreenProjection& screen, bool sizesKept);
    // Writes the renderer's placement into its group; false when it is under another parent
    // than the one its group holds it on.
    bool WritePlacement(const PlayfieldSlot& slot, const Transform& transform);
    void AddOpaque(const MeshRenderer& renderer, PlayfieldSlot& slot,
                   const ScreenProjection& screen);
    void AddBlended(Renderer& renderer, const ScreenProjection& screen);
    void DrawOpaqueGroups();
    void DrawBlendedItems(const Scene& scene);
    void RunOverlayPasses(const Camera* camera, bool background);
    // Draws on the whole window in pixels from its top left (the GUI passes' space); returns
    // that space's projection.
    Matrix4 UseWindowPixels();
    void InsertOverlayPass(OverlayPass pass);
    void ApplyPassChangesMadeDuringPasses();
    // Made again only when the size or sampling changes, or a depth buffer is wanted and missing.
    RenderTexture& EffectTarget(int slot, int width, int height, int antiAliasing, bool depth);
    // Called once a drawn frame: lets the off-screen pictures go once no frame has drawn into
    // them for a while (a window-sized one weighs megabytes in the driver).
    void ReleaseIdleEffectTargets();
    void SubmitOverlayBatch(const Batch2D& batch);
    void DrawFrame();
    void Record(DrawRecord::Kind kind, std::string_view name, int count = 1);
    void KeepOnlyThisFrameDraws();
    void TakePendingCaptures();

    std::unique_ptr<RenderBackend> backend_;
    RenderSettings settings_;
    bool drawing_ = true;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
    std::vector<OverlayPass> overlayPasses_;
    int nextOverlayId_ = 1;
    std::vector<std::string> pendingCaptures_;
    std::function<void()> present_;
    std::vector<DrawRecord> draws_;
    std::size_t recordedDraws_ = 0;  // records of this frame so far, at the front of draws_
    // Names of records that an earlier frame had beyond this one's, reused so that recording a
    // frame does not allocate.
    std::vector<std::string> spareNames_;

    // Per-frame working lists, emptied and refilled each frame so that their capacity stays.
    std::vector<Camera*> cameras_;
    std::vector<PostEffect*> effects_;
    std::vector<OpaqueGroup> opaqueGroups_;
    std::size_t opaqueGroupCount_ = 0;  // groups in use this frame; the rest keep their buffers
    InstanceGroupIndex instancedGroups_;
    std::vector<BlendedItem> blended_;
    // What the last collection of the playfield went over, in order, and under what.
    struct KeptPlayfield {
        const Scene* scene = nullptr;
        std::uint64_t structureVersion = 0;
        std::uint64_t collection = 0;    // names it in the slots it wrote
        float pixelsPerUnit = 0;         // the screen's, for the sizes of stand-ins
        std::uint64_t epoch = 0;         // the PlayfieldEpoch its inputs are known to hold at
        std::uint64_t shownChanges = 0;  // Renderer::ShownChanges() its renderers are shown at
        std::vector<Renderer*> renderers;
        // Of those, the opaque ones' placements, by parent, and the blended ones in the order
        // found.
        std::vector<KeptPlacement> placements;
        std::vector<KeptFamily> families;
        std::vector<Matrix4*> parentEntries;
        std::vector<Renderer*> blended;
    };
    KeptPlayfield kept_;
    Batcher2D batcher_;
    // While passes run the pass list stays as it is (a running pass's callback lives in it);
    // changes made meanwhile wait here and take effect when the run is over.
    bool runningPasses_ = false;
    std::vector<OverlayPass> addedDuringPasses_;
    std::vector<int> removedDuringPasses_;
    std::shared_ptr<RenderTexture> effectTargets_[2];
    // Drawn frames since one last drew into an off-screen picture, counted while one is held.
    int effectTargetsIdleFrames_ = 0;
    IntRect cameraViewport_;
    // Where the current target sits in the window, and its pixels per window pixel: overlay
    // clips are in window pixels.
    IntRect targetArea_;
    float targetScale_ = 1;
    bool runningEffects_ = false;
    CurrentSystem<RenderSystem> current_{this};  // last: see CurrentSystem
};

}  // namespace engine
