/*
 * Turns a Shader's two source bodies into a linked GL program and feeds it material values at draw
 * time. Get builds each stage's text with CompleteSource, compiles and links it, then records
 * uniform locations, texture units and storage blocks under property ids. The result is kept in
 * the shader itself, stamped with the device generation, so a new device leads to a rebuild and a
 * failure is remembered. ApplyMaterial later walks those records; it writes to whichever program
 * is current, and Get leaves none current, so this one has to be put in use first.
 */
#include "platform/render/ShaderProgram.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/render/Device.h"
#include "platform/render/Gl.h"
#include "platform/render/GraphicsBuffer.h"
#include "platform/render/GraphicsBufferGpu.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "platform/render/TextureGpu.h"

namespace tb::detail {
namespace {

std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // GL's length counts the closing null; the loop below strips it together with trailing
    // newlines.
    std::string text(size_t(length > 0 ? length : 0), '\0');
    if (length > 0) {
        if (program)
            glGetProgramInfoLog(object, length, nullptr, text.data());
        else
            glGetShaderInfoLog(object, length, nullptr, text.data());
    }
    while (!text.empty() && (text.back() == '\0' || text.back() == '\n')) text.pop_back();
    return text;
}

// Returns 0 on failure and appends the reason to *log, which must not be null. The stage prefix
// keeps *log non-empty even when the driver gives no message, and Get relies on that to notice the
// failure.
GLuint CompileStage(GLenum stage, const std::string& source, std::string* log) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        *log += (stage == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

constexpr std::string_view kStorageExtension = "GL_ARB_shader_storage_buffer_object";

// A plain text search: the name counts wherever it stands in the body, not just on an #extension
// line.
bool AsksForStorageBuffers(const std::string& body) { return body.find(kStorageExtension) != std::string::npos; }

std::string CompleteSource(const std::string& body, bool fragment, bool programAsksForStorage) {
    // Shaders ask for storage buffers the desktop way, by extension. GLES has
    // no such extension: its storage buffers are core from 3.1, so there the
    // line goes and the version rises to 3.1 for that shader's stages alone
    // (the stages of a program must agree); every other shader stays 3.0,
    // which is what a phone is sure to have.
    const bool esStorage = Caps().gles && Caps().storageBuffers && programAsksForStorage;
    std::string s;
    // "#extension" lines must come before anything else: lift them out of the body.
    std::string rest;
    for (size_t at = 0; at < body.size();) {
        size_t end = body.find('\n', at);
        if (end == std::string::npos) end = body.size();
        const std::string line = body.substr(at, end - at);
        const size_t first = line.find_first_not_of(" \t");
        if (first != std::string::npos && line.compare(first, 10, "#extension") == 0) {
            if (!(esStorage && line.find(kStorageExtension) != std::string::npos)) s += line + "\n";
            rest += "\n";  // keeps line numbers in the compiler's messages
        } else {
            rest += line + "\n";
        }
        at = end + 1;
    }
    std::string head = !Caps().gles ? "#version 330 core\n" : esStorage ? "#version 310 es\n" : "#version 300 es\n";
    // Shaders that can do without writing buffers test this (the fur stands still).
    if (Caps().gles ? esStorage : Caps().storageBuffers) head += "#define TB_STORAGE_BUFFERS 1\n";
    // Put in front because s already holds the lifted #extension lines, and #version has to be the
    // first thing in the source.
    s.insert(0, head);
    s += "precision highp float;\nprecision highp int;\n";
    // GLES would otherwise read sampler2D at low precision.
    if (fragment) s += "precision mediump sampler2D;\n";
    s += "#line 1\n";
    s += rest;
    return s;
}

ShaderProgram::~ShaderProgram() { DeleteProgram(program, generation); }

// The shader owns the returned program. The pointer is good until the shader is destroyed or a Get
// under another generation replaces the slot.
ShaderProgram* ShaderProgram::Get(const Shader& shader, std::string* log) {
    const uint32_t live = LiveGeneration();
    if (live == 0) return nullptr;
    std::unique_ptr<ShaderProgram>& slot = shader.program_;
    if (slot && slot->generation == live) {
        if (slot->failed) return nullptr;
        return slot.get();
    }
    // Replacing the slot destroys a program left from an earlier generation, whose destructor
    // passes on its own old generation.
    slot = std::make_unique<ShaderProgram>();
    ShaderProgram& p = *slot;
    // Stamped before anything can fail, so a failed slot matches the live device and later calls
    // return null without compiling again.
    p.generation = live;

    std::string errors;
    const bool storage = AsksForStorageBuffers(shader.vertexSource()) || AsksForStorageBuffers(shader.fragmentSource());
    GLuint vs = CompileStage(GL_VERTEX_SHADER, CompleteSource(shader.vertexSource(), false, storage), &errors);
    // Compiled even when the vertex stage failed, so one message carries the errors of both.
    GLuint fs = CompileStage(GL_FRAGMENT_SHADER, CompleteSource(shader.fragmentSource(), true, storage), &errors);
    if (vs && fs) {
        p.program = glCreateProgram();
        glAttachShader(p.program, vs);
        glAttachShader(p.program, fs);
        glLinkProgram(p.program);
        GLint ok = 0;
        glGetProgramiv(p.program, GL_LINK_STATUS, &ok);
        if (!ok) errors += "link: " + InfoLog(p.program, true);
    }
    // A linked program no longer needs its stage objects; GL keeps attached ones until the program
    // goes.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    if (!errors.empty()) {
        Log::Error("Shader '" + shader.name() + "' does not compile: " + errors);
        if (log) *log = errors;
        DeleteProgram(p.program, p.generation);
        p.failed = true;
        return nullptr;
    }

    GLuint prog = p.program;
    // glUniform calls act on the current program, so it stays in use until the instance count and
    // sampler units are set.
    glUseProgram(prog);
    auto loc = [&](const char* n) { return glGetUniformLocation(prog, n); };
    p.objectToWorld = loc("tb_ObjectToWorld");
    p.worldToObject = loc("tb_WorldToObject");
    p.matrixV = loc("tb_MatrixV");
    p.matrixP = loc("tb_MatrixP");
    p.matrixVP = loc("tb_MatrixVP");
    p.normalToWorld = loc("tb_NormalToWorld");
    p.cameraPosition = loc("tb_CameraPosition");
    p.time = loc("tb_Time");
    p.screenSize = loc("tb_ScreenSize");
    p.ambient = loc("tb_Ambient");
    p.lightCount = loc("tb_LightCount");
    p.lightPosition = loc("tb_LightPosition");
    p.lightColor = loc("tb_LightColor");
    p.lightParams = loc("tb_LightParams");
    p.lightSpotDirection = loc("tb_LightSpotDirection");
    p.frameCount = loc("tb_FrameCount");
    p.instanceCount = loc("tb_InstanceCount");
    // Set once, since a uniform keeps its value in the program and the shader's instance count
    // does not change.
    if (p.instanceCount >= 0) glUniform1i(p.instanceCount, std::max(1, shader.instances()));

    GLint count = 0;
    glGetProgramiv(prog, GL_ACTIVE_UNIFORMS, &count);
    // Samplers take units in the order GL lists them: the first gets 0, the second 1. The unit is
    // stored in the sampler uniform here, so a draw has just textures to bind.
    int unit = 0;
    for (GLint i = 0; i < count; ++i) {
        char nameBuffer[128];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(prog, GLuint(i), sizeof nameBuffer, &length, &size, &type, nameBuffer);
        std::string uniformName(nameBuffer, size_t(length));
        if (uniformName.rfind("tb_", 0) == 0 || uniformName.rfind("gl_", 0) == 0) continue;
        // GL lists an array by its first element, so "_Points[0]" becomes the property "_Points".
        if (uniformName.size() > 3 && uniformName.compare(uniformName.size() - 3, 3, "[0]") == 0) {
            uniformName.resize(uniformName.size() - 3);
        }
        Property prop{glGetUniformLocation(prog, uniformName.c_str()), type, Shader::PropertyToID(uniformName), -1};
        if (prop.location < 0) continue;  // inside a uniform block
        if (type == GL_SAMPLER_2D) {
            prop.unit = unit++;
            glUniform1i(prop.location, prop.unit);
        }
        p.properties.push_back(prop);
    }
    if (Caps().storageBuffers) {
        GLint blocks = 0;
        glGetProgramInterfaceiv(prog, GL_SHADER_STORAGE_BLOCK, GL_ACTIVE_RESOURCES, &blocks);
        for (GLint i = 0; i < blocks; ++i) {
            char nameBuffer[128];
            GLsizei length = 0;
            glGetProgramResourceName(prog, GL_SHADER_STORAGE_BLOCK, GLuint(i), sizeof nameBuffer, &length, nameBuffer);
            // Matching is by block name: a block called "_Buffer" gets the same id as a material
            // property "_Buffer".
            p.storageBlocks.push_back({GLuint(i), Shader::PropertyToID(std::string_view(nameBuffer, size_t(length)))});
        }
    }
    glUseProgram(0);
    return &p;
}

void ShaderProgram::ApplyMaterial(const Material* material, const Shader& shader) const {
    static const glm::mat4 kIdentity(1.0f);
    for (const Property& prop : properties) {
        // The shader's default is read here just when there is no material at all; otherwise the
        // answer is whatever the material's Find gives.
        const MaterialValue* v = material ? material->Find(prop.propertyId) : shader.DefaultValue(prop.propertyId);
        if (prop.unit >= 0) {
            const Texture* texture = nullptr;
            if (auto* t = v ? std::get_if<std::shared_ptr<Texture>>(v) : nullptr) texture = t->get();
            // Called with null too when no texture was found, so the unit does not simply keep the
            // last draw's texture.
            TextureGpu::Bind(texture, prop.unit);
            continue;
        }
        // Values convert loosely: a float 0.5 sent to a vec4 uniform arrives as (0.5, 0, 0, 0),
        // and a vec4 sent to a float uniform gives its x. A value of an unfitting kind leaves
        // zeros or the identity.
        glm::vec4 vec(0.0f);
        const glm::mat4* mat = &kIdentity;
        if (v) {
            if (auto* f = std::get_if<float>(v)) vec.x = *f;
            if (auto* x = std::get_if<glm::vec4>(v)) vec = *x;
            if (auto* m = std::get_if<glm::mat4>(v)) mat = m;
        }
        switch (prop.type) {
            case GL_FLOAT: glUniform1f(prop.location, vec.x); break;
            case GL_FLOAT_VEC2: glUniform2f(prop.location, vec.x, vec.y); break;
            case GL_FLOAT_VEC3: glUniform3f(prop.location, vec.x, vec.y, vec.z); break;
            case GL_FLOAT_VEC4: glUniform4f(prop.location, vec.x, vec.y, vec.z, vec.w); break;
            case GL_INT:
            // The cast drops the fraction: 2.9 becomes 2.
            case GL_BOOL: glUniform1i(prop.location, int(vec.x)); break;
            case GL_FLOAT_MAT4: glUniformMatrix4fv(prop.location, 1, GL_FALSE, glm::value_ptr(*mat)); break;
            case GL_FLOAT_MAT3: {
                // Keeps the upper-left 3x3, so a translation in the matrix is dropped.
                glm::mat3 m3(*mat);
                glUniformMatrix3fv(prop.location, 1, GL_FALSE, glm::value_ptr(m3));
                break;
            }
            default: break;
        }
    }
    // Storage blocks named after a buffer property read the material's buffer.
    for (const Block& block : storageBlocks) {
        // Buffers come from a material alone; without one, or with a null buffer, the block's
        // binding is left as it is.
        const MaterialValue* v = material ? material->Find(block.propertyId) : nullptr;
        auto* b = v ? std::get_if<std::shared_ptr<GraphicsBuffer>>(v) : nullptr;
        if (!b || !*b) continue;
        if (unsigned name = GraphicsBufferGpu::Prepare(**b)) {
            GLint binding = 0;
            const GLenum prop = GL_BUFFER_BINDING;
            // The block's binding point is read back from the program, so the shader's own layout
            // decides where the buffer goes.
            glGetProgramResourceiv(program, GL_SHADER_STORAGE_BLOCK, block.index, 1, &prop, 1, nullptr, &binding);
            glBindBufferBase(GL_SHADER_STORAGE_BUFFER, GLuint(binding), name);
        }
    }
}

}  // namespace tb::detail
