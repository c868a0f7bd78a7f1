set(CORVANE_SANITIZERS "" CACHE STRING "What to pass to -fsanitize= in a native build")
option(CORVANE_FUZZ "Build the fuzzer, which needs clang" OFF)

if(CORVANE_SANITIZERS)
    add_compile_options(-fsanitize=${CORVANE_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${CORVANE_SANITIZERS})
    if(CMAKE_CXX_COMPILER_ID STREQUAL Clang)
        # clang binds a reference straight to a packed field, and then reports it. It also minds that the
        # simulated HBA library takes plain bytes where we declare records.
        add_compile_options(-fno-sanitize=alignment,function)
    endif()
endif()

if(WIN32)
    add_compile_definitions(__MINGW_USE_VC2005_COMPAT) # a 64-bit time_t
    add_link_options(-static)
else()
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    set(CMAKE_CXX_VISIBILITY_PRESET hidden)
    # A library with "unique" symbols can never be unloaded, and each test loads it afresh.
    add_compile_options($<$<COMPILE_LANG_AND_ID:CXX,GNU>:-fno-gnu-unique>)
endif()

# What all of the project's own code is compiled with.
add_library(corvane_options INTERFACE)
target_include_directories(corvane_options INTERFACE ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR}/src)
target_compile_options(corvane_options INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion -Werror
    -Wno-missing-field-initializers # a designated initialiser zeroes the rest, and we count on it
    $<$<COMPILE_LANGUAGE:CXX>:-Wno-overloaded-virtual> # a node overloads read and write once for each request
    -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)

# corvane_layer(<folder> SOURCES <file>... USES <folder>...): the static library of one folder of src/.
function(corvane_layer name)
    cmake_parse_arguments(layer "" "" "SOURCES;USES" ${ARGN})
    list(TRANSFORM layer_USES PREPEND corvane_)
    add_library(corvane_${name} STATIC ${layer_SOURCES})
    target_link_libraries(corvane_${name} PUBLIC corvane_options ${layer_USES})
endfunction()
