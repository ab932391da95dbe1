# Fails the build when game or content code includes a library header directly: those
# libraries are reached only through the engine and platform modules that wrap them.
# Run as: cmake -DROOT=<source dir> -P CheckLayering.cmake
set(forbidden "SDL2?/|SDL[_.]|GL/|GLES|bt[A-Z]|Bullet|LinearMath/|Detour|Recast|AL/|sqlite3|stb_")
set(bad "")
foreach(layer game content)
  file(GLOB_RECURSE files ${ROOT}/${layer}/*.h ${ROOT}/${layer}/*.cpp)
  foreach(f ${files})
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](${forbidden})")
    foreach(l ${lines})
      file(RELATIVE_PATH rel ${ROOT} ${f})
      string(APPEND bad "  ${rel}: ${l}\n")
    endforeach()
  endforeach()
endforeach()
if(bad)
  message(FATAL_ERROR "game/ and content/ see libraries only through engine/ and platform/:\n${bad}")
endif()
