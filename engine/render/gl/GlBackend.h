#pragma once
// Draws frames with OpenGL 3.3 core (or OpenGL ES 3.0: the shaders are written for both).
// Needs the window's context to be current while it is made, used and destroyed.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace us {

class GlBackend final : public RenderBackend {
public:
    // `gles`: the context is OpenGL ES 3.0 rather than desktop 3.3 core.
    explicit GlBackend(bool gles = false);
    ~GlBackend() override;

    void Draw(const RenderFrame& frame) override;
    int lastDrawCalls() const override { return drawCalls_; }
    bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) override;
    std::string name() const override;
    // False when a shader failed to build; the backend then draws nothing.
    bool ok() const { return ok_; }

    static constexpr int kShadowMapSize = 2048;

private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0;
        int count = 0;
        uint64_t version = 0;
        int lastUsed = 0;
    };
    struct GpuTexture {
        unsigned id = 0;
        uint64_t version = 0;
        int lastUsed = 0;
    };
    struct Program {
        unsigned id = 0;
        std::unordered_map<std::string, int> uniforms;
        int U(const char* name);
    };

    bool Build();
    GpuMesh& MeshFor(const Mesh& mesh);
    unsigned TextureFor(const Texture2D* texture);
    void DrawMeshBatches(const std::vector<MeshBatch>& batches, bool depthOnly, Program& p);
    // Puts the view's skinned meshes in the store and its palette and instances on the GPU;
    // false when the store cannot hold them, and the view then draws none.
    bool UploadSkinned(const ViewData& v);
    // The mesh's first vertex in the store, or -1 when it is full.
    int32_t StoreMesh(const Mesh& mesh);
    void ResizeStore(int rows);
    // A list's instances, from record `first` on, one call per run of equal draw size.
    void DrawSkinned(const std::vector<SkinnedInstance>& list, size_t first);
    void DrawSprites(const SpriteBatch& batch);
    void SetLitUniforms(const RenderFrame& f, const ViewData& v, bool unlit, Program& p);
    // The named passes of a frame, in the order Draw runs them: per view, then over all.
    void ShadowPass(const RenderFrame& f, const ViewData& v);
    void ClearPass(const ViewData& v);
    void SkyPass(const RenderFrame& f, const ViewData& v);
    void OpaquePass(const RenderFrame& f, const ViewData& v);
    void BlobShadowPass(const ViewData& v);
    void TransparentPass(const ViewData& v);
    void ParticlePass(const ViewData& v);
    void WorldUiPass(const RenderFrame& f);
    void PostPass(const RenderFrame& f);
    void OverlayUiPass(const RenderFrame& f);
    void Evict();

    bool gles_;
    bool ok_ = false;
    int drawCalls_ = 0;
    int frameNo_ = 0;
    int width_ = 0, height_ = 0;
    Program lit_, depth_, skinnedLit_, skinnedDepth_, sprite_, sky_, post_;
    unsigned instanceVbo_ = 0;
    // Every batch's instances in one upload; kept to reuse its storage from frame to frame.
    std::vector<InstanceData> instances_;
    // Skinned meshes' vertices, two texels each, kStoreWidth texels a row. A mesh stays
    // where it was put until the store fills up and starts again with the meshes in view.
    static constexpr int kStoreWidth = 2048;
    static constexpr int kPaletteWidth = 1024;
    struct StoredMesh {
        int32_t first = 0;
        uint64_t version = 0;
    };
    unsigned storeTex_ = 0;
    int storeRows_ = 0;
    int32_t storeUsed_ = 0;
    std::unordered_map<uint64_t, StoredMesh> stored_;
    std::vector<Vec4> staging_;
    unsigned paletteTex_ = 0;
    int paletteRows_ = 0;
    // One record a skinned instance of the view: opaque, then transparent, then shadow.
    struct SkinRecord {
        int32_t first = 0, count = 0, palette = 0, own = 0;
        Vec4 color{1, 1, 1, 1};
        Vec4 emission{0, 0, 0, 1};
    };
    std::vector<SkinRecord> skinRecords_;
    bool skinnedReady_ = false;
    bool storeWarned_ = false;
    unsigned skinVao_ = 0, skinVbo_ = 0;
    unsigned spriteVao_ = 0, spriteVbo_ = 0;
    unsigned emptyVao_ = 0;
    unsigned shadowFbo_ = 0, shadowTex_ = 0;
    // The views' target at a render scale below 1, and its size.
    unsigned sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
    int sceneW_ = 0, sceneH_ = 0;
    // Where the passes draw now: the scene target or the window.
    int targetW_ = 0, targetH_ = 0;
    bool SceneTarget(int w, int h);
    unsigned whiteTex_ = 0;
    std::unordered_map<uint64_t, GpuMesh> meshes_;
    std::unordered_map<uint64_t, GpuTexture> textures_;
};

}  // namespace us
