# Fails when a source of src/ includes a folder it may not use:
# - src/platform includes nothing of the game;
# - a game folder includes only the engine layer, itself and the folders
#   listed before it in LAYERS (lowest first), so no two folders reach each
#   other;
# - nothing includes src/scenes but the scenes themselves and the app.
# Run as: cmake -DSRC=<src> -DLAYERS=a|b|c -P CheckIncludes.cmake
string(REPLACE "|" ";" layers "${LAYERS}")
file(GLOB_RECURSE sources ${SRC}/*.h ${SRC}/*.cpp)
set(faults "")
foreach(source ${sources})
  file(RELATIVE_PATH relative ${SRC} ${source})
  string(REGEX MATCH "^[^/]+" folder "${relative}")
  if(folder STREQUAL "platform")
    set(rank -1)
  else()
    list(FIND layers ${folder} rank)
    if(rank LESS 0)
      list(APPEND faults "${relative}: folder ${folder} is not in the layer list")
      continue()
    endif()
  endif()
  file(STRINGS ${source} includes REGEX "^#include \"[a-z_]+/")
  foreach(line ${includes})
    string(REGEX REPLACE "^#include \"([a-z_]+)/.*" "\\1" used "${line}")
    if(used STREQUAL folder OR used STREQUAL "platform")
      continue()
    endif()
    list(FIND layers ${used} usedRank)
    if(rank LESS 0 OR usedRank LESS 0 OR NOT usedRank LESS rank)
      list(APPEND faults "${relative}: ${folder} may not include ${used}/")
    endif()
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n  " lines)
  message(FATAL_ERROR "Includes that point up or sideways:\n  ${lines}")
endif()
