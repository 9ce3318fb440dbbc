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

# Each source folder has up to two object libraries:
#   pv_<folder>_core  its widget-free rules, on Qt::Core and other cores only;
#   pv_<folder>       its windows and its share of MainWindow's commands.
# A core target that includes a widget or GUI header fails to compile,
# because Qt's GUI include folders are not on its path. All of them are
# gathered into the static library parlavox_lib (see src/app), which the
# program, the tests and the benchmarks link.
set_property(GLOBAL PROPERTY PARLAVOX_OBJECT_LIBRARIES "")

# What a core target may link: Qt::Core, other cores, and the system
# libraries the platform layer wraps.
set(PARLAVOX_CORE_ALLOWED Qt6::Core ZLIB::ZLIB PkgConfig::SPEECHD PkgConfig::ENCHANT)

function(parlavox_add_object_library target)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/src)
  parlavox_target_options(${target})
  if(PARLAVOX_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON)
  endif()
  set_property(GLOBAL APPEND PROPERTY PARLAVOX_OBJECT_LIBRARIES ${target})
endfunction()

# parlavox_core(<folder> SOURCES <files>... [USES <folder>...] [PRIVATE <libs>...])
# USES names other folders whose cores this one calls.
function(parlavox_core folder)
  cmake_parse_arguments(arg "" "" "SOURCES;USES;PRIVATE" ${ARGN})
  set(target pv_${folder}_core)
  add_library(${target} OBJECT ${arg_SOURCES})
  target_link_libraries(${target} PUBLIC Qt6::Core)
  foreach(used IN LISTS arg_USES)
    target_link_libraries(${target} PUBLIC pv_${used}_core)
  endforeach()
  if(arg_PRIVATE)
    target_link_libraries(${target} PRIVATE ${arg_PRIVATE})
  endif()
  parlavox_add_object_library(${target})
endfunction()

# parlavox_ui(<folder> SOURCES <files>... [PUBLIC <libs>...] [PRIVATE <libs>...])
# The folder's own core, when it has one, comes along.
function(parlavox_ui folder)
  cmake_parse_arguments(arg "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  set(target pv_${folder})
  add_library(${target} OBJECT ${arg_SOURCES})
  target_link_libraries(${target} PUBLIC Qt6::Widgets ${arg_PUBLIC})
  if(TARGET pv_${folder}_core)
    target_link_libraries(${target} PUBLIC pv_${folder}_core)
  endif()
  if(arg_PRIVATE)
    target_link_libraries(${target} PRIVATE ${arg_PRIVATE})
  endif()
  parlavox_add_object_library(${target})
endfunction()

# Stops the configure when a core target links anything beyond what a core
# may use, so the layers cannot drift apart through a PRIVATE link either.
function(parlavox_check_cores)
  get_property(targets GLOBAL PROPERTY PARLAVOX_OBJECT_LIBRARIES)
  foreach(target IN LISTS targets)
    if(NOT target MATCHES "_core$")
      continue()
    endif()
    get_target_property(links ${target} LINK_LIBRARIES)
    foreach(link IN LISTS links)
      if(NOT link IN_LIST PARLAVOX_CORE_ALLOWED AND NOT link MATCHES "^pv_.*_core$")
        message(FATAL_ERROR "${target} links ${link}; a core target links Qt::Core and other cores only")
      endif()
    endforeach()
  endforeach()
endfunction()

# Stops the configure when a source file under src/ is in no target's list,
# so a new file cannot be left out of the build unnoticed.
function(parlavox_check_sources_listed)
  file(GLOB_RECURSE on_disk RELATIVE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/src/*.cpp)
  get_property(targets GLOBAL PROPERTY PARLAVOX_OBJECT_LIBRARIES)
  set(listed app/main.cpp)
  foreach(target IN LISTS targets)
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    foreach(source IN LISTS sources)
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR}/src ${dir}/${source})
      list(APPEND listed ${relative})
    endforeach()
  endforeach()
  foreach(file IN LISTS on_disk)
    if(NOT file IN_LIST listed)
      message(FATAL_ERROR "src/${file} is in no target: add it to the SOURCES in its folder's CMakeLists.txt")
    endif()
  endforeach()
endfunction()
