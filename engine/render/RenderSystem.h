#pragma once
// The engine module that draws the world: each frame it simulates particles and fades the
// blood overlay (after Update), then tracks which renderers a camera sees, sending the
// visibility callbacks, builds the frame's batches and hands them to the backend. Headless
// runs use the null backend, so visibility and screen queries answer the same.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/Bounds.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderFrame.h"

namespace us {

class Renderer;
enum class ShadowCastingMode;

struct RenderStats {
    int drawCalls = 0;
    int renderersDrawn = 0;
    int particlesDrawn = 0;
};

class RenderSystem final : public EngineSystem {
public:
    explicit RenderSystem(std::unique_ptr<RenderBackend> backend);

    // Adds the system to `engine` with `backend` (the null one when none is given) and puts
    // the scene-wide render settings and the blood overlay back to their defaults.
    static RenderSystem& Install(Engine& engine, std::unique_ptr<RenderBackend> backend = nullptr);
    // Null when none is installed.
    static RenderSystem* Current();

    void Animate(float dt) override;
    void Render() override;

    // Adds to each frame before it is drawn (the UI adds its canvases); returns an id.
    int AddContributor(std::function<void(RenderFrame&)> contributor);
    void RemoveContributor(int id);

    RenderBackend& backend() { return *backend_; }
    const RenderStats& stats() const { return stats_; }
    // The frame drawn last, for tests and tools.
    const RenderFrame& lastFrame() const { return frame_; }

    // Builds the frame for the current scene without drawing it.
    void BuildFrame(RenderFrame& out);

private:
    // A live renderer as the frame found it: its box, measured once for visibility and for
    // every view's culling, and the cameras (by their place in the frame's list) that see it.
    struct Drawable {
        Renderer* renderer = nullptr;
        Bounds bounds;
        uint64_t seenBy = 0;
        int layer = 0;
        ShadowCastingMode mode{};
        bool mesh = false;
    };
    // Where each mesh's batch sits in a view's lists, by mesh id and lighting.
    struct BatchIndex {
        std::unordered_map<uint64_t, size_t> opaque, transparent, shadow;
    };
    // The named passes of a frame, in the order BuildFrame runs them; the environment pass
    // answers whether the sun casts shadows.
    void UpdateVisibility();
    // Fills the frame's cameras and drawables; with `shown` and `hidden`, also tracks which
    // renderers any camera started or stopped seeing.
    void CollectDrawables(std::vector<Ref<Renderer>>* shown, std::vector<Ref<Renderer>>* hidden);
    static void ResetFrame(RenderFrame& f);
    static bool EnvironmentPass(RenderFrame& f);
    static void PointLightPass(RenderFrame& f, const std::vector<Camera*>& cameras);
    static void ViewPass(const RenderFrame& f, Camera& cam, bool first, bool shadows, ViewData& v);
    void CullingPass(Camera& cam, size_t viewIndex, ViewData& v, BatchIndex& index);
    void ParticlePass(ViewData& v);
    static void BlobShadowPass(ViewData& v);
    static void PostPass(RenderFrame& f);

    std::unique_ptr<RenderBackend> backend_;
    std::vector<std::pair<int, std::function<void(RenderFrame&)>>> contributors_;
    int nextContributor_ = 1;
    RenderStats stats_;
    RenderFrame frame_;
    std::vector<BatchIndex> batchIndex_;
    std::vector<Camera*> cameras_;
    std::vector<Camera::Frustum> frusta_;
    std::vector<Drawable> drawables_;
    // The drawables still hold for the frame being built: nothing ran since they were taken.
    bool drawablesFresh_ = false;
};

}  // namespace us
