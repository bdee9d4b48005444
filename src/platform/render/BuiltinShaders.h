#pragma once
// Private: the sources of the game's built-in shaders.
#include <string_view>
#include <vector>

#include "platform/render/Shader.h"

namespace tb::detail {

std::vector<ShaderDesc> BuiltinShaders();
std::string_view LitLibrarySource();
// The 2D overlay's shader (screen pixels in, texture x vertex colour out).
ShaderDesc OverlayShaderDesc();

}  // namespace tb::detail
