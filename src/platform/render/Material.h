#pragma once
// Material: a shader plus the values of its properties. A material asset is
// shared through std::shared_ptr<Material> (what a renderer's sharedMaterial
// holds: changing it changes every object that uses it); a renderer's own
// instance (Renderer::material()) is a copy made on first use.
//
// Properties are set by name or by Shader::PropertyToID number. "_Color" and
// "_MainTex" are the colour and main texture.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "platform/render/Color.h"
#include "platform/render/Shader.h"

namespace tb {

class Texture;
class GraphicsBuffer;

class Material {
public:
    // A null shader falls back to "Toy/Lit".
    explicit Material(std::shared_ptr<Shader> shader);
    // Names a built-in or registered shader; unknown names fall back to "Toy/Lit".
    explicit Material(std::string_view shaderName);
    // A copy has the same shader and property values (textures and buffers
    // are shared, not copied).
    Material(const Material& other) = default;
    Material& operator=(const Material& other) = default;

    std::string name;

    const std::shared_ptr<Shader>& shader() const { return shader_; }
    // Keeps the property values; the new shader reads those it declares.
    void SetShader(std::shared_ptr<Shader> shader);

    Color color() const { return GetColor(kColor()); }
    void SetColor(const Color& c) { SetColor(kColor(), c); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture(kMainTex()); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture(kMainTex(), std::move(t)); }

    void SetFloat(std::string_view name, float v) { SetFloat(Shader::PropertyToID(name), v); }
    void SetFloat(int id, float v) { Set(id, v); }
    float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
    float GetFloat(int id) const;
    void SetInt(std::string_view name, int v) { SetFloat(name, float(v)); }
    int GetInt(std::string_view name) const { return int(GetFloat(name)); }
    void SetVector(std::string_view name, const glm::vec4& v) { SetVector(Shader::PropertyToID(name), v); }
    void SetVector(int id, const glm::vec4& v) { Set(id, v); }
    glm::vec4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
    glm::vec4 GetVector(int id) const;
    void SetColor(std::string_view name, const Color& c) { SetVector(name, c.ToVec4()); }
    void SetColor(int id, const Color& c) { SetVector(id, c.ToVec4()); }
    Color GetColor(std::string_view name) const { return Color(GetVector(name)); }
    Color GetColor(int id) const { return Color(GetVector(id)); }
    void SetMatrix(std::string_view name, const glm::mat4& m) { SetMatrix(Shader::PropertyToID(name), m); }
    void SetMatrix(int id, const glm::mat4& m) { Set(id, m); }
    glm::mat4 GetMatrix(std::string_view name) const { return GetMatrix(Shader::PropertyToID(name)); }
    glm::mat4 GetMatrix(int id) const;
    void SetTexture(std::string_view name, std::shared_ptr<Texture> t) {
        SetTexture(Shader::PropertyToID(name), std::move(t));
    }
    void SetTexture(int id, std::shared_ptr<Texture> t) { Set(id, std::move(t)); }
    std::shared_ptr<Texture> GetTexture(std::string_view name) const { return GetTexture(Shader::PropertyToID(name)); }
    std::shared_ptr<Texture> GetTexture(int id) const;
    void SetBuffer(std::string_view name, std::shared_ptr<GraphicsBuffer> b) {
        SetBuffer(Shader::PropertyToID(name), std::move(b));
    }
    void SetBuffer(int id, std::shared_ptr<GraphicsBuffer> b) { Set(id, std::move(b)); }
    std::shared_ptr<GraphicsBuffer> GetBuffer(std::string_view name) const {
        return GetBuffer(Shader::PropertyToID(name));
    }
    std::shared_ptr<GraphicsBuffer> GetBuffer(int id) const;

    // Set on this material or declared by its shader.
    bool HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }
    bool HasProperty(int id) const;
    // The value this material holds for the property (its own or the
    // shader's default), or null.
    const MaterialValue* Find(int id) const;
    // Takes every property value of another material (the shader stays).
    void CopyPropertiesFromMaterial(const Material& other) { values_ = other.values_; }

    // -1: the shader's queue.
    int renderQueue() const;
    void SetRenderQueue(int queue) { renderQueue_ = queue; }

private:
    static int kColor();
    static int kMainTex();
    void Set(int id, MaterialValue v);

    std::shared_ptr<Shader> shader_;
    std::vector<std::pair<int, MaterialValue>> values_;
    int renderQueue_ = -1;
};

}  // namespace tb
