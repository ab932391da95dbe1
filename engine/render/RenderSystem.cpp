/*
 * Turns the cameras, lights and renderers of the scene into one set of batches per camera and
 * gives the result to a backend. Rendering measures the renderers once, sends visibility
 * callbacks, measures again if there were any to send, then builds the views and lets contributors
 * add to the frame before it is drawn. The measured list is shared by the views, while view setup
 * has to precede culling and particles, which read the eye, axes and shadow flag it writes. Frame
 * lists and batch indices outlive a frame so that their storage is reused.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/BloodOverlay.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcessProfile.h"
#include "engine/render/Registry.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace us {
namespace {

Vec4 ToVec(Color c) {
    return {c.r, c.g, c.b, c.a};
}

// One soft disc serves particles and blob shadows alike; it is made on the first call rather than
// at program start.
const std::shared_ptr<Texture2D>& DiscTexture() {
    static std::shared_ptr<Texture2D> t = Texture2D::SoftDisc(32);
    return t;
}

// The axes are half edges, so a centre at the origin with axes (1,0,0) and (0,1,0) gives a square
// from (-1,-1) to (1,1). Batches have no index list, so the two triangles repeat corners p0 and p2
// and a quad costs six vertices.
void AddQuad(SpriteBatch& b, Vec3 centre, Vec3 axisU, Vec3 axisV, Vec4 color) {
    Vec3 p0 = centre - axisU - axisV, p1 = centre + axisU - axisV, p2 = centre + axisU + axisV,
         p3 = centre - axisU + axisV;
    b.vertices.push_back({p0, {0, 0}, color});
    b.vertices.push_back({p1, {1, 0}, color});
    b.vertices.push_back({p2, {1, 1}, color});
    b.vertices.push_back({p0, {0, 0}, color});
    b.vertices.push_back({p2, {1, 1}, color});
    b.vertices.push_back({p3, {0, 1}, color});
}

// Back to a fresh view, keeping the storage of its lists; the batches stay, emptied, so that
// each keeps its instances' storage, and those left empty are dropped once the view is built.
void EmptyView(ViewData& v) {
    std::vector<MeshBatch> opaque = std::move(v.opaque), transparent = std::move(v.transparent),
                           shadowCasters = std::move(v.shadowCasters);
    std::vector<BoneMatrix> palette = std::move(v.bonePalette);
    std::vector<SkinnedInstance> skinnedOpaque = std::move(v.skinnedOpaque),
                                 skinnedTransparent = std::move(v.skinnedTransparent),
                                 skinnedShadowCasters = std::move(v.skinnedShadowCasters);
    std::vector<SpriteVertex> particles = std::move(v.particles.vertices),
                              blobShadows = std::move(v.blobShadows.vertices);
    // This resets the matrices, flags and textures in one go. The lists were moved out beforehand
    // because the assignment would otherwise replace them and lose their capacity.
    v = ViewData{};
    for (auto* list : {&opaque, &transparent, &shadowCasters})
        for (MeshBatch& b : *list)
            b.instances.clear();
    v.opaque = std::move(opaque);
    v.transparent = std::move(transparent);
    v.shadowCasters = std::move(shadowCasters);
    palette.clear();
    v.bonePalette = std::move(palette);
    for (auto* list : {&skinnedOpaque, &skinnedTransparent, &skinnedShadowCasters})
        list->clear();
    v.skinnedOpaque = std::move(skinnedOpaque);
    v.skinnedTransparent = std::move(skinnedTransparent);
    v.skinnedShadowCasters = std::move(skinnedShadowCasters);
    particles.clear();
    blobShadows.clear();
    v.particles.vertices = std::move(particles);
    v.blobShadows.vertices = std::move(blobShadows);
}

// Starts loading the `bytes` at `p` into the cache, ahead of reading them.
void Prefetch(const void* p, size_t bytes) {
    const char* at = static_cast<const char*>(p);
    for (size_t offset = 0; offset < bytes; offset += 64)
        __builtin_prefetch(at + offset);
    // The steps start at `p`, which need not be aligned to a line. With 64-byte lines, 100 bytes
    // beginning at address 60 are touched at 60 and 124 but end at 159, in a third line that only
    // this fetch reaches. `bytes` must be at least 1.
    __builtin_prefetch(at + bytes - 1);
}

// A snapshot, so a visibility callback that adds a component does not grow the list being walked.
std::vector<Component*> ComponentsOf(GameObject& go) {
    std::vector<Component*> list;
    for (auto& c : go.components())
        if (c) list.push_back(c.get());
    return list;
}

}  // namespace

RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend) : backend_(std::move(backend)) {
    // From here on the backend is set, which lets Render and backend() dereference it without a
    // test.
    if (!backend_) backend_ = std::make_unique<NullRenderBackend>();
}

RenderSystem& RenderSystem::Install(Engine& engine, std::unique_ptr<RenderBackend> backend) {
    RenderSettings::Reset();
    BloodOverlay::Reset();
    // The query is static and would otherwise carry over from an engine set up earlier in the same
    // process.
    ParticleSystem::SetCollisionQuery(nullptr);
    return *engine.AddSystem<RenderSystem>(SystemSlot::kRender, std::move(backend));
}

RenderSystem* RenderSystem::Current() {
    return Engine::Exists() ? Engine::Get().GetSystem<RenderSystem>() : nullptr;
}

// Ids start at 1 and only rise, so an id that was removed is not handed out again by this system.
int RenderSystem::AddContributor(std::function<void(RenderFrame&)> contributor) {
    contributors_.push_back({nextContributor_, std::move(contributor)});
    return nextContributor_++;
}

// An id that is not in the list leaves it unchanged.
void RenderSystem::RemoveContributor(int id) {
    contributors_.erase(
        std::remove_if(contributors_.begin(), contributors_.end(), [id](auto& c) { return c.first == id; }),
        contributors_.end());
}

void RenderSystem::Animate(float dt) {
    BloodOverlay::Advance(dt);
    ParticleSystem::BeginCollisionFrame();
    // Works on a copy of the registry, and tests each reference before use, because simulating may
    // change what is registered or alive.
    std::vector<Ref<ParticleSystem>> systems(Registry<ParticleSystem>::All().begin(),
                                             Registry<ParticleSystem>::All().end());
    for (auto& ps : systems)
        if (ps && ps->isActiveAndEnabled()) ps->Simulate(dt);
}

void RenderSystem::CollectDrawables(std::vector<Ref<Renderer>>* shown, std::vector<Ref<Renderer>>* hidden) {
    Camera::allCameras(cameras_);
    frusta_.clear();
    for (Camera* c : cameras_)
        frusta_.push_back(c->frustum());
    drawables_.clear();
    const std::vector<Renderer*>& all = Registry<Renderer>::All();
    for (size_t i = 0; i < all.size(); ++i) {
        // The renderers and their objects lie all over memory and each is read once a frame,
        // so the loads of those a few places ahead are started early.
        if (i + 12 < all.size()) Prefetch(all[i + 12], sizeof(MeshRenderer));
        // The three distances form a chain: the renderer requested 12 places ahead is read at 8 to
        // find its object, and that object is read at 4 to find its transform. Each read thus
        // lands on memory whose loading began four places earlier.
        if (i + 8 < all.size())
            if (const GameObject* go = all[i + 8]->gameObject()) Prefetch(go, sizeof(GameObject));
        if (i + 4 < all.size())
            if (const GameObject* go = all[i + 4]->gameObject()) Prefetch(go->transform(), sizeof(Transform));
        Renderer* r = all[i];
        // Skipped before the visibility test, so a renderer awaiting destruction enters neither
        // list and its visible flag stays as it was.
        if (r->DestroyRequested()) continue;
        bool seen = false;
        if (r->enabled() && r->gameObject()->activeInHierarchy()) {
            Drawable& d = drawables_.emplace_back();
            d.renderer = r;
            d.mesh = r->isMesh_;
            // The qualified call avoids virtual dispatch. It and the cast depend on `isMesh_`
            // being set for MeshRenderer objects alone.
            d.bounds = d.mesh ? static_cast<MeshRenderer*>(r)->MeshRenderer::bounds() : r->bounds();
            d.layer = r->gameObject()->layer;
            d.mode = r->shadowCastingMode;
            for (size_t ci = 0; ci < cameras_.size(); ++ci)
                if (cameras_[ci]->Sees(d.bounds, d.layer, frusta_[ci])) {
                    seen = true;
                    // Bit `ci` stands for camera `ci`, so cameras 0 and 2 give binary 101, or 5.
                    // The loop does not stop at the first hit because the mask needs them all. A
                    // shift by 64 or more is undefined, so later cameras get no bit and
                    // CullingPass asks them directly.
                    if (ci < 64) d.seenBy |= uint64_t(1) << ci;
                }
        }
        // Disabled and inactive renderers arrive here with `seen` false, so one that was visible
        // is reported hidden once. Without lists the flag is left alone; otherwise a bare
        // BuildFrame would use up a change whose callbacks were never sent.
        if (shown && seen != r->visible_) {
            r->visible_ = seen;
            (seen ? *shown : *hidden).emplace_back(r);
        }
    }
}

void RenderSystem::UpdateVisibility() {
    drawablesFresh_ = false;
    std::vector<Ref<Renderer>> shown, hidden;
    CollectDrawables(&shown, &hidden);
    // The callbacks may move, enable or destroy anything, so a frame that sends any measures
    // its drawables again.
    if (shown.empty() && hidden.empty()) {
        drawablesFresh_ = true;
        return;
    }
    // The flags were already updated while collecting, so isVisible() gives the new answer inside
    // a callback. The references are tested because an earlier callback may have destroyed a
    // renderer further down the list.
    for (auto& r : hidden)
        if (r)
            for (Component* c : ComponentsOf(*r->gameObject()))
                if (c->isActiveAndEnabled()) c->OnBecameInvisible();
    for (auto& r : shown)
        if (r)
            for (Component* c : ComponentsOf(*r->gameObject()))
                if (c->isActiveAndEnabled()) c->OnBecameVisible();
}

namespace {

// Finds or adds the batch for a mesh and its lighting. Colours travel with the instances, so
// renderers with different materials can share one. The returned reference holds only until the
// list next grows.
MeshBatch& BatchFor(std::vector<MeshBatch>& list, std::unordered_map<uint64_t, size_t>& idx, const Mesh* mesh,
                    bool unlit) {
    auto matches = [&](size_t i) {
        return i < list.size() && list[i].mesh == mesh && list[i].unlit == unlit;
    };
    // Two keys per mesh: id 7 gives 14 when lit and 15 when unlit.
    uint64_t key = mesh->id() * 2 + (unlit ? 1 : 0);
    auto it = idx.find(key);
    // The remembered position may come from another frame or a list that has since changed, so it
    // counts only if the batch found there really matches.
    if (it != idx.end() && matches(it->second)) return list[it->second];
    // The index is a hint kept between frames; a frame it was not made for is searched.
    size_t i = 0;
    while (i < list.size() && !matches(i))
        ++i;
    if (i == list.size()) list.push_back(MeshBatch{mesh, unlit, {}});
    idx[key] = i;
    return list[i];
}

// Like sizes next to each other, so that each size is one call; within a size the scene's
// order, which the palette offsets follow.
void SortBySkinnedDrawSize(std::vector<SkinnedInstance>& list) {
    std::sort(list.begin(), list.end(), [](const SkinnedInstance& a, const SkinnedInstance& b) {
        const uint32_t sa = SkinnedDrawSize(a.mesh->vertices.size()),
                       sb = SkinnedDrawSize(b.mesh->vertices.size());
        // std::sort is not stable, so the palette offset settles ties. Each instance adds at least
        // one palette entry, hence no two offsets in a view are equal and the order is fully
        // determined.
        return sa != sb ? sa < sb : a.palette < b.palette;
    });
}

void DropEmptyBatches(std::vector<MeshBatch>& list, std::unordered_map<uint64_t, size_t>& idx) {
    auto end =
        std::remove_if(list.begin(), list.end(), [](const MeshBatch& b) { return b.instances.empty(); });
    // With nothing dropped no batch has moved, so the index still holds.
    if (end == list.end()) return;
    list.erase(end, list.end());
    // Removal shifts the batches behind it: if the second of three is empty, the third moves from
    // position 2 to 1. The index is rebuilt to match, which also forgets the dropped meshes.
    idx.clear();
    for (size_t i = 0; i < list.size(); ++i)
        idx[list[i].mesh->id() * 2 + (list[i].unlit ? 1 : 0)] = i;
}

}  // namespace

// Every list is emptied in place, so a steady scene builds its frames without allocating:
// vertex and instance storage and the batches themselves carry over.
void RenderSystem::ResetFrame(RenderFrame& f) {
    std::vector<ViewData> views = std::move(f.views);
    std::vector<PointLightData> pointLights = std::move(f.pointLights);
    std::vector<SpriteBatch> worldUi = std::move(f.worldUi), overlayUi = std::move(f.overlayUi);
    f = RenderFrame{};
    // The views return with last frame's contents; BuildFrame empties each one just before
    // refilling it.
    f.views = std::move(views);
    f.pointLights = std::move(pointLights);
    f.pointLights.clear();
    f.worldUi = std::move(worldUi);
    f.worldUi.clear();
    f.overlayUi = std::move(overlayUi);
    f.overlayUi.clear();
}

bool RenderSystem::EnvironmentPass(RenderFrame& f) {
    // A window reported with no area still yields at least one pixel each way.
    f.width = std::max(Screen::width, 1);
    f.height = std::max(Screen::height, 1);
    f.renderScale = QualitySettings::renderScale;
    f.ambient = RenderSettings::ambientLight;
    f.fog = RenderSettings::fog;
    f.fogColor = RenderSettings::fogColor;
    f.fogStart = RenderSettings::fogStartDistance;
    // Keeps the fog span positive: a start and end both at 30 become 30 and 30.01.
    f.fogEnd = std::max(RenderSettings::fogEndDistance, RenderSettings::fogStartDistance + 0.01f);
    f.skyTop = RenderSettings::skyTopColor;
    f.skyHorizon = RenderSettings::skyHorizonColor;
    f.skyBottom = RenderSettings::skyBottomColor;

    bool shadows = false;
    // With no main light the frame keeps its defaults: black light pointing straight down, zero
    // shadow strength and no shadow pass.
    if (Light* sun = Light::MainLight()) {
        f.lightDirection = glm::normalize(sun->transform()->forward());
        // Intensity is multiplied in here, so the channels may exceed 1.
        f.lightColor = {sun->color.r * sun->intensity, sun->color.g * sun->intensity,
                        sun->color.b * sun->intensity, 1};
        shadows = sun->shadows != LightShadows::None;
        f.shadowStrength = sun->shadowStrength;
    }
    return shadows;
}

// The four point lights nearest the main camera (or the last camera) light the frame.
void RenderSystem::PointLightPass(RenderFrame& f, const std::vector<Camera*>& cameras) {
    Camera* mainCam = Camera::main();
    // With no camera at all the distances are measured from the world origin; the emptiness test
    // also guards back(), which needs an element.
    Vec3 focus = mainCam ? mainCam->transform()->position()
                         : (cameras.empty() ? Vec3(0) : cameras.back()->transform()->position());
    std::vector<Light*> points;
    for (Light* l : Light::allLights())
        if (l->type == LightType::Point) points.push_back(l);
    std::sort(points.begin(), points.end(), [&](Light* a, Light* b) {
        return glm::distance(a->transform()->position(), focus) <
               glm::distance(b->transform()->position(), focus);
    });
    // Fewer than four lights simply give a shorter list. Intensity is folded into the colour, and
    // the range is kept at 0.01 or more so that it stays positive.
    for (size_t i = 0; i < points.size() && i < 4; ++i)
        f.pointLights.push_back(
            {points[i]->transform()->position(),
             Vec3(points[i]->color.r, points[i]->color.g, points[i]->color.b) * points[i]->intensity,
             std::max(points[i]->range, 0.01f)});
}

void RenderSystem::ViewPass(const RenderFrame& f, Camera& cam, bool first, bool shadows, ViewData& v) {
    v.view = cam.worldToCameraMatrix();
    v.projection = cam.projectionMatrix();
    v.viewProjection = v.projection * v.view;
    v.eye = cam.transform()->position();
    v.right = cam.transform()->right();
    v.up = cam.transform()->up();
    // Only the first camera clears the colour; later ones draw over its picture.
    v.clearColor = first;
    v.drawSky = cam.drawSky;
    v.background = cam.backgroundColor;
    v.shadows = shadows;
    // Leaves the light matrix at identity; CullingPass collects no casters for such a view.
    if (!shadows) return;
    // The shadow map covers a sphere ahead of the camera, seen from along the sun.
    float shadowRange = RenderSettings::shadowDistance;
    // With a shadow distance of 40 the centre lies 20 ahead and the radius is 30, so along the
    // view line the sphere runs from 10 behind the eye to 50 ahead.
    Vec3 centre = v.eye + cam.transform()->forward() * (shadowRange * 0.5f);
    float radius = shadowRange * 0.75f;
    Vec3 dir = f.lightDirection;
    // An up vector parallel to the view direction gives a zero cross product and no usable matrix,
    // so a sun within about 18 degrees of vertical switches to the Z axis.
    Vec3 up = std::abs(dir.y) > 0.95f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    // For a radius of 30 the light's eye stands 60 back from the centre and the depth range is
    // 120. The sphere fills depths 30 to 90, leaving room in front for casters between it and the
    // sun.
    Mat4 lv = glm::lookAtLH(centre - dir * radius * 2.0f, centre, up);
    Mat4 lp = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, radius * 4.0f);
    v.lightViewProjection = lp * lv;
}

// An emission brighter than the screen can show keeps its hue (scaled down to its brightest
// channel) instead of clipping to white.
static Vec4 DisplayEmission(Color e) {
    // The 1 in the maximum leaves dimmer colours unchanged and rules out division by zero. An
    // emission of (2, 1, 0.5) has peak 2 and becomes (1, 0.5, 0.25).
    const float peak = std::max({e.r, e.g, e.b, 1.0f});
    return {e.r / peak, e.g / peak, e.b / peak, e.a};
}

// Culls the renderers against the view and the shadow range and sorts what is left into
// the opaque, transparent and shadow-caster batches.
void RenderSystem::CullingPass(Camera& cam, size_t viewIndex, ViewData& v, BatchIndex& index) {
    const float shadowRange = RenderSettings::shadowDistance;
    // Renderers in a row often share a material; its colours are looked up by name.
    const Material* lastMat = nullptr;
    Vec4 col, emi;
    for (const Drawable& d : drawables_) {
        Renderer* r = d.renderer;
        bool color = d.mode != ShadowCastingMode::ShadowsOnly;
        // Reads the answer CollectDrawables stored; views past the mask's 64 bits repeat the test
        // with the same box and frustum.
        bool seen = viewIndex < 64 ? ((d.seenBy >> viewIndex) & 1) != 0
                                   : cam.Sees(d.bounds, d.layer, frusta_[viewIndex]);
        bool inView = color && seen;
        // Casters are chosen by distance from the eye and not by the view, since something off
        // screen can throw its shadow into the picture. Both sides are squared: a range of 40
        // compares against 1600.
        bool caster = v.shadows && d.mode != ShadowCastingMode::Off &&
                      d.bounds.SqrDistance(v.eye) < shadowRange * shadowRange;
        if (!inView && !caster) continue;
        const Material* mat = r->sharedMaterial().get();
        static const Material kDefault;
        // Renderers without a material take the colours and flags of one shared default.
        if (!mat) mat = &kDefault;
        // Compares pointers only. `lastMat` starts at null in each call, so a material changed
        // between frames is read afresh.
        if (mat != lastMat) {
            col = ToVec(mat->color());
            emi = DisplayEmission(mat->GetColor("_EmissionColor"));
            lastMat = mat;
        }
        if (auto* mr = d.mesh ? static_cast<MeshRenderer*>(r) : nullptr) {
            if (!mr->mesh || mr->mesh->vertices.empty()) continue;
            InstanceData inst{mr->transform()->localToWorldMatrix(), col, emi};
            if (inView) {
                auto& list = mat->transparent ? v.transparent : v.opaque;
                BatchFor(list, mat->transparent ? index.transparent : index.opaque, mr->mesh.get(),
                         mat->unlit)
                    .instances.push_back(inst);
            }
            // Shadows ignore lighting, so lit and unlit renderers of a mesh share one batch here.
            if (caster)
                BatchFor(v.shadowCasters, index.shadow, mr->mesh.get(), false).instances.push_back(inst);
        } else if (auto* sr = dynamic_cast<SkinnedMeshRenderer*>(r)) {
            if (!sr->sharedMesh || sr->sharedMesh->vertices.empty()) continue;
            // The offset is the palette's size before this rig is appended. A rig of 20 bones
            // placed first fills entries 0 to 20, its own included, and the next starts at 21.
            // Appending first would point the instance past its own entries.
            SkinnedInstance inst{sr->sharedMesh.get(), uint32_t(v.bonePalette.size()),
                                 uint32_t(sr->bones.size()), col, emi};
            sr->AppendPalette(v.bonePalette);
            if (inView) (mat->transparent ? v.skinnedTransparent : v.skinnedOpaque).push_back(inst);
            if (caster) v.skinnedShadowCasters.push_back(inst);
        }
        // Adds 1 for a renderer in view and 0 for one that only casts, so a renderer seen by two
        // cameras counts twice.
        stats_.renderersDrawn += inView;
    }
    SortBySkinnedDrawSize(v.skinnedOpaque);
    SortBySkinnedDrawSize(v.skinnedShadowCasters);
    // Waits until all drawables are placed, since a batch that is still empty halfway may yet
    // receive instances.
    DropEmptyBatches(v.opaque, index.opaque);
    DropEmptyBatches(v.transparent, index.transparent);
    DropEmptyBatches(v.shadowCasters, index.shadow);
}

void RenderSystem::ParticlePass(ViewData& v) {
    v.particles.texture = DiscTexture();
    for (ParticleSystem* ps : Registry<ParticleSystem>::All()) {
        if (!ps->isActiveAndEnabled()) continue;
        for (const auto& p : ps->particles()) {
            float half = ps->SizeOf(p) * 0.5f;
            // The view's own right and up axes turn the quad to face this camera, which is why the
            // vertices are built again for each view.
            AddQuad(v.particles, p.position, v.right * half, v.up * half, ToVec(ps->ColorOf(p)));
            ++stats_.particlesDrawn;
        }
    }
}

void RenderSystem::BlobShadowPass(ViewData& v) {
    v.blobShadows.texture = DiscTexture();
    for (BlobShadow* s : Registry<BlobShadow>::All()) {
        if (!s->isActiveAndEnabled()) continue;
        float half = s->size * 0.5f;
        // Lies flat along the world's X and Z axes whatever the camera; a size of 1.2 reaches 0.6
        // each way from the ground point.
        AddQuad(v.blobShadows, s->GroundPoint(), Vec3(half, 0, 0), Vec3(0, 0, half),
                Vec4(0, 0, 0, s->opacity));
    }
}

void RenderSystem::PostPass(RenderFrame& f) {
    if (Camera* mainCam = Camera::main())
        if (auto* pp = mainCam->GetComponent<PostProcessProfile>(); pp && pp->vignette.enabled) {
            // Without a main camera, a profile or an enabled vignette, the zero intensity set by
            // ResetFrame stands.
            f.vignetteIntensity = std::clamp(pp->vignette.intensity, 0.0f, 1.0f);
            f.vignetteSmoothness = std::clamp(pp->vignette.smoothness, 0.01f, 1.0f);
            f.vignetteColor = pp->vignette.color;
        }
    f.bloodAmount = BloodOverlay::shown ? std::clamp(BloodOverlay::amount, 0.0f, 1.0f) : 0.0f;
}

void RenderSystem::BuildFrame(RenderFrame& f) {
    if (!drawablesFresh_) CollectDrawables(nullptr, nullptr);
    // The measurements serve one build only. Render uses those UpdateVisibility just took, while a
    // separate call measures the scene anew.
    drawablesFresh_ = false;
    ResetFrame(f);
    bool shadows = EnvironmentPass(f);
    const std::vector<Camera*>& cameras = cameras_;
    PointLightPass(f, cameras);

    stats_.renderersDrawn = 0;
    stats_.particlesDrawn = 0;
    f.views.resize(cameras.size());
    // Each view keeps its own index, matched by position. When another frame is being filled the
    // hints may not fit, and BatchFor then searches.
    batchIndex_.resize(cameras.size());
    for (size_t ci = 0; ci < cameras.size(); ++ci) {
        ViewData& v = f.views[ci];
        EmptyView(v);
        ViewPass(f, *cameras[ci], ci == 0, shadows, v);
        CullingPass(*cameras[ci], ci, v, batchIndex_[ci]);
        ParticlePass(v);
        BlobShadowPass(v);
    }
    PostPass(f);
}

void RenderSystem::Render() {
    UpdateVisibility();
    BuildFrame(frame_);
    // Contributors run in the order they were added, after the views exist and before the backend
    // sees the frame.
    for (auto& [id, c] : contributors_)
        c(frame_);
    backend_->Draw(frame_);
    stats_.drawCalls = backend_->lastDrawCalls();
}

}  // namespace us
