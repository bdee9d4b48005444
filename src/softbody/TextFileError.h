#pragma once
// Where and why a text file of the squeeze tools (vertex cache, OBJ mesh, touch
// script) could not be read.
#include <string>

namespace tb {

struct TextFileError {
    int line = 0;  // 1-based line number; 0 when the fault is not on one line
    std::string message;
};

}  // namespace tb
