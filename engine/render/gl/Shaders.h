/*
 * Holds the GLSL text of the lit, depth, skinned, sprite, sky and post programs as pieces that are
 * joined before compiling. Rigid meshes get their matrix from instance attributes and skinned ones
 * get world positions from Skin, yet both write the outputs named in kLitVertexOutputs, so a
 * change there must be matched in kLitFragment. The depth vertex shaders project with the same
 * uLightViewProj that the lit ones use for vShadowPos, which is what makes the two depths
 * comparable. The sky and post fragments take only vNdc from the full-screen triangle.
 */
#pragma once
// GLSL sources of the backend's programs, without their version line: each is written in
// the subset shared by GLSL 3.30 and GLSL ES 3.00.
namespace us::shaders {

// What the lit programs' vertex shaders hand the lit fragment shader, and the matrices they
// take; prefixed to both.
inline constexpr const char* kLitVertexOutputs = R"(
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vEmission;
out vec4 vShadowPos;
)";

// Locations 2 to 5 are the four columns of the instance's matrix. The inverse transpose keeps
// normals perpendicular under uneven scale: with a scale of (2, 1, 1), a normal along (1, 1, 0)
// becomes (0.5, 1, 0) before it is normalised.
inline constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aM0;
layout(location = 3) in vec4 aM1;
layout(location = 4) in vec4 aM2;
layout(location = 5) in vec4 aM3;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aEmission;
void main() {
    mat4 m = mat4(aM0, aM1, aM2, aM3);
    vec4 w = m * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = normalize(transpose(inverse(mat3(m))) * aNormal);
    vColor = aColor;
    vEmission = aEmission;
    vShadowPos = uLightViewProj * w;
    gl_Position = uViewProj * w;
}
)";

// uLightDir points away from the light, hence the minus. Points outside the shadow map count as
// lit, and the depth bias grows from 0.0008 on surfaces facing the light to 0.0028 at grazing
// angles, so that a surface does not shadow itself. A shadow dims only the directional light: a
// strength of 0.6 leaves 0.4 of it. Point lights fall off as a square, a quarter at half range and
// zero at full range, and uPointCount must not exceed the arrays' 4. Emission is added even when
// unlit, and before fog, so fog hides it too.
inline constexpr const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vEmission;
in vec4 vShadowPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uUnlit;
uniform int uShadows;
uniform float uShadowStrength;
uniform sampler2D uShadowMap;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform vec3 uEye;
uniform int uPointCount;
uniform vec3 uPointPos[4];
uniform vec3 uPointColor[4];
uniform float uPointRange[4];
out vec4 oColor;
void main() {
    vec3 n = normalize(vNormal);
    float ndl = max(dot(n, -uLightDir), 0.0);
    float lit = 1.0;
    if (uShadows == 1 && ndl > 0.0) {
        vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
        if (p.x > 0.0 && p.x < 1.0 && p.y > 0.0 && p.y < 1.0 && p.z < 1.0) {
            float bias = 0.0008 + 0.002 * (1.0 - ndl);
            if (p.z - bias > texture(uShadowMap, p.xy).r) lit = 1.0 - uShadowStrength;
        }
    }
    vec3 light = uAmbient + uLightColor * ndl * lit;
    for (int i = 0; i < uPointCount; ++i) {
        vec3 toLight = uPointPos[i] - vWorld;
        float dist = length(toLight);
        float att = clamp(1.0 - dist / uPointRange[i], 0.0, 1.0);
        light += uPointColor[i] * max(dot(n, toLight / max(dist, 0.0001)), 0.0) * att * att;
    }
    vec3 c = uUnlit == 1 ? vColor.rgb : vColor.rgb * light;
    c += vEmission.rgb;
    if (uFog == 1 && uUnlit == 0) {
        float f = clamp((length(vWorld - uEye) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
        c = mix(c, uFogColor, f);
    }
    oColor = vec4(c, vColor.a);
}
)";

// The locations match kLitVertex with the normal at 1 left out, so the same vertex layout can feed
// both. The position must be computed as it is there, or shadows would part from their meshes.
inline constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 aM0;
layout(location = 3) in vec4 aM1;
layout(location = 4) in vec4 aM2;
layout(location = 5) in vec4 aM3;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * (mat4(aM0, aM1, aM2, aM3) * vec4(aPos, 1.0));
}
)";

// The colour is a constant because the result that matters is the depth taken from gl_Position.
// With no inputs, this stage links with either the rigid or the skinned depth vertex shader.
inline constexpr const char* kDepthFragment = R"(
out vec4 oColor;
void main() { oColor = vec4(1.0); }
)";

// Skinned meshes are drawn instanced, one instance a mesh, from no vertex buffer: a vertex
// is fetched from the mesh store by its index and moved by its bone's palette entry. A call
// gives every instance the same vertex count; past a mesh's own count the vertices collapse
// and draw nothing. Prefixed to the skinned programs' vertex shaders.
inline constexpr const char* kSkinning = R"(
// The mesh's first vertex in the store, its vertex count, its first palette entry, and the
// offset of the renderer's own entry (the rig's bone count).
layout(location = 0) in ivec4 aSkin;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aEmission;
// Two texels a vertex: position and bone, then normal.
uniform highp sampler2D uMeshStore;
// Three texels an entry: the rows of its matrix.
uniform highp sampler2D uBonePalette;
vec4 StoreTexel(int i) {
    int w = textureSize(uMeshStore, 0).x;
    return texelFetch(uMeshStore, ivec2(i % w, i / w), 0);
}
vec4 PaletteTexel(int i) {
    int w = textureSize(uBonePalette, 0).x;
    return texelFetch(uBonePalette, ivec2(i % w, i / w), 0);
}
bool Skin(out vec3 world, out vec3 normal) {
    world = vec3(0.0);
    normal = vec3(0.0, 1.0, 0.0);
    if (gl_VertexID >= aSkin.y) return false;
    int v = 2 * (aSkin.x + gl_VertexID);
    vec4 p = StoreTexel(v);
    vec3 n = StoreTexel(v + 1).xyz;
    int bone = int(p.w);
    int e = 3 * (aSkin.z + (bone >= 0 && bone < aSkin.w ? bone : aSkin.w));
    vec4 r0 = PaletteTexel(e), r1 = PaletteTexel(e + 1), r2 = PaletteTexel(e + 2);
    vec4 h = vec4(p.xyz, 1.0);
    world = vec3(dot(r0, h), dot(r1, h), dot(r2, h));
    // The cofactors turn a normal as the inverse transpose does, up to a scale.
    vec3 c0 = vec3(r0.x, r1.x, r2.x), c1 = vec3(r0.y, r1.y, r2.y), c2 = vec3(r0.z, r1.z, r2.z);
    vec3 turned = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1)) * n;
    float len = length(turned);
    normal = len > 0.0 ? turned * (dot(c0, cross(c1, c2)) < 0.0 ? -1.0 : 1.0) / len : turned;
    return true;
}
)";

// Skin sets both of its outputs even when it returns false, so the varyings are always defined.
// Surplus vertices go to z = 2 with w = 1, beyond the far clip plane: in a call of 300 vertices, a
// mesh of 120 has vertices 120 to 299 clipped away.
inline constexpr const char* kSkinnedLitVertex = R"(
void main() {
    vec3 w, n;
    bool drawn = Skin(w, n);
    vWorld = w;
    vNormal = n;
    vColor = aColor;
    vEmission = aEmission;
    vShadowPos = uLightViewProj * vec4(w, 1.0);
    gl_Position = drawn ? uViewProj * vec4(w, 1.0) : vec4(0.0, 0.0, 2.0, 1.0);
}
)";

// Uses the same Skin as the lit version, so the shadow follows the animated pose. The light matrix
// is declared here because kLitVertexOutputs, which declares it for the lit programs, is not part
// of this one.
inline constexpr const char* kSkinnedDepthVertex = R"(
uniform mat4 uLightViewProj;
void main() {
    vec3 w, n;
    bool drawn = Skin(w, n);
    gl_Position = drawn ? uLightViewProj * vec4(w, 1.0) : vec4(0.0, 0.0, 2.0, 1.0);
}
)";

// There is no matrix per instance: the vertices of a draw share one space, and uMvp alone takes
// them to clip space, so one call can hold many quads.
inline constexpr const char* kSpriteVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMvp;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

// The product suits white glyph atlases that keep coverage in alpha: the vertex colour gives the
// tint, and coverage 0.5 with vertex alpha 0.8 gives 0.4.
inline constexpr const char* kSpriteFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = texture(uTex, vUv) * vColor; }
)";

// A triangle that covers the screen, made from the vertex index alone.
inline constexpr const char* kFullscreenVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Unprojects the pixel at the far plane and subtracts the eye to get the view direction. Choosing
// by the sign of dir.y keeps the base of pow from going negative. Exponents below 1 make the
// colour change fastest near the horizon: at dir.y = 0.25 the mix is already about 0.44 of the way
// to uTop, and at -0.25 it is half way to uBottom.
inline constexpr const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uEye;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
out vec4 oColor;
void main() {
    vec4 p = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(p.xyz / p.w - uEye);
    vec3 c = dir.y >= 0.0 ? mix(uHorizon, uTop, pow(dir.y, 0.6)) : mix(uHorizon, uBottom, pow(-dir.y, 0.5));
    oColor = vec4(c, 1.0);
}
)";

// Vignette and blood overlay in one pass, premultiplied over the picture.
inline constexpr const char* kPostFragment = R"(
in vec2 vNdc;
uniform float uVignette;
uniform float uSmoothness;
uniform vec3 uVignetteColor;
uniform float uBlood;
uniform float uAspect;
out vec4 oColor;
void main() {
    vec2 d = vNdc * vec2(sqrt(uAspect), 1.0 / sqrt(uAspect)) * 0.7071;
    float r = length(d);
    float v = uVignette * smoothstep(max(0.0, 0.75 - uSmoothness), 1.0, r);
    float edge = smoothstep(0.2, 1.0, r);
    float b = uBlood * mix(0.12, 0.85, edge);
    vec3 c = vec3(0.45, 0.0, 0.02) * b;
    float a = b;
    c = c * (1.0 - v) + uVignetteColor * v;
    a = v + a * (1.0 - v);
    oColor = vec4(c, a);
}
)";

}  // namespace us::shaders
