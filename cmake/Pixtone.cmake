# Shared build settings and helpers for every directory.
include_guard(GLOBAL)

set(PIXTONE_ROOT ${CMAKE_SOURCE_DIR})
set(PIXTONE_DIST_DIR ${CMAKE_BINARY_DIR}/dist CACHE PATH "Folder that receives Pixtone.dll and its data")
file(MAKE_DIRECTORY ${PIXTONE_DIST_DIR})
include_directories(${CMAKE_SOURCE_DIR})
# a * b + c stays two roundings wherever FMA is enabled: the voice engine's loops match the
# plain reference bit for bit.
add_compile_options(-ffp-contract=off)

if(PIXTONE_WINDOWS)
  add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601 STRICT)
  # -msse2 -mfpmath=sse come from the toolchain file, which also builds the dependencies.
  add_compile_options(-Wall -Wno-unknown-pragmas)

  # Third-party libraries cross-built by scripts/setup.
  set(PIXTONE_DEPS_PREFIX ${CMAKE_SOURCE_DIR}/.deps/prefix CACHE PATH "Cross-built dependencies")
  set(_mingw_lib /usr/i686-w64-mingw32/lib)
  add_library(pixtone::zlib STATIC IMPORTED GLOBAL)
  set_target_properties(pixtone::zlib PROPERTIES
      IMPORTED_LOCATION ${_mingw_lib}/libz.a
      INTERFACE_INCLUDE_DIRECTORIES /usr/i686-w64-mingw32/include)
  add_library(pixtone::png STATIC IMPORTED GLOBAL)
  set_target_properties(pixtone::png PROPERTIES
      IMPORTED_LOCATION ${PIXTONE_DEPS_PREFIX}/lib/libpng16.a
      INTERFACE_INCLUDE_DIRECTORIES ${PIXTONE_DEPS_PREFIX}/include
      INTERFACE_LINK_LIBRARIES pixtone::zlib)
  add_library(pixtone::jpeg STATIC IMPORTED GLOBAL)
  set_target_properties(pixtone::jpeg PROPERTIES
      IMPORTED_LOCATION ${PIXTONE_DEPS_PREFIX}/lib/libjpeg.a
      INTERFACE_INCLUDE_DIRECTORIES ${PIXTONE_DEPS_PREFIX}/include)

  # Test executables run through Wine.
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/wine-run)
else()
  add_compile_options(-Wall -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # The fuzz configuration (clang): every unit carries the fuzzer's coverage.
  option(PIXTONE_FUZZ "Build the libFuzzer targets" OFF)
  if(PIXTONE_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
  endif()
endif()

# GoogleTest from Debian's sources, built with this configuration.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
if(NOT TARGET gtest)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()

# Warnings are errors in our own code: every target made from here on. GoogleTest (above) and
# the cross-built libraries are not ours and keep their own flags.
add_compile_options(-Werror)

# pixtone_split_debug(<target>): the shipped file stripped, its debug information kept in
# the build folder (debug/<file>.debug) with a link to it in the file, so a crash can still
# be read (gdb -iex "set debug-file-directory <build>/debug").
function(pixtone_split_debug target)
  set(_debug ${CMAKE_BINARY_DIR}/debug/$<TARGET_FILE_NAME:${target}>.debug)
  add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/debug
      COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> ${_debug}
      COMMAND ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=${_debug} $<TARGET_FILE:${target}>
      VERBATIM)
endfunction()

# Windows-only sources end in _win.cpp; the native configuration leaves them out.
function(pixtone_sources out)
  file(GLOB _all CONFIGURE_DEPENDS ${ARGN})
  if(NOT PIXTONE_WINDOWS)
    list(FILTER _all EXCLUDE REGEX "_win\\.cpp$")
  endif()
  set(${out} ${_all} PARENT_SCOPE)
endfunction()

# pixtone_test(<name> SOURCES <files...> [LIBS <libs...>])
# One GoogleTest executable, one ctest entry (a Wine start costs a second or two).
function(pixtone_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock)
  if(PIXTONE_WINDOWS)
    target_link_options(${name} PRIVATE -static)
  endif()
  # Where the dist folder and the sources lie from the executable's own folder, so a test run
  # directly (not by ctest, which sets the variables) finds them too.
  file(RELATIVE_PATH _dist ${CMAKE_CURRENT_BINARY_DIR} ${PIXTONE_DIST_DIR})
  file(RELATIVE_PATH _src ${CMAKE_CURRENT_BINARY_DIR} ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE PIXTONE_DIST_FROM_TEST="${_dist}" PIXTONE_SOURCE_FROM_TEST="${_src}")
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  set_tests_properties(${name} PROPERTIES TIMEOUT 600
      ENVIRONMENT "PIXTONE_DIST_DIR=${PIXTONE_DIST_DIR};PIXTONE_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()
