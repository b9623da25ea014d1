# The layering, enforced by include paths.
#
# Includes are written from src/ ("platform/engine/Object.h", "core/TavikStoriesManager.h"),
# but no target sees src/ itself. Each module gets an include root of its own in the build
# tree, build/include/TARGET/, holding a symbolic link to every public header of the
# module's folders (sub-folders included) at its path under src/. A target sees the roots
# of itself and of the modules it links, so including a header of a module it does not
# link fails to compile.
#
# Headers in an internal/ folder of a module are not staged: only the module's own
# sources reach them, by a path relative to the including file ("internal/Scheduler.h"),
# and the tests, which see src/ whole.
#
# The roots are made at configure time; a header added, removed or moved makes CMake run
# again before the next build (CONFIGURE_DEPENDS), which stages the roots afresh.

# tavik_public_headers(TARGET DIR...): stages the public headers of the folders DIR
# (relative to src/) into TARGET's include root and puts that root on TARGET's public
# include path.
function(tavik_public_headers target)
  set(src ${PROJECT_SOURCE_DIR}/src)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  set(patterns)
  foreach(dir IN LISTS ARGN)
    list(APPEND patterns ${src}/${dir}/*.h)
  endforeach()
  file(GLOB_RECURSE headers RELATIVE ${src} CONFIGURE_DEPENDS ${patterns})
  list(FILTER headers EXCLUDE REGEX "(^|/)internal/")
  file(REMOVE_RECURSE ${root})
  foreach(header IN LISTS headers)
    get_filename_component(folder ${root}/${header} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(CREATE_LINK ${src}/${header} ${root}/${header} SYMBOLIC)
  endforeach()
  file(MAKE_DIRECTORY ${root})
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# tavik_sees_internals(TARGET): TARGET (a test runner) sees src/ whole, internal headers
# included, as "platform/engine/internal/Scheduler.h".
function(tavik_sees_internals target)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
endfunction()
