#include "engine/render/RenderFrame.h"

namespace us {
namespace {
int Batches(const std::vector<MeshBatch>& v) {
    int n = 0;
    for (auto& b : v)
        n += !b.instances.empty();
    return n;
}
int Sprites(const std::vector<SpriteBatch>& v) {
    int n = 0;
    for (auto& b : v)
        n += !b.vertices.empty();
    return n;
}
}  // namespace

int RenderFrame::CountDrawCalls() const {
    int n = 0;
    for (const ViewData& v : views) {
        n += v.drawSky;
        if (v.shadows) n += Batches(v.shadowCasters) + !v.skinnedShadowCasters.empty();
        n += Batches(v.opaque) + !v.skinnedOpaque.empty();
        n += !v.blobShadows.vertices.empty();
        n += Batches(v.transparent) + !v.skinnedTransparent.empty();
        n += !v.particles.vertices.empty();
    }
    if (!views.empty()) n += Sprites(worldUi);
    n += (vignetteIntensity > 0 || bloodAmount > 0);
    n += Sprites(overlayUi);
    return n;
}

}  // namespace us
