# AddressSanitizer and UndefinedBehaviorSanitizer for every target of the build. Any finding
# ends the program with a report, so a test that triggers one fails.
set(PED_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_compile_options(${PED_SANITIZER_FLAGS})
add_link_options(${PED_SANITIZER_FLAGS})
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # Coverage of the libraries guides the fuzz targets; the unit tests run it as no-ops.
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
