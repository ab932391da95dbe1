/*
 * Draws a RenderFrame with OpenGL: plain meshes as instanced batches, skinned ones from a shared
 * vertex texture and bone palette, sprites from a streamed buffer. Draw uploads each view's
 * skinned data and runs its passes from shadow to particles, then adds the world UI, the post
 * effects and the overlay UI. The passes lean on GL state left by those before them (blending,
 * depth writes, uniforms), so their order matters. Mesh and texture uploads are cached by id and
 * version, and Evict drops those long unused. The GL context must be current from construction to
 * destruction.
 */
#include "engine/render/gl/GlBackend.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/gl/Shaders.h"

namespace us {
namespace {

constexpr int kEvictAfterFrames = 300;
// Texture units: the sprites' texture, the shadow map, then the skinned meshes' two.
constexpr int kStoreUnit = 2;
constexpr int kPaletteUnit = 3;

// Returns 0 after logging the compiler's message, with the failed shader deleted; Link tests for
// that 0.
unsigned Compile(GLenum kind, const std::string& source) {
    unsigned s = glCreateShader(kind);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    int ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error(std::string("Shader compile failed: ") + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// `fragmentHeader` when the vertex shader's header holds more than the version lines.
unsigned Link(const std::string& header, const char* vs, const char* fs,
              const std::string& fragmentHeader = {}) {
    unsigned v = Compile(GL_VERTEX_SHADER, header + vs);
    unsigned f = Compile(GL_FRAGMENT_SHADER, (fragmentHeader.empty() ? header : fragmentHeader) + fs);
    if (!v || !f) return 0;
    unsigned p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    int ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::Error(std::string("Shader link failed: ") + log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

void SetMat(int loc, const Mat4& m) {
    glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(m));
}

const void* Offset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

// Instance matrix and colours at locations 2..7 of the currently bound VAO.
void PointInstanceAttributes(size_t base) {
    // A matrix attribute takes one location a column, 2 to 5 here. A divisor of 1 steps an
    // attribute once an instance instead of once a vertex. The calls record whichever buffer is
    // bound to GL_ARRAY_BUFFER, so the instance buffer must be bound first.
    const GLsizei stride = sizeof(InstanceData);
    for (int i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(GLuint(2 + i));
        glVertexAttribPointer(GLuint(2 + i), 4, GL_FLOAT, GL_FALSE, stride,
                              Offset(base + offsetof(InstanceData, model) + sizeof(Vec4) * size_t(i)));
        glVertexAttribDivisor(GLuint(2 + i), 1);
    }
    glEnableVertexAttribArray(6);
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(InstanceData, color)));
    glVertexAttribDivisor(6, 1);
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(InstanceData, emission)));
    glVertexAttribDivisor(7, 1);
}

}  // namespace

// Looks each name up once and keeps the answer, -1 included: GL gives -1 for a uniform the program
// does not use, and setting location -1 does nothing, so callers need no check.
int GlBackend::Program::U(const char* n) {
    auto it = uniforms.find(n);
    if (it != uniforms.end()) return it->second;
    int loc = glGetUniformLocation(id, n);
    uniforms.emplace(n, loc);
    return loc;
}

// After a failed Build the object can still be called: Draw returns before its first GL call and
// ReadPixels returns false.
GlBackend::GlBackend(bool gles) : gles_(gles) {
    ok_ = Build();
    if (!ok_) Log::Error("The OpenGL renderer could not start; nothing will be drawn");
}

GlBackend::~GlBackend() {
    for (auto& [id, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
    }
    for (auto& [id, t] : textures_)
        glDeleteTextures(1, &t.id);
    if (sceneFbo_) {
        glDeleteFramebuffers(1, &sceneFbo_);
        unsigned rbs[] = {sceneColor_, sceneDepth_};
        glDeleteRenderbuffers(2, rbs);
    }
    for (Program* p : {&lit_, &depth_, &skinnedLit_, &skinnedDepth_, &sprite_, &sky_, &post_})
        if (p->id) glDeleteProgram(p->id);
    unsigned vaos[] = {skinVao_, spriteVao_, emptyVao_};
    glDeleteVertexArrays(3, vaos);
    unsigned bufs[] = {instanceVbo_, skinVbo_, spriteVbo_};
    glDeleteBuffers(3, bufs);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    unsigned texs[] = {shadowTex_, whiteTex_, storeTex_, paletteTex_};
    glDeleteTextures(4, texs);
}

std::string GlBackend::name() const {
    const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string("OpenGL ") + (v ? v : "?") + " on " + (r ? r : "?");
}

bool GlBackend::Build() {
    std::string header =
        gles_ ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
    lit_.id = Link(header + shaders::kLitVertexOutputs, shaders::kLitVertex, shaders::kLitFragment, header);
    depth_.id = Link(header, shaders::kDepthVertex, shaders::kDepthFragment);
    const std::string skinning = header + shaders::kSkinning;
    skinnedLit_.id = Link(skinning + shaders::kLitVertexOutputs, shaders::kSkinnedLitVertex,
                          shaders::kLitFragment, header);
    skinnedDepth_.id = Link(skinning, shaders::kSkinnedDepthVertex, shaders::kDepthFragment, header);
    sprite_.id = Link(header, shaders::kSpriteVertex, shaders::kSpriteFragment);
    sky_.id = Link(header, shaders::kFullscreenVertex, shaders::kSkyFragment);
    post_.id = Link(header, shaders::kFullscreenVertex, shaders::kPostFragment);
    if (!lit_.id || !depth_.id || !skinnedLit_.id || !skinnedDepth_.id || !sprite_.id || !sky_.id ||
        !post_.id)
        return false;
    // A program keeps its sampler units, so setting them once is enough. glUniform acts on the
    // program in use, hence glUseProgram first.
    for (Program* p : {&skinnedLit_, &skinnedDepth_}) {
        glUseProgram(p->id);
        glUniform1i(p->U("uMeshStore"), kStoreUnit);
        glUniform1i(p->U("uBonePalette"), kPaletteUnit);
    }
    glUseProgram(0);

    glGenBuffers(1, &instanceVbo_);

    glGenVertexArrays(1, &skinVao_);
    glGenBuffers(1, &skinVbo_);
    for (unsigned* tex : {&storeTex_, &paletteTex_}) {
        glGenTextures(1, tex);
        glBindTexture(GL_TEXTURE_2D, *tex);
        // The texels are data to be read as they are, so nothing may blend them. The default min
        // filter also needs mipmaps, and without them the texture would count as incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }

    glGenVertexArrays(1, &spriteVao_);
    glGenBuffers(1, &spriteVbo_);
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    const GLsizei ss = sizeof(SpriteVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, ss, Offset(offsetof(SpriteVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, ss, Offset(offsetof(SpriteVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, ss, Offset(offsetof(SpriteVertex, color)));

    // For full-screen draws that read no attributes: a core profile still needs some VAO bound.
    glGenVertexArrays(1, &emptyVao_);
    glBindVertexArray(0);

    glGenTextures(1, &whiteTex_);
    glBindTexture(GL_TEXTURE_2D, whiteTex_);
    const uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    // With depth alone attached there is no colour buffer to draw to or read from; desktop GL may
    // call the framebuffer incomplete unless both are none.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) Log::Warning("Shadow map framebuffer incomplete; shadows are off");
    // Shadows are optional, so Build still succeeds. A zero shadowFbo_ is the mark that ShadowPass
    // and SetLitUniforms test.
    if (!complete) {
        glDeleteFramebuffers(1, &shadowFbo_);
        shadowFbo_ = 0;
    }
    return true;
}

// Returns the mesh's GPU copy, uploading it when the mesh is new or its version has changed, and
// stamps it with this frame so that Evict keeps it. An upload leaves g.vbo bound to
// GL_ARRAY_BUFFER, so callers must bind their own buffer again.
GlBackend::GpuMesh& GlBackend::MeshFor(const Mesh& mesh) {
    GpuMesh& g = meshes_[mesh.id()];
    g.lastUsed = frameNo_;
    if (g.vao && g.version == mesh.version()) return g;
    // Done once for each VAO: the pointers name the buffer, not its contents, so later uploads
    // keep them.
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        const GLsizei stride = sizeof(MeshVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, normal)));
    }
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(MeshVertex)), mesh.vertices.data(),
                 GL_STATIC_DRAW);
    g.count = int(mesh.vertices.size());
    g.version = mesh.version();
    return g;
}

// Works like MeshFor. An upload goes through the active texture unit, so callers choose the unit
// first; a cached name comes back without being bound, so they bind it too.
unsigned GlBackend::TextureFor(const Texture2D* t) {
    if (!t) return whiteTex_;
    GpuTexture& g = textures_[t->id()];
    g.lastUsed = frameNo_;
    if (g.id && g.version == t->version()) return g.id;
    if (!g.id) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 t->pixels().data());
    // Sampling settings are made with the upload, so a new filterPoint shows at the next version
    // change. No mipmaps are built, so the min filter must be one that needs none.
    GLint filter = t->filterPoint ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    g.version = t->version();
    return g.id;
}

// Packs the instances of all batches into one buffer, then draws each batch from its own stretch:
// batches of 3, 0 and 5 instances start at 0 and 3, and the empty one is skipped. The caller has p
// in use already; here it only serves to set uUnlit.
void GlBackend::DrawMeshBatches(const std::vector<MeshBatch>& batches, bool depthOnly, Program& p) {
    size_t total = 0;
    for (auto& b : batches)
        total += b.instances.size();
    if (!total) return;
    instances_.clear();
    instances_.reserve(total);
    for (auto& b : batches)
        instances_.insert(instances_.end(), b.instances.begin(), b.instances.end());
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances_.size() * sizeof(InstanceData)), instances_.data(),
                 GL_STREAM_DRAW);
    size_t first = 0;
    for (auto& b : batches) {
        if (b.instances.empty()) continue;
        GpuMesh& g = MeshFor(*b.mesh);
        glBindVertexArray(g.vao);
        // MeshFor may have bound the mesh's own buffer, and the pointers below take the one now
        // bound. They are set anew for each batch because the start offset moves and this draw
        // call takes no base instance.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        PointInstanceAttributes(first * sizeof(InstanceData));
        if (!depthOnly) glUniform1i(p.U("uUnlit"), b.unlit ? 1 : 0);
        glDrawArraysInstanced(GL_TRIANGLES, 0, g.count, GLsizei(b.instances.size()));
        ++drawCalls_;
        first += b.instances.size();
    }
    glBindVertexArray(0);
}

// Gives the store new, undefined contents, so the recorded positions are void and stored_ is
// cleared. Works on the active texture unit.
void GlBackend::ResizeStore(int rows) {
    glBindTexture(GL_TEXTURE_2D, storeTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kStoreWidth, rows, 0, GL_RGBA, GL_FLOAT, nullptr);
    storeRows_ = rows;
    storeUsed_ = 0;
    stored_.clear();
}

// Texels [first, first + count) of a texture `width` wide, a row's stretch at a time.
static void UploadTexels(int width, int first, int count, const Vec4* texels) {
    for (int t = first; t < first + count;) {
        // Each upload stops at the row's end. With width 8, first 6 and count 12, the stretches
        // are 2 texels at the end of row 0, 8 in row 1 and 2 in row 2.
        int column = t % width, n = std::min(width - column, first + count - t);
        glTexSubImage2D(GL_TEXTURE_2D, 0, column, t / width, n, 1, GL_RGBA, GL_FLOAT, texels + (t - first));
        t += n;
    }
}

// Returns the mesh's first vertex in the store, or -1 when the room left is too small. Space is
// only handed out upwards: a changed mesh is written again at the end, and its old place stays
// taken until ResizeStore.
int32_t GlBackend::StoreMesh(const Mesh& mesh) {
    auto it = stored_.find(mesh.id());
    if (it != stored_.end() && it->second.version == mesh.version()) return it->second.first;
    const int32_t count = int32_t(mesh.vertices.size());
    // A vertex takes two texels, so a row holds kStoreWidth / 2 vertices.
    if (storeUsed_ + count > storeRows_ * (kStoreWidth / 2)) return -1;
    staging_.resize(size_t(count) * 2);
    for (int32_t i = 0; i < count; ++i) {
        const MeshVertex& v = mesh.vertices[size_t(i)];
        staging_[size_t(i) * 2] = {v.position, float(v.bone)};
        staging_[size_t(i) * 2 + 1] = {v.normal, 0};
    }
    // The store is bound on its unit whenever meshes are put in.
    UploadTexels(kStoreWidth, storeUsed_ * 2, count * 2, staging_.data());
    const int32_t first = storeUsed_;
    storeUsed_ += count;
    stored_[mesh.id()] = {first, mesh.version()};
    return first;
}

// Puts the view's skinned meshes, palette and instance records on the GPU. False means that the
// view has no skinned mesh or that they do not fit. Records run in the order of `lists`, which the
// `first` arguments to DrawSkinned rely on: with 3 opaque and 2 transparent, the shadow casters
// begin at record 5.
bool GlBackend::UploadSkinned(const ViewData& v) {
    const std::vector<SkinnedInstance>* lists[] = {&v.skinnedOpaque, &v.skinnedTransparent,
                                                   &v.skinnedShadowCasters};
    size_t instances = 0, vertices = 0;
    for (auto* list : lists)
        for (const SkinnedInstance& s : *list) {
            ++instances;
            vertices += s.mesh->vertices.size();
        }
    if (!instances) return false;
    glActiveTexture(GL_TEXTURE0 + kStoreUnit);
    glBindTexture(GL_TEXTURE_2D, storeTex_);
    // Every instance's record, or false as soon as a mesh does not fit.
    auto storeAll = [&] {
        // A second try starts from nothing, since ResizeStore has voided the positions recorded by
        // the first.
        skinRecords_.clear();
        for (auto* list : lists)
            for (const SkinnedInstance& s : *list) {
                int32_t first = StoreMesh(*s.mesh);
                if (first < 0) return false;
                skinRecords_.push_back({first, int32_t(s.mesh->vertices.size()), int32_t(s.palette),
                                        int32_t(s.bones), s.color, s.emission});
            }
        return true;
    };
    bool stored = false;
    for (int attempt = 0; attempt < 2 && !stored; ++attempt) {
        if (attempt) {
            // Full: the store starts again, with room for what this view draws (a bound: a
            // mesh drawn twice is counted twice), which also frees the meshes no longer drawn.
            GLint maxSize = 2048;
            glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
            int rows = std::max(storeRows_, 64);
            // Doubles from the present height, 64 at least: from 64, a view that needs 200 rows
            // gets 256. It stops at the largest height the GPU allows, and storeAll then finds out
            // whether the meshes fit.
            while (size_t(rows) * (kStoreWidth / 2) < vertices && rows * 2 <= maxSize)
                rows *= 2;
            ResizeStore(rows);
        }
        stored = storeAll();
    }
    if (!stored) {
        glActiveTexture(GL_TEXTURE0);
        if (!storeWarned_)
            Log::Warning("Too many skinned vertices for the GPU; skinned meshes are not drawn");
        storeWarned_ = true;
        return false;
    }

    glActiveTexture(GL_TEXTURE0 + kPaletteUnit);
    glBindTexture(GL_TEXTURE_2D, paletteTex_);
    // The upload below walks the whole palette as one run of Vec4 from the first matrix, so a
    // BoneMatrix must be exactly three of them.
    static_assert(sizeof(BoneMatrix) == 3 * sizeof(Vec4));
    const int texels = int(v.bonePalette.size()) * 3;
    // Rounds up to whole rows. The texture then grows to a power of two, 16 rows at least, and is
    // not shrunk here: 17 rows make 32.
    const int rows = (texels + kPaletteWidth - 1) / kPaletteWidth;
    if (rows > paletteRows_) {
        paletteRows_ = std::max(16, int(std::bit_ceil(unsigned(rows))));
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kPaletteWidth, paletteRows_, 0, GL_RGBA, GL_FLOAT,
                     nullptr);
    }
    // front() needs a palette with at least one matrix.
    UploadTexels(kPaletteWidth, 0, texels, v.bonePalette.front().rows);
    glActiveTexture(GL_TEXTURE0);

    glBindBuffer(GL_ARRAY_BUFFER, skinVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(skinRecords_.size() * sizeof(SkinRecord)), skinRecords_.data(),
                 GL_STREAM_DRAW);
    return true;
}

// Draws one list in runs, `first` being the record where the list begins in skinVbo_. No mesh
// buffer is bound: the attributes here step by instance, and the vertices come from the store
// texture.
void GlBackend::DrawSkinned(const std::vector<SkinnedInstance>& list, size_t first) {
    if (!skinnedReady_ || list.empty()) return;
    glBindVertexArray(skinVao_);
    glBindBuffer(GL_ARRAY_BUFFER, skinVbo_);
    const GLsizei stride = sizeof(SkinRecord);
    glEnableVertexAttribArray(0);
    glVertexAttribDivisor(0, 1);
    glEnableVertexAttribArray(6);
    glVertexAttribDivisor(6, 1);
    glEnableVertexAttribArray(7);
    glVertexAttribDivisor(7, 1);
    for (size_t i = 0; i < list.size();) {
        // One draw covers the whole run from i up to j, with a vertex count worked out from the
        // run's first mesh. Each record also holds its own mesh's count.
        const uint32_t size = SkinnedDrawSize(list[i].mesh->vertices.size());
        const size_t j = SkinnedRunEnd(list, i);
        const size_t at = (first + i) * sizeof(SkinRecord);
        glVertexAttribIPointer(0, 4, GL_INT, stride, Offset(at + offsetof(SkinRecord, first)));
        glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride, Offset(at + offsetof(SkinRecord, color)));
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, Offset(at + offsetof(SkinRecord, emission)));
        glDrawArraysInstanced(GL_TRIANGLES, 0, GLsizei(size), GLsizei(j - i));
        ++drawCalls_;
        i = j;
    }
    glBindVertexArray(0);
}

void GlBackend::DrawSprites(const SpriteBatch& batch) {
    if (batch.vertices.empty()) return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureFor(batch.texture.get()));
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(batch.vertices.size() * sizeof(SpriteVertex)),
                 batch.vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(batch.vertices.size()));
    ++drawCalls_;
    glBindVertexArray(0);
}

// Leaves p in use, so its draws can follow at once. Uniforms belong to a program, so the plain and
// the skinned lit programs each need their own call.
void GlBackend::SetLitUniforms(const RenderFrame& f, const ViewData& v, bool unlit, Program& p) {
    glUseProgram(p.id);
    SetMat(p.U("uViewProj"), v.viewProjection);
    SetMat(p.U("uLightViewProj"), v.lightViewProjection);
    glUniform3f(p.U("uLightDir"), f.lightDirection.x, f.lightDirection.y, f.lightDirection.z);
    glUniform3f(p.U("uLightColor"), f.lightColor.r, f.lightColor.g, f.lightColor.b);
    glUniform3f(p.U("uAmbient"), f.ambient.r, f.ambient.g, f.ambient.b);
    glUniform1i(p.U("uUnlit"), unlit ? 1 : 0);
    glUniform1i(p.U("uShadows"), (v.shadows && shadowFbo_) ? 1 : 0);
    glUniform1f(p.U("uShadowStrength"), f.shadowStrength);
    glUniform1i(p.U("uShadowMap"), 1);
    glUniform1i(p.U("uFog"), f.fog ? 1 : 0);
    glUniform3f(p.U("uFogColor"), f.fogColor.r, f.fogColor.g, f.fogColor.b);
    glUniform2f(p.U("uFogRange"), f.fogStart, f.fogEnd);
    glUniform3f(p.U("uEye"), v.eye.x, v.eye.y, v.eye.z);
    // Lights past the fourth are ignored: with six, the first four in the list are used.
    int n = int(std::min<size_t>(f.pointLights.size(), 4));
    glUniform1i(p.U("uPointCount"), n);
    for (int i = 0; i < n; ++i) {
        const auto& l = f.pointLights[size_t(i)];
        // Fixed names: gcc 12 at -O3 warns falsely on strings built with operator+ here.
        static const char* const kPos[4] = {"uPointPos[0]", "uPointPos[1]", "uPointPos[2]", "uPointPos[3]"};
        static const char* const kColor[4] = {"uPointColor[0]", "uPointColor[1]", "uPointColor[2]",
                                              "uPointColor[3]"};
        static const char* const kRange[4] = {"uPointRange[0]", "uPointRange[1]", "uPointRange[2]",
                                              "uPointRange[3]"};
        glUniform3f(p.U(kPos[i]), l.position.x, l.position.y, l.position.z);
        glUniform3f(p.U(kColor[i]), l.color.x, l.color.y, l.color.z);
        glUniform1f(p.U(kRange[i]), l.range);
    }
}

// Renders the casters' depth as the light sees them, then goes back to the target Draw chose.
void GlBackend::ShadowPass(const RenderFrame& f, const ViewData& v) {
    if (!v.shadows || !shadowFbo_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths a little away from the light, so that lit surfaces do not shadow
    // themselves.
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(depth_.id);
    SetMat(depth_.U("uLightViewProj"), v.lightViewProjection);
    DrawMeshBatches(v.shadowCasters, true, depth_);
    if (skinnedReady_ && !v.skinnedShadowCasters.empty()) {
        glUseProgram(skinnedDepth_.id);
        SetMat(skinnedDepth_.U("uLightViewProj"), v.lightViewProjection);
        DrawSkinned(v.skinnedShadowCasters, v.skinnedOpaque.size() + v.skinnedTransparent.size());
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, targetW_ != f.width || targetH_ != f.height ? sceneFbo_ : 0);
    glViewport(0, 0, targetW_, targetH_);
}

bool GlBackend::SceneTarget(int w, int h) {
    if (sceneFbo_ && sceneW_ == w && sceneH_ == h) return true;
    if (!sceneFbo_) {
        glGenFramebuffers(1, &sceneFbo_);
        glGenRenderbuffers(1, &sceneColor_);
        glGenRenderbuffers(1, &sceneDepth_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    sceneW_ = w;
    sceneH_ = h;
    return ok;
}

void GlBackend::ClearPass(const ViewData& v) {
    // glClear obeys the depth mask, so writes must be on. Without clearColor the colours already
    // there stay, and this view is drawn over them with fresh depth.
    glDepthMask(GL_TRUE);
    if (v.clearColor) {
        glClearColor(v.background.r, v.background.g, v.background.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
}

void GlBackend::SkyPass(const RenderFrame& f, const ViewData& v) {
    if (!v.drawSky) return;
    // Neither tests nor writes depth, so that whatever the later passes draw covers the sky.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(sky_.id);
    SetMat(sky_.U("uInvViewProj"), glm::inverse(v.viewProjection));
    glUniform3f(sky_.U("uEye"), v.eye.x, v.eye.y, v.eye.z);
    glUniform3f(sky_.U("uTop"), f.skyTop.r, f.skyTop.g, f.skyTop.b);
    glUniform3f(sky_.U("uHorizon"), f.skyHorizon.r, f.skyHorizon.g, f.skyHorizon.b);
    glUniform3f(sky_.U("uBottom"), f.skyBottom.r, f.skyBottom.g, f.skyBottom.b);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
    glBindVertexArray(0);
}

void GlBackend::OpaquePass(const RenderFrame& f, const ViewData& v) {
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glActiveTexture(GL_TEXTURE0);
    SetLitUniforms(f, v, false, lit_);
    DrawMeshBatches(v.opaque, false, lit_);
    glUniform1i(lit_.U("uUnlit"), 0);
    if (skinnedReady_) {
        // TransparentPass reuses these uniforms, so they are set even when the opaque list is
        // empty.
        SetLitUniforms(f, v, false, skinnedLit_);
        DrawSkinned(v.skinnedOpaque, 0);
    }
}

// Blob shadows lie on the ground just above it. Leaves blending on and depth writes off for
// the passes that follow within the view.
void GlBackend::BlobShadowPass(const ViewData& v) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glUseProgram(sprite_.id);
    SetMat(sprite_.U("uMvp"), v.viewProjection);
    glUniform1i(sprite_.U("uTex"), 0);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pulls the blobs a little towards the viewer, so the ground they lie on does not hide them in
    // the depth test.
    glPolygonOffset(-1.0f, -2.0f);
    DrawSprites(v.blobShadows);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Relies on blending on and depth writes off from BlobShadowPass. Depth testing is still on from
// OpaquePass, so opaque surfaces hide what lies behind them. Batches are drawn in list order;
// nothing here sorts them.
void GlBackend::TransparentPass(const ViewData& v) {
    if (v.transparent.empty() && v.skinnedTransparent.empty()) return;
    glEnable(GL_CULL_FACE);
    // The lit program keeps the uniforms set for the opaque pass.
    glUseProgram(lit_.id);
    DrawMeshBatches(v.transparent, false, lit_);
    glUniform1i(lit_.U("uUnlit"), 0);
    if (skinnedReady_) {
        glUseProgram(skinnedLit_.id);
        DrawSkinned(v.skinnedTransparent, v.skinnedOpaque.size());
    }
    glDisable(GL_CULL_FACE);
}

void GlBackend::ParticlePass(const ViewData& v) {
    glUseProgram(sprite_.id);
    SetMat(sprite_.U("uMvp"), v.viewProjection);
    DrawSprites(v.particles);
    // ShadowPass clears the next view's shadow map before it sets the mask itself, and glClear
    // writes no depth while the mask is off.
    glDepthMask(GL_TRUE);
}

// World-space UI in the last view. Leaves blending on for the screen passes.
void GlBackend::WorldUiPass(const RenderFrame& f) {
    // Set before the early return, because PostPass and OverlayUiPass need blending even when
    // there is no world UI or no view.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (f.views.empty() || f.worldUi.empty()) return;
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glUseProgram(sprite_.id);
    // The depth buffer still holds the last view, so the UI must use the same matrix for the scene
    // to hide it correctly.
    SetMat(sprite_.U("uMvp"), f.views.back().viewProjection);
    for (auto& b : f.worldUi)
        DrawSprites(b);
    glDepthMask(GL_TRUE);
}

// The vignette and the blood overlay, one full-screen triangle over the world.
void GlBackend::PostPass(const RenderFrame& f) {
    if (f.vignetteIntensity <= 0 && f.bloodAmount <= 0) return;
    // For colours already multiplied by their alpha: the shader's colour is added whole and the
    // picture beneath is scaled by one minus alpha. The overlay needs the usual mode, so it is set
    // again at the end.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(post_.id);
    glUniform1f(post_.U("uVignette"), f.vignetteIntensity);
    glUniform1f(post_.U("uSmoothness"), f.vignetteSmoothness);
    glUniform3f(post_.U("uVignetteColor"), f.vignetteColor.r, f.vignetteColor.g, f.vignetteColor.b);
    glUniform1f(post_.U("uBlood"), f.bloodAmount);
    glUniform1f(post_.U("uAspect"), float(f.width) / float(std::max(f.height, 1)));
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
    glBindVertexArray(0);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void GlBackend::OverlayUiPass(const RenderFrame& f) {
    if (f.overlayUi.empty()) return;
    glUseProgram(sprite_.id);
    // One unit is one pixel, with y up from the bottom left corner: in an 800 by 600 frame the
    // point (400, 300) lands in the centre.
    SetMat(sprite_.U("uMvp"), glm::ortho(0.0f, float(f.width), 0.0f, float(f.height), -1.0f, 1.0f));
    glUniform1i(sprite_.U("uTex"), 0);
    for (auto& b : f.overlayUi)
        DrawSprites(b);
}

void GlBackend::Draw(const RenderFrame& f) {
    drawCalls_ = 0;
    ++frameNo_;
    width_ = f.width;
    height_ = f.height;
    if (!ok_) return;

    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDepthFunc(GL_LEQUAL);
    glViewport(0, 0, f.width, f.height);
    if (f.views.empty()) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    targetW_ = f.width;
    targetH_ = f.height;
    // Below 0.999 the views go to a smaller target: 1280 by 720 at 0.5 becomes 640 by 360. When
    // SceneTarget returns false, drawing stays at full size in the window.
    const float scale = std::clamp(f.renderScale, 0.25f, 1.0f);
    const bool scaled = scale < 0.999f && !f.views.empty();
    if (scaled) {
        int w = std::max(1, int(float(f.width) * scale)), h = std::max(1, int(float(f.height) * scale));
        if (SceneTarget(w, h)) {
            targetW_ = w;
            targetH_ = h;
            glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
            glViewport(0, 0, w, h);
        }
    }

    for (const ViewData& v : f.views) {
        // Once for the view's shadow, opaque and transparent passes.
        skinnedReady_ = UploadSkinned(v);
        ShadowPass(f, v);
        ClearPass(v);
        SkyPass(f, v);
        OpaquePass(f, v);
        BlobShadowPass(v);
        TransparentPass(v);
        ParticlePass(v);
    }
    // Comes before the blit, because it tests against the views' depth buffer, which is not
    // copied.
    WorldUiPass(f);
    if (targetW_ != f.width || targetH_ != f.height) {
        // Stretches the colour to the window; GL allows linear filtering for colour only. The
        // passes after it draw at full resolution.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, targetW_, targetH_, 0, 0, f.width, f.height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, f.width, f.height);
    }
    glDisable(GL_DEPTH_TEST);
    PostPass(f);
    OverlayUiPass(f);
    glDisable(GL_BLEND);
    glUseProgram(0);
    Evict();
}

// Works on each 60th frame and drops what has gone more than 300 frames without use: a mesh last
// drawn in frame 10 is kept at 300 and deleted at 360. One that returns later is uploaded afresh.
// Meshes in the skinned store are not touched; ResizeStore clears those.
void GlBackend::Evict() {
    if (frameNo_ % 60) return;
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (frameNo_ - it->second.lastUsed > kEvictAfterFrames) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frameNo_ - it->second.lastUsed > kEvictAfterFrames) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// Reads the frame back as RGBA bytes, top row first. Returns false, with the arguments untouched,
// when the backend did not start or the last frame had no area.
bool GlBackend::ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) {
    if (!ok_ || width_ <= 0 || height_ <= 0) return false;
    width = width_;
    height = height_;
    std::vector<uint8_t> raw(size_t(width) * size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    rgba.resize(raw.size());
    size_t row = size_t(width) * 4;
    // GL's row 0 is the bottom one, so rows are copied in reverse: with height 3, row 0 of the
    // result is raw row 2.
    for (int y = 0; y < height; ++y)
        std::copy_n(&raw[size_t(height - 1 - y) * row], row, &rgba[size_t(y) * row]);
    return true;
}

}  // namespace us
