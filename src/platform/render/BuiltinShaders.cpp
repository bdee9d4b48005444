// The built-in shaders. Every body compiles under "#version 330 core" and
// "#version 300 es" (the renderer puts the version line in front).
#include "platform/render/BuiltinShaders.h"

#include <string>

#include <glm/mat4x4.hpp>

namespace tb::detail {
namespace {

constexpr int kMaxLights = 8;
// Fur's shells, skin included: enough that the strands read as strands at a
// phone's size, few enough that a furry toy costs a few plain ones.
constexpr int kFurShells = 16;
static_assert(kMaxLights == 8, "the light arrays below are declared with 8 entries");

// Directional, point and spot lights with a Blinn-Phong highlight. A point
// light fades to nothing at its range with a smooth window (1 - (d/r)^2)^2.
const char* kLitLibrary = R"(
uniform vec3 tb_Ambient;
uniform vec3 tb_CameraPosition;
uniform int tb_LightCount;
uniform vec4 tb_LightPosition[8];
uniform vec4 tb_LightColor[8];
uniform vec4 tb_LightParams[8];
uniform vec3 tb_LightSpotDirection[8];

vec3 TbLight(vec3 worldPos, vec3 n, vec3 viewDir, vec3 albedo, float shininess, float specular,
             vec4 position, vec4 color, vec4 params, vec3 spotDirection) {
    vec3 l;
    float atten = 1.0;
    if (position.w == 0.0) {
        l = position.xyz;
    } else {
        vec3 d = position.xyz - worldPos;
        float dist = length(d);
        l = d / max(dist, 1e-4);
        float t = dist / params.x;
        float w = clamp(1.0 - t * t, 0.0, 1.0);
        atten = w * w * smoothstep(params.z, params.y, dot(-l, spotDirection));
    }
    float diffuse = max(dot(n, l), 0.0);
    vec3 h = normalize(l + viewDir);
    float highlight = diffuse > 0.0 ? pow(max(dot(n, h), 0.0), shininess) * specular : 0.0;
    return (albedo * diffuse + vec3(highlight)) * color.rgb * atten;
}

// The lights are taken one by one with constant indices: indexing the
// arrays with a loop counter costs a software renderer a gather per pixel.
vec3 TbLighting(vec3 worldPos, vec3 n, vec3 albedo, float gloss, float specular) {
    vec3 viewDir = normalize(tb_CameraPosition - worldPos);
    vec3 result = tb_Ambient * albedo;
    float shininess = exp2(10.0 * clamp(gloss, 0.0, 1.0) + 1.0);
#define TB_LIGHT(i) if (tb_LightCount > i) result += TbLight(worldPos, n, viewDir, albedo, shininess, specular, \
        tb_LightPosition[i], tb_LightColor[i], tb_LightParams[i], tb_LightSpotDirection[i]);
    TB_LIGHT(0) TB_LIGHT(1) TB_LIGHT(2) TB_LIGHT(3) TB_LIGHT(4) TB_LIGHT(5) TB_LIGHT(6) TB_LIGHT(7)
#undef TB_LIGHT
    return result;
}
)";

// What every vertex stage of a lit surface reads and hands on: a body after it
// places the vertex and ends with TbSurfaceOut, so the fragment stage of
// Toy/Lit serves them all alike.
const char* kSurfaceVertexInputs = R"(
layout(location = 0) in vec3 in_Position;
layout(location = 1) in vec3 in_Normal;
layout(location = 2) in vec2 in_UV;
layout(location = 4) in vec4 in_Color;
uniform mat4 tb_ObjectToWorld;
uniform mat4 tb_MatrixVP;
uniform mat3 tb_NormalToWorld;
uniform vec4 _MainTex_ST;
out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_UV;
out vec4 v_Color;
void TbSurfaceOut(vec3 worldPos, vec3 normal) {
    v_WorldPos = worldPos;
    v_Normal = normal;
    v_UV = in_UV * _MainTex_ST.xy + _MainTex_ST.zw;
    v_Color = in_Color;
    gl_Position = tb_MatrixVP * vec4(worldPos, 1.0);
}
)";

const char* kLitVertex = R"(
void main() {
    vec4 world = tb_ObjectToWorld * vec4(in_Position, 1.0);
    TbSurfaceOut(world.xyz, tb_NormalToWorld * in_Normal);
}
)";

// Lit surface; OPAQUE is defined for the opaque variant (alpha written as 1).
const char* kLitFragment = R"(
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _Glossiness;
uniform float _SpecularStrength;
uniform vec4 _EmissionColor;
layout(location = 0) out vec4 out_Color;
void main() {
    vec4 albedo = texture(_MainTex, v_UV) * _Color * v_Color;
    float len = length(v_Normal);
    vec3 n = len > 1e-6 ? v_Normal / len : vec3(0.0, 1.0, 0.0);
    if (!gl_FrontFacing) n = -n;
    vec3 c = TbLighting(v_WorldPos, n, albedo.rgb, _Glossiness, _SpecularStrength) + _EmissionColor.rgb;
#ifdef OPAQUE
    out_Color = vec4(c, 1.0);
#else
    out_Color = vec4(c, albedo.a);
#endif
}
)";

const char* kUnlitVertex = R"(
layout(location = 0) in vec3 in_Position;
layout(location = 2) in vec2 in_UV;
layout(location = 4) in vec4 in_Color;
uniform mat4 tb_ObjectToWorld;
uniform mat4 tb_MatrixVP;
uniform vec4 _MainTex_ST;
out vec2 v_UV;
out vec4 v_Color;
void main() {
    v_UV = in_UV * _MainTex_ST.xy + _MainTex_ST.zw;
    v_Color = in_Color;
    gl_Position = tb_MatrixVP * (tb_ObjectToWorld * vec4(in_Position, 1.0));
}
)";

const char* kUnlitFragment = R"(
in vec2 v_UV;
in vec4 v_Color;
uniform sampler2D _MainTex;
uniform vec4 _Color;
layout(location = 0) out vec4 out_Color;
void main() {
    vec4 c = texture(_MainTex, v_UV) * _Color * v_Color;
#ifdef OPAQUE
    out_Color = vec4(c.rgb, 1.0);
#else
    out_Color = c;
#endif
}
)";

// Particles arrive as four vertices per particle, all at the particle's
// centre; the normal carries the corner (x, y in -0.5..0.5) and the size (z),
// the tangent's x the particle's turn in radians. The quad is spread out
// along the camera's right and up, so it always faces the camera.
const char* kParticleVertex = R"(
layout(location = 0) in vec3 in_Position;
layout(location = 1) in vec3 in_Normal;
layout(location = 2) in vec2 in_UV;
layout(location = 3) in vec4 in_Tangent;
layout(location = 4) in vec4 in_Color;
uniform mat4 tb_ObjectToWorld;
uniform mat4 tb_MatrixV;
uniform mat4 tb_MatrixVP;
uniform vec4 _MainTex_ST;
out vec2 v_UV;
out vec4 v_Color;
void main() {
    vec3 right = vec3(tb_MatrixV[0][0], tb_MatrixV[1][0], tb_MatrixV[2][0]);
    vec3 up = vec3(tb_MatrixV[0][1], tb_MatrixV[1][1], tb_MatrixV[2][1]);
    float s = sin(in_Tangent.x);
    float c = cos(in_Tangent.x);
    vec2 corner = vec2(c * in_Normal.x - s * in_Normal.y, s * in_Normal.x + c * in_Normal.y) * in_Normal.z;
    vec3 centre = (tb_ObjectToWorld * vec4(in_Position, 1.0)).xyz;
    vec3 world = centre + right * corner.x + up * corner.y;
    v_UV = in_UV * _MainTex_ST.xy + _MainTex_ST.zw;
    v_Color = in_Color;
    gl_Position = tb_MatrixVP * vec4(world, 1.0);
}
)";

const char* kParticleFragment = R"(
in vec2 v_UV;
in vec4 v_Color;
uniform sampler2D _MainTex;
uniform vec4 _Color;
layout(location = 0) out vec4 out_Color;
void main() {
    out_Color = texture(_MainTex, v_UV) * _Color * v_Color;
}
)";

// Decal: each vertex is placed in the decal's frame around the touch point
// (rows of _NormalMatrix: tangent, binormal, normal), measured in decal
// sizes. The picture covers -0.5..0.5 across; surfaces farther than
// _DecalDepth along the normal (half a size when it is 0), or facing away
// from it, show nothing. A dent can sink the surface under the finger well
// below the touch point, so the squeezer widens the slab to reach it.
// With _DecalReach above 0 (longer than any edge of the mesh), a vertex that
// far outside the footprint or the slab is drawn at the touch point: every
// triangle it belongs to shows nothing of the decal, so it may shrink, and
// most of the mesh then costs no fragments.
const char* kDecalVertex = R"(
layout(location = 0) in vec3 in_Position;
layout(location = 1) in vec3 in_Normal;
uniform mat4 tb_ObjectToWorld;
uniform mat4 tb_MatrixVP;
uniform mat3 tb_NormalToWorld;
uniform vec4 _MousePosition;
uniform mat4 _NormalMatrix;
uniform float _DecalSize;
uniform float _DecalDepth;
uniform float _DecalReach;
out vec3 v_Decal;
out float v_Facing;
out vec3 v_WorldPos;
out vec3 v_Normal;
void main() {
    vec3 d = in_Position - _MousePosition.xyz;
    vec3 local = (_NormalMatrix * vec4(d, 0.0)).xyz;
    float slab = _DecalDepth > 0.0 ? _DecalDepth : 0.5 * _DecalSize;
    v_Decal = vec3(local.xy / max(_DecalSize, 1e-5), 0.5 * local.z / max(slab, 1e-5));
    v_Facing = (_NormalMatrix * vec4(in_Normal, 0.0)).z;
    vec4 world = tb_ObjectToWorld * vec4(in_Position, 1.0);
    v_WorldPos = world.xyz;
    v_Normal = tb_NormalToWorld * in_Normal;
    vec2 beyondXY = abs(local.xy) - vec2(0.5 * _DecalSize);
    float beyond = max(max(beyondXY.x, beyondXY.y), abs(local.z) - slab);
    if (_DecalReach > 0.0 && beyond > _DecalReach) world = tb_ObjectToWorld * vec4(_MousePosition.xyz, 1.0);
    gl_Position = tb_MatrixVP * world;
}
)";

const char* kDecalFragment = R"(
in vec3 v_Decal;
in float v_Facing;
in vec3 v_WorldPos;
in vec3 v_Normal;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _DecalPower;
layout(location = 0) out vec4 out_Color;
void main() {
    vec2 uv = v_Decal.xy + 0.5;
    if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0 || abs(v_Decal.z) > 0.5 || v_Facing <= 0.0) discard;
    vec4 c = texture(_MainTex, uv) * _Color;
    float len = length(v_Normal);
    vec3 n = len > 1e-6 ? v_Normal / len : vec3(0.0, 1.0, 0.0);
    out_Color = vec4(TbLighting(v_WorldPos, n, c.rgb, 0.2, 0.1), c.a * clamp(_DecalPower, 0.0, 1.0));
}
)";

// Marker: a soft round spot of _Color, _DecalSize across, around _Position
// (world space) on surfaces facing along _Normal (any surface when zero).
const char* kMarkerVertex = R"(
layout(location = 0) in vec3 in_Position;
layout(location = 1) in vec3 in_Normal;
uniform mat4 tb_ObjectToWorld;
uniform mat4 tb_MatrixVP;
uniform mat3 tb_NormalToWorld;
uniform vec4 _Position;
uniform vec4 _Normal;
uniform float _DecalSize;
out float v_Distance;
out float v_Facing;
void main() {
    vec4 world = tb_ObjectToWorld * vec4(in_Position, 1.0);
    v_Distance = length(world.xyz - _Position.xyz) / max(_DecalSize * 0.5, 1e-5);
    float nl = length(_Normal.xyz);
    v_Facing = nl > 1e-6 ? dot(tb_NormalToWorld * in_Normal, _Normal.xyz / nl) : 1.0;
    gl_Position = tb_MatrixVP * world;
}
)";

const char* kMarkerFragment = R"(
in float v_Distance;
in float v_Facing;
uniform vec4 _Color;
layout(location = 0) out vec4 out_Color;
void main() {
    if (v_Distance > 1.0 || v_Facing <= 0.0) discard;
    float fade = 1.0 - v_Distance;
    out_Color = vec4(_Color.rgb, _Color.a * fade * fade * (3.0 - 2.0 * fade));
}
)";

// Manipulation: world points within _Radius of the anchor are carried by
// _TransformationMatrix (handle x inverse anchor), fully where the weight is
// 1. The weight rises from 0 at the radius to 1 at (1 - _Hardness) of it,
// smoothly; hardness 1 moves the whole ball rigidly.
const char* kManipulationVertex = R"(
uniform mat4 _TransformationMatrix;
uniform vec4 _AnchorPosition;
uniform float _Hardness;
uniform float _Radius;
void main() {
    vec4 world = tb_ObjectToWorld * vec4(in_Position, 1.0);
    float t = clamp(1.0 - distance(world.xyz, _AnchorPosition.xyz) / max(_Radius, 1e-5), 0.0, 1.0);
    float w = clamp(t / max(1.0 - _Hardness, 1e-4), 0.0, 1.0);
    w = w * w * (3.0 - 2.0 * w);
    world = mix(world, _TransformationMatrix * world, w);
    vec3 n = tb_NormalToWorld * in_Normal;
    TbSurfaceOut(world.xyz, mix(n, mat3(_TransformationMatrix) * n, w));
}
)";

// Fur: shells, one copy of the surface per instance from the skin (0) out to
// the tips, a _FurLength out along the normal; the fragment stage cuts each
// shell into the cross-sections of strands. Where shaders can write buffers,
// each tip trails its rest place and closes _FurStiffness of the gap every
// frame, so the fur lags the motion and settles when it stops; a shell at
// height h goes h of the way out and h * h of the tip's lag, so the strands
// bend from their roots. Elsewhere the tips stand still at rest: still fur. "_Buffer"
// holds two records of ten floats per vertex (tip x, y, z, a 1 once written,
// the rest place x, y, z, three spare): a frame reads the half it did not
// write last frame and writes the other, chosen by tb_FrameCount's parity,
// so a vertex shaded many times in one frame stores the same value each time.
const char* kFurVertex = R"(
uniform int tb_FrameCount;
uniform int tb_InstanceCount;
uniform vec4 _Color;
uniform float _Glossiness;
uniform float _SpecularStrength;
uniform vec4 _EmissionColor;
out float v_Shell;
out vec4 v_Lit;
uniform float _FurLength;
uniform float _FurStiffness;
#ifdef TB_STORAGE_BUFFERS
layout(std430, binding = 1) buffer _Buffer { float furData[]; };
#endif
void main() {
    vec3 root = (tb_ObjectToWorld * vec4(in_Position, 1.0)).xyz;
    vec3 n = normalize(tb_NormalToWorld * in_Normal);
    vec3 rest = root + n * _FurLength;
    vec3 tip = rest;
#ifdef TB_STORAGE_BUFFERS
    int count = furData.length() / 20;
    if (gl_VertexID < count) {
        int parity = tb_FrameCount - (tb_FrameCount / 2) * 2;
        int readAt = ((1 - parity) * count + gl_VertexID) * 10;
        int writeAt = (parity * count + gl_VertexID) * 10;
        vec3 last = vec3(furData[readAt], furData[readAt + 1], furData[readAt + 2]);
        if (furData[readAt + 3] == 1.0) {
            tip = mix(last, rest, clamp(_FurStiffness, 0.0, 1.0));
            // A tip never strays further than twice the fur's length from its root.
            vec3 d = tip - root;
            float len = length(d);
            float most = 2.0 * _FurLength;
            if (len > most) tip = root + d * (most / len);
        }
        furData[writeAt] = tip.x;
        furData[writeAt + 1] = tip.y;
        furData[writeAt + 2] = tip.z;
        furData[writeAt + 3] = 1.0;
        furData[writeAt + 4] = rest.x;
        furData[writeAt + 5] = rest.y;
        furData[writeAt + 6] = rest.z;
    }
#endif
    float h = tb_InstanceCount > 1 ? float(gl_InstanceID) / float(tb_InstanceCount - 1) : 1.0;
    v_Shell = h;
    vec3 at = root + (rest - root) * h + (tip - rest) * (h * h);
    TbSurfaceOut(at, n);
    // Lit here, once a vertex, not once a pixel of every shell: the shells
    // multiply the pixels, and fur hides the difference.
    vec4 albedo = _Color * in_Color;
    v_Lit = vec4(TbLighting(at, n, albedo.rgb, _Glossiness, _SpecularStrength) + _EmissionColor.rgb, 1.0);
}
)";

// Fur's shells: the surface's UVs are cut into cells, each the root of one
// strand (a lathe's U runs twice as far as its V, so the cells are twice as
// many across). A shell shows the strand's cross-section at its height: a
// disc off the cell's middle that narrows to nothing at the strand's own
// length. The skin (shell 0) is drawn whole, darker, as the roots lie in the
// fur's shade.
const char* kFurFragment = R"(
in vec2 v_UV;
in vec4 v_Lit;
in float v_Shell;
uniform float _FurDensity;
layout(location = 0) out vec4 out_Color;
// A well-spread number in 0..1 for a cell; no sine, so it is the same at
// every GPU's precision.
float TbCellHash(vec2 p) {
    vec3 q = fract(vec3(p.xyx) * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}
void main() {
    if (v_Shell > 0.0) {
        vec2 cells = v_UV * vec2(2.0 * _FurDensity, _FurDensity);
        vec2 id = floor(cells);
        vec2 offset = vec2(TbCellHash(id), TbCellHash(id + 17.0)) - 0.5;
        float strand = 0.6 + 0.4 * TbCellHash(id + 41.0);
        float radius = 0.5 * (1.0 - v_Shell / strand);
        if (length(fract(cells) - 0.5 - 0.35 * offset) > radius) discard;
    }
    out_Color = vec4(v_Lit.rgb * mix(0.45, 1.0, v_Shell), 1.0);
}
)";

const char* kOverlayVertex = R"(
layout(location = 0) in vec3 in_Position;
layout(location = 2) in vec2 in_UV;
layout(location = 4) in vec4 in_Color;
uniform vec2 tb_ScreenSize;
out vec2 v_UV;
out vec4 v_Color;
void main() {
    v_UV = in_UV;
    v_Color = in_Color;
    gl_Position = vec4(in_Position.xy / tb_ScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kOverlayFragment = R"(
in vec2 v_UV;
in vec4 v_Color;
uniform sampler2D _MainTex;
layout(location = 0) out vec4 out_Color;
void main() {
    out_Color = texture(_MainTex, v_UV) * v_Color;
}
)";

using Defaults = std::vector<std::pair<std::string, MaterialValue>>;

Defaults SurfaceDefaults() {
    return {{"_Color", glm::vec4(1.0f)},
            {"_MainTex", std::shared_ptr<Texture>()},
            {"_MainTex_ST", glm::vec4(1, 1, 0, 0)},
            {"_Glossiness", 0.3f},
            {"_SpecularStrength", 0.2f},
            {"_EmissionColor", glm::vec4(0.0f)}};
}

Defaults Plus(Defaults d, Defaults more) {
    d.insert(d.end(), more.begin(), more.end());
    return d;
}

std::string SurfaceVertex(const char* body, const char* extensions = "", const char* library = "") {
    return std::string(extensions) + kSurfaceVertexInputs + library + body;
}

std::string Lit(const char* body, bool opaque) {
    return std::string(opaque ? "#define OPAQUE 1\n" : "") + kLitLibrary + body;
}

RenderState Transparent(BlendMode blend = BlendMode::Alpha) {
    RenderState s;
    s.blend = blend;
    s.depthWrite = false;
    return s;
}

}  // namespace

std::string_view LitLibrarySource() { return kLitLibrary; }

std::vector<ShaderDesc> BuiltinShaders() {
    std::vector<ShaderDesc> out;
    out.push_back({"Toy/Lit", SurfaceVertex(kLitVertex), Lit(kLitFragment, true), RenderState{}, RenderQueue::kGeometry,
                   SurfaceDefaults()});
    out.push_back({"Toy/Unlit", kUnlitVertex, std::string("#define OPAQUE 1\n") + kUnlitFragment, RenderState{},
                   RenderQueue::kGeometry,
                   {{"_Color", glm::vec4(1.0f)}, {"_MainTex", std::shared_ptr<Texture>()}, {"_MainTex_ST", glm::vec4(1, 1, 0, 0)}}});
    out.push_back({"Toy/Transparent", SurfaceVertex(kLitVertex), Lit(kLitFragment, false), Transparent(), RenderQueue::kTransparent,
                   SurfaceDefaults()});
    out.push_back({"Toy/UnlitTransparent", kUnlitVertex, kUnlitFragment, Transparent(), RenderQueue::kTransparent,
                   {{"_Color", glm::vec4(1.0f)}, {"_MainTex", std::shared_ptr<Texture>()}, {"_MainTex_ST", glm::vec4(1, 1, 0, 0)}}});
    Defaults particle{{"_Color", glm::vec4(1.0f)}, {"_MainTex", std::shared_ptr<Texture>()}, {"_MainTex_ST", glm::vec4(1, 1, 0, 0)}};
    RenderState particleState = Transparent();
    particleState.cull = CullMode::Off;
    out.push_back({"Toy/Particle", kParticleVertex, kParticleFragment, particleState, RenderQueue::kTransparent, particle});
    RenderState additive = Transparent(BlendMode::Additive);
    additive.cull = CullMode::Off;
    out.push_back({"Toy/ParticleAdditive", kParticleVertex, kParticleFragment, additive, RenderQueue::kTransparent, particle});

    RenderState decal = Transparent();
    decal.depthOffsetFactor = -1.0f;
    decal.depthOffsetUnits = -1.0f;
    out.push_back({"Toy/Decal", kDecalVertex, std::string(kLitLibrary) + kDecalFragment, decal,
                   RenderQueue::kGeometry + 1,
                   {{"_Color", glm::vec4(1.0f)},
                    {"_MainTex", std::shared_ptr<Texture>()},
                    {"_DecalSize", 1.0f},
                    {"_DecalDepth", 0.0f},
                    {"_DecalReach", 0.0f},
                    {"_MousePosition", glm::vec4(0.0f)},
                    {"_DecalPower", 1.0f},
                    {"_NormalMatrix", glm::mat4(1.0f)}}});
    out.push_back({"Toy/Marker", kMarkerVertex, kMarkerFragment, decal, RenderQueue::kGeometry + 1,
                   {{"_Color", glm::vec4(1, 0.2f, 0.2f, 0.8f)},
                    {"_Position", glm::vec4(0.0f)},
                    {"_Normal", glm::vec4(0.0f)},
                    {"_DecalSize", 0.2f}}});
    out.push_back({"Toy/Manipulation", SurfaceVertex(kManipulationVertex), Lit(kLitFragment, true), RenderState{},
                   RenderQueue::kGeometry,
                   Plus(SurfaceDefaults(), {{"_TransformationMatrix", glm::mat4(1.0f)},
                                            {"_AnchorPosition", glm::vec4(0.0f)},
                                            {"_Hardness", 0.5f},
                                            {"_Radius", 1.0f}})});
    out.push_back({"Toy/Fur",
                   SurfaceVertex(kFurVertex, "#extension GL_ARB_shader_storage_buffer_object : enable\n", kLitLibrary),
                   kFurFragment, RenderState{}, RenderQueue::kGeometry,
                   Plus(SurfaceDefaults(), {{"_FurLength", 0.06f}, {"_FurStiffness", 0.2f}, {"_FurDensity", 64.f}}),
                   kFurShells});
    return out;
}

ShaderDesc OverlayShaderDesc() {
    RenderState s = Transparent();
    s.cull = CullMode::Off;
    s.depthTest = DepthTest::Always;
    return {"Toy/Overlay", kOverlayVertex, kOverlayFragment, s, RenderQueue::kOverlay, {{"_MainTex", std::shared_ptr<Texture>()}}};
}

}  // namespace tb::detail
