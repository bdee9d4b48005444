#include "play/JahazController.h"
