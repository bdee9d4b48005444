/*
 * Keeps two process-wide tables, one from shader names to shared Shader objects and one from
 * property names to small integers. Both are built on first use. Constructing a Shader translates
 * its default property names into those numbers, so later lookups compare integers instead of
 * strings.
 */
#include "platform/render/Shader.h"

#include <map>

#include "platform/core/Log.h"
#include "platform/render/BuiltinShaders.h"
#include "platform/render/ShaderProgram.h"

namespace tb {
namespace {

// The two members mirror each other: names[ids[x]] is x for each known name x.
struct PropertyNames {
    std::map<std::string, int, std::less<>> ids;
    std::vector<std::string> names;
};
PropertyNames& Names() {
    static PropertyNames n;
    return n;
}

std::map<std::string, std::shared_ptr<Shader>, std::less<>>& Registry() {
    static std::map<std::string, std::shared_ptr<Shader>, std::less<>> registry = [] {
        std::map<std::string, std::shared_ptr<Shader>, std::less<>> r;
        for (ShaderDesc& desc : detail::BuiltinShaders()) {
            // The key is copied out first because the next line moves desc away.
            std::string key = desc.name;
            r[key] = std::make_shared<Shader>(std::move(desc));
        }
        return r;
    }();
    return registry;
}

}  // namespace

Shader::Shader(ShaderDesc desc) : desc_(std::move(desc)) {
    for (auto& [propertyName, value] : desc_.defaults) defaults_.emplace_back(PropertyToID(propertyName), value);
}

Shader::~Shader() = default;

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    auto& r = Registry();
    auto it = r.find(name);
    if (it == r.end()) {
        Log::Warning("Shader '" + std::string(name) + "' not found");
        return nullptr;
    }
    return it->second;
}

std::shared_ptr<Shader> Shader::Register(ShaderDesc desc) {
    std::string key = desc.name;
    auto shader = std::make_shared<Shader>(std::move(desc));
    Registry()[key] = shader;
    return shader;
}

int Shader::PropertyToID(std::string_view name) {
    PropertyNames& n = Names();
    auto it = n.ids.find(name);
    if (it != n.ids.end()) return it->second;
    // The id is the position the name is about to take, so ids run from 0 without gaps: with three
    // names known, the next new one gets 3. Entries must not be removed or reordered, since
    // shaders and programs store these numbers.
    const int id = int(n.names.size());
    n.names.emplace_back(name);
    n.ids.emplace(std::string(name), id);
    return id;
}

const std::string& Shader::PropertyName(int id) {
    static const std::string kNone;
    PropertyNames& n = Names();
    return id >= 0 && id < int(n.names.size()) ? n.names[size_t(id)] : kNone;
}

std::string_view Shader::LitShaderLibrary() { return detail::LitLibrarySource(); }

const MaterialValue* Shader::DefaultValue(int id) const {
    for (auto& [key, value] : defaults_)
        if (key == id) return &value;
    return nullptr;
}

bool Shader::Compile(std::string* log) const { return detail::ShaderProgram::Get(*this, log) != nullptr; }

}  // namespace tb
