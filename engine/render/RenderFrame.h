#pragma once
// What one frame draws, built by the render system from the scene and handed to a backend.
// Batches are formed here, so the number of draw calls is known without a GPU.
#include <cstddef>
#include <cstdint>
#include <memory>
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

// Mesh space to world space for the vertices of one bone: the rows of the affine matrix.
struct BoneMatrix {
    Vec4 rows[3] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

    static BoneMatrix Of(const Mat4& m);
    Vec3 Point(Vec3 p) const;
    // Through the inverse transpose, worked out from the cofactors as the GPU does; unit
    // length unless the matrix is singular.
    Vec3 Normal(Vec3 n) const;
};

// A skinned mesh as a view draws it. The GPU moves each vertex by its bone's entry of the
// view's bone palette, counted from `palette`; a bone the rig lacks takes the entry after
// the rig's bones, the renderer's own.
struct SkinnedInstance {
    const Mesh* mesh = nullptr;
    uint32_t palette = 0;
    uint32_t bones = 0;
    Vec4 color{1, 1, 1, 1};
    Vec4 emission{0, 0, 0, 1};

    uint32_t Entry(int bone) const {
        return palette + (bone >= 0 && uint32_t(bone) < bones ? uint32_t(bone) : bones);
    }
};

// The vertex count one instanced call gives each skinned mesh it draws: the power of two
// at or above the mesh's own, so meshes of like size share a call and at most half of a
// mesh's share runs spare.
uint32_t SkinnedDrawSize(size_t vertices);
// Where the run of equal draw size that starts at `first` ends: one call draws it.
size_t SkinnedRunEnd(const std::vector<SkinnedInstance>& list, size_t first);
// Calls for a list of skinned meshes: one per run.
int SkinnedDrawCalls(const std::vector<SkinnedInstance>& list);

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
    // Skinned meshes, moved on the GPU by their entries of `bonePalette`. The opaque and
    // shadow lists are in order of draw size; the transparent one keeps the scene's order.
    std::vector<BoneMatrix> bonePalette;
    std::vector<SkinnedInstance> skinnedOpaque;
    std::vector<SkinnedInstance> skinnedTransparent;
    bool shadows = false;
    Mat4 lightViewProjection{1.0f};
    std::vector<MeshBatch> shadowCasters;
    std::vector<SkinnedInstance> skinnedShadowCasters;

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
