#pragma once
// The boat and the plane: tap toys that behave as the dog does.
#include "play/DoggyController.h"

namespace tb {

class JahazController : public DoggyController {};

}  // namespace tb
