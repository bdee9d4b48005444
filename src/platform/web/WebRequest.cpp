/*
 * Stores a request's link and kind; fetching is done by WebClient.
 */
#include "platform/web/WebRequest.h"

#include <utility>

namespace tb {

WebRequest::WebRequest(std::string url, WebRequestKind kind) : url_(std::move(url)), kind_(kind) {}

}  // namespace tb
