#pragma once
// Private: the two kinds of context behind GlContext.
#include <memory>
#include <string>

#include "platform/render/GlContext.h"

namespace tb::detail {

std::unique_ptr<GlContext> CreateEglContext(const GlContextOptions& options, std::string* error);
std::unique_ptr<GlContext> CreateSdlContext(const GlContextOptions& options, std::string* error);

}  // namespace tb::detail
