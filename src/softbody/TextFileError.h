#pragma once
// Where and why a text file of the squeeze tools (vertex cache, OBJ mesh, touch
// script) could not be read.
#include <string>
#include <utility>

namespace tb {

struct TextFileError {
    int line = 0;  // 1-based line number; 0 when the fault is not on one line
    std::string message;
};

// Records where and why reading failed, and answers false for the reader to return.
inline bool Fail(TextFileError& error, int line, std::string message) {
    error.line = line;
    error.message = std::move(message);
    return false;
}

}  // namespace tb
