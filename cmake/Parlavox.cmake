# Shared settings for the project's own targets.

# Compile options every target of ours gets: strict warnings, and the
# sanitizers when asked for.
function(parlavox_target_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
  if(PARLAVOX_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined
                           -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# One object library per subsystem folder; they are all gathered into the
# static library parlavox_lib, which the program, the tests and the
# benchmarks link.
# The sources are every .cpp file of the folder.
function(parlavox_subsystem name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(pv_${name} OBJECT ${sources} ${ARGN})
  target_include_directories(pv_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/src)
  target_link_libraries(pv_${name} PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network
                        Qt6::PrintSupport ZLIB::ZLIB PkgConfig::SPEECHD)
  parlavox_target_options(pv_${name})
endfunction()
