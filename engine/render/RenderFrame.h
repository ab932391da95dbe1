#pragma once
// What one frame draws, built by the render system from the scene and handed to a backend.
// Batches are formed here, so the number of draw calls is known without a GPU.
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture2D.h"

namespace us {

class Mesh;

struct InstanceData {
    Mat4 model{1.0f};
    Vec4 color{1, 1, 1, 1};
    Vec4 emission{0, 0, 0, 1};
};

// Every renderer of one mesh with the same blending and lighting, drawn in one call.
struct MeshBatch {
    const Mesh* mesh = nullptr;
    bool unlit = false;
    std::vector<InstanceData> instances;
};

// Vertices already in world space (skinned meshes), all drawn in one call.
struct WorldVertex {
    Vec3 position{0, 0, 0};
    Vec3 normal{0, 1, 0};
    Vec4 color{1, 1, 1, 1};
    Vec4 emission{0, 0, 0, 1};
};
// A run of a view's world vertices, drawn in one call.
struct VertexRange {
    size_t first = 0;
    size_t count = 0;
    bool empty() const { return count == 0; }
};

// Textured, coloured triangles: particles, blob shadows and UI.
struct SpriteVertex {
    Vec3 position{0, 0, 0};
    Vec2 uv{0, 0};
    Vec4 color{1, 1, 1, 1};
};
struct SpriteBatch {
    // Null draws solid colour.
    std::shared_ptr<Texture2D> texture;
    std::vector<SpriteVertex> vertices;
};

struct PointLightData {
    Vec3 position{0, 0, 0};
    Vec3 color{0, 0, 0};
    float range = 1;
};

struct ViewData {
    Mat4 view{1.0f}, projection{1.0f}, viewProjection{1.0f};
    Vec3 eye{0, 0, 0};
    Vec3 right{1, 0, 0}, up{0, 1, 0};
    bool clearColor = true;
    bool drawSky = true;
    Color background;

    std::vector<MeshBatch> opaque;
    std::vector<MeshBatch> transparent;
    // Every skinned vertex of the view. The opaque, shadow-casting and transparent skinned
    // meshes are runs of it, laid out so that an opaque one that also casts a shadow is held
    // once, in the overlap of its two runs.
    std::vector<WorldVertex> skinned;
    VertexRange skinnedOpaque;
    VertexRange skinnedTransparent;

    bool shadows = false;
    Mat4 lightViewProjection{1.0f};
    std::vector<MeshBatch> shadowCasters;
    VertexRange skinnedShadowCasters;

    std::span<const WorldVertex> Vertices(VertexRange r) const { return {skinned.data() + r.first, r.count}; }

    SpriteBatch particles;
    SpriteBatch blobShadows;
};

struct RenderFrame {
    int width = 1;
    int height = 1;
    // The views are drawn at this share of the window's size and scaled up to it; the
    // overlay UI stays sharp at the full size.
    float renderScale = 1;

    // Lighting shared by every view.
    Vec3 lightDirection{0, -1, 0};
    Color lightColor{0, 0, 0, 1};
    float shadowStrength = 0;
    Color ambient;
    bool fog = false;
    Color fogColor;
    float fogStart = 0, fogEnd = 1;
    Color skyTop, skyHorizon, skyBottom;
    std::vector<PointLightData> pointLights;

    std::vector<ViewData> views;
    // UI of world-space canvases, drawn in the last view with depth test.
    std::vector<SpriteBatch> worldUi;

    // Over the last view's picture.
    float vignetteIntensity = 0;
    float vignetteSmoothness = 0.4f;
    Color vignetteColor{0, 0, 0, 1};
    float bloodAmount = 0;

    // Screen-space UI in pixels, origin at the bottom left, in drawing order.
    std::vector<SpriteBatch> overlayUi;

    // Draw calls a backend makes for this frame: one per batch that has something in it.
    int CountDrawCalls() const;
};

}  // namespace us
