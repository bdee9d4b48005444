#pragma once
// squeeze-replay --classic: the classic squeezer on an OBJ mesh and a pressure
// texture (see ClassicReplay.cpp for the command line).

// Runs the classic mode with the whole command line; returns the exit code.
int RunClassicReplay(int argc, char** argv);
