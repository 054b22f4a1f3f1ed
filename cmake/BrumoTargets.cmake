# Compiler settings for every target, and the rule that makes a folder of src/ a library.

# Fused multiply-adds round differently from one processor to the next, so they stay off.
add_compile_options(-ffp-contract=off -fno-math-errno)
# Nothing looks at floating-point exceptions. Saying so changes no value, and lets loops with
# conditions be vectorised.
add_compile_options(-fno-trapping-math)
add_compile_options(-Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual
                    -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict)  # False alarms on std::string concatenation.
endif()
if(BRUMO_WERROR)
  add_compile_options(-Werror)
endif()
if(BRUMO_SANITIZE)
  set(sanitizers -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all)
  add_compile_options(${sanitizers} -fno-omit-frame-pointer -Wno-maybe-uninitialized)
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
  add_link_options(${sanitizers})
endif()

# brumo_library(<folder> [<folder it builds on>...]) makes the library brumo_<folder> from all
# sources below src/<folder>. A room of a folder, such as core/base, makes brumo_core_base.
function(brumo_library folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  string(REPLACE "/" "_" name ${folder})
  list(TRANSFORM ARGN REPLACE "/" "_")
  list(TRANSFORM ARGN PREPEND brumo_)
  add_library(brumo_${name} STATIC ${sources})
  target_include_directories(brumo_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(brumo_${name} PUBLIC ${ARGN})
endfunction()
