#pragma once
// Shader: a GLSL program with its render state (blending, depth, culling),
// its queue, and the properties a material may set on it, with defaults.
//
// Writing a shader: give only the bodies; the renderer puts the version line
// ("#version 330 core" or "#version 300 es", whichever the context speaks)
// and default precisions in front, so write GLSL that both accept.
// - Vertex inputs, at fixed locations:
//     layout(location = 0) in vec3 in_Position;   1: in_Normal (vec3)
//     2: in_UV (vec2)   3: in_Tangent (vec4)   4: in_Color (vec4)
// - Fragment output: layout(location = 0) out vec4 out_Color;
// - Uniforms the renderer fills on every draw (declare the ones you use):
//     mat4 tb_ObjectToWorld, tb_WorldToObject, tb_MatrixV, tb_MatrixP, tb_MatrixVP;
//     mat3 tb_NormalToWorld; vec3 tb_CameraPosition; vec4 tb_Time (t, t/20, sin t, cos t);
//     vec2 tb_ScreenSize; int tb_InstanceCount (the shader's copies per draw,
//     numbered by gl_InstanceID); and the lights: vec3 tb_Ambient; int tb_LightCount;
//     vec4 tb_LightPosition[8] (w 0: xyz is the direction towards a directional
//     light; w 1: a point light's position); vec4 tb_LightColor[8] (colour x
//     intensity); vec4 tb_LightParams[8] (range, cos of the spot's inner and
//     outer half-angles, 0); vec3 tb_LightSpotDirection[8].
// - Every other uniform is a material property of the same name ("_Color",
//   "_MainTex", ...); a property the material does not set takes the shader's
//   default, or 0 / identity / a white texture.
// - Lit shaders may prepend LitShaderLibrary() for TbLighting(...).
//
// Built-in shaders (Shader::Find):
//   "Toy/Lit"            directional + point lights, _MainTex x _Color, opaque
//   "Toy/Unlit"          _MainTex x _Color x vertex colour, opaque
//   "Toy/Transparent"    as Toy/Lit, alpha-blended, drawn back to front
//   "Toy/UnlitTransparent"
//   "Toy/Particle"       camera-facing particle quads, alpha-blended
//   "Toy/ParticleAdditive"
//   "Toy/Decal"          _MainTex laid on the surface around _MousePosition
//                        (local space), oriented by _NormalMatrix (rows tangent,
//                        binormal, normal), footprint _DecalSize, opacity _DecalPower,
//                        reach along the normal _DecalDepth (0: half the size)
//   "Toy/Marker"         a soft spot of _Color around _Position facing _Normal,
//                        _DecalSize across (pressure-point markers)
//   "Toy/Manipulation"   Toy/Lit whose surface within _Radius of _AnchorPosition
//                        is moved by _TransformationMatrix (world space), with
//                        _Hardness (0 soft .. 1 hard) setting the falloff
//   "Toy/Fur"            Toy/Lit in shells from the skin out to _FurLength along
//                        the normal, cut into strands (_FurDensity of them along
//                        V, twice as many along U) whose tips trail the motion
//                        through "_Buffer" where shaders can write buffers
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

namespace tb {

class Texture;
class GraphicsBuffer;

namespace detail {
class ShaderProgram;
}

// A material property's value.
using MaterialValue =
    std::variant<float, glm::vec4, glm::mat4, std::shared_ptr<Texture>, std::shared_ptr<GraphicsBuffer>>;

enum class BlendMode { Opaque, Alpha, Additive };
enum class CullMode { Off, Front, Back };
enum class DepthTest { LessEqual, Always };

struct RenderState {
    BlendMode blend = BlendMode::Opaque;
    bool depthWrite = true;
    DepthTest depthTest = DepthTest::LessEqual;
    CullMode cull = CullMode::Back;
    // Pulls the drawn surface towards the camera (decals on a surface).
    float depthOffsetFactor = 0.0f;
    float depthOffsetUnits = 0.0f;
};

// Draw order: lower queues first; opaque queues (below kTransparent) front to
// back, the others back to front.
namespace RenderQueue {
constexpr int kBackground = 1000;
constexpr int kGeometry = 2000;
constexpr int kTransparent = 3000;
constexpr int kOverlay = 4000;
}  // namespace RenderQueue

struct ShaderDesc {
    std::string name;
    std::string vertexSource;    // body only, see above
    std::string fragmentSource;  // body only
    RenderState state;
    int renderQueue = RenderQueue::kGeometry;
    std::vector<std::pair<std::string, MaterialValue>> defaults;  // the shader's properties
    // Copies of the mesh each draw makes, in one call (fur's shells): the
    // vertex stage tells them apart by gl_InstanceID, in order, lowest first.
    int instances = 1;
};

class Shader {
public:
    explicit Shader(ShaderDesc desc);
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // A built-in shader or one registered with Register; null (with a
    // warning) for an unknown name.
    static std::shared_ptr<Shader> Find(std::string_view name);
    // Makes a shader and registers it under its name for Find (replacing one
    // of the same name).
    static std::shared_ptr<Shader> Register(ShaderDesc desc);
    // The number that stands for a property name; the same name always gives
    // the same number.
    static int PropertyToID(std::string_view name);
    static const std::string& PropertyName(int id);
    // Lighting helpers for lit shader bodies (fragment stage):
    //   vec3 TbLighting(vec3 worldPos, vec3 worldNormal, vec3 albedo, float gloss, float specular)
    static std::string_view LitShaderLibrary();

    const std::string& name() const { return desc_.name; }
    const RenderState& state() const { return desc_.state; }
    int renderQueue() const { return desc_.renderQueue; }
    int instances() const { return desc_.instances; }
    const std::string& vertexSource() const { return desc_.vertexSource; }
    const std::string& fragmentSource() const { return desc_.fragmentSource; }
    // Whether the shader declares the property (has a default for it).
    bool HasProperty(int id) const { return DefaultValue(id) != nullptr; }
    const MaterialValue* DefaultValue(int id) const;

    // Compiles and links for the live renderer now (done on first draw
    // otherwise). False when there is no renderer or the source is wrong;
    // the compiler's messages go to *log and the debug log.
    bool Compile(std::string* log = nullptr) const;

private:
    friend class detail::ShaderProgram;
    ShaderDesc desc_;
    std::vector<std::pair<int, MaterialValue>> defaults_;
    mutable std::unique_ptr<detail::ShaderProgram> program_;
};

}  // namespace tb
