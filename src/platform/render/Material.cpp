/*
 * Stores property values by id over the defaults of a shader. Writes go through Set, and the typed
 * getters go through Find, which prefers the material's own value; each getter then converts or
 * falls back when the stored type differs.
 */
#include "platform/render/Material.h"

#include "platform/render/GraphicsBuffer.h"
#include "platform/render/Texture.h"

namespace tb {

namespace {
// Find and renderQueue dereference shader_ unchecked, so every path that assigns a shader from
// outside passes through here.
std::shared_ptr<Shader> OrLit(std::shared_ptr<Shader> s) { return s ? s : Shader::Find("Toy/Lit"); }
}  // namespace

Material::Material(std::shared_ptr<Shader> shader) : shader_(OrLit(std::move(shader))) {}
Material::Material(std::string_view shaderName) : shader_(OrLit(Shader::Find(shaderName))) {}

void Material::SetShader(std::shared_ptr<Shader> shader) { shader_ = OrLit(std::move(shader)); }

int Material::kColor() {
    static const int id = Shader::PropertyToID("_Color");
    return id;
}
int Material::kMainTex() {
    static const int id = Shader::PropertyToID("_MainTex");
    return id;
}

// Replaces in place to keep one entry per id; the new value may have another type.
void Material::Set(int id, MaterialValue v) {
    for (auto& [key, value] : values_) {
        if (key == id) {
            value = std::move(v);
            return;
        }
    }
    values_.emplace_back(id, std::move(v));
}

// A null texture set here still counts as a value and hides the shader's default. The pointer may
// dangle once Set adds an entry.
const MaterialValue* Material::Find(int id) const {
    for (auto& [key, value] : values_)
        if (key == id) return &value;
    return shader_->DefaultValue(id);
}

bool Material::HasProperty(int id) const { return Find(id) != nullptr; }

float Material::GetFloat(int id) const {
    const MaterialValue* v = Find(id);
    if (!v) return 0.0f;
    if (auto* f = std::get_if<float>(v)) return *f;
    // A vector read as a float gives its x; a float read as a vector fills x and leaves the rest
    // 0.
    if (auto* vec = std::get_if<glm::vec4>(v)) return vec->x;
    return 0.0f;
}

glm::vec4 Material::GetVector(int id) const {
    const MaterialValue* v = Find(id);
    if (!v) return glm::vec4(0.0f);
    if (auto* vec = std::get_if<glm::vec4>(v)) return *vec;
    if (auto* f = std::get_if<float>(v)) return glm::vec4(*f, 0, 0, 0);
    return glm::vec4(0.0f);
}

glm::mat4 Material::GetMatrix(int id) const {
    const MaterialValue* v = Find(id);
    if (auto* m = v ? std::get_if<glm::mat4>(v) : nullptr) return *m;
    return glm::mat4(1.0f);
}

std::shared_ptr<Texture> Material::GetTexture(int id) const {
    const MaterialValue* v = Find(id);
    if (auto* t = v ? std::get_if<std::shared_ptr<Texture>>(v) : nullptr) return *t;
    return nullptr;
}

std::shared_ptr<GraphicsBuffer> Material::GetBuffer(int id) const {
    const MaterialValue* v = Find(id);
    if (auto* b = v ? std::get_if<std::shared_ptr<GraphicsBuffer>>(v) : nullptr) return *b;
    return nullptr;
}

// Queue 0 counts as set; any negative number selects the shader's queue.
int Material::renderQueue() const { return renderQueue_ >= 0 ? renderQueue_ : shader_->renderQueue(); }

}  // namespace tb
