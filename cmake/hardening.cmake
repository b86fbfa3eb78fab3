# Debian's hardening build flags on every target of an optimised build, so that the packaged
# programs carry them: fortified string and memory functions, the strong stack protector,
# format-string checks, read-only relocations bound at start (relro, bindnow). They come from
# dpkg-buildflags with every hardening feature on, as a Debian package build gets them;
# optimisation and debug information stay the build type's choice.
find_program(PED_DPKG_BUILDFLAGS dpkg-buildflags)
mark_as_advanced(PED_DPKG_BUILDFLAGS)
if(NOT PED_DPKG_BUILDFLAGS)
    message(STATUS "dpkg-buildflags not found: built without Debian's hardening flags")
    return()
endif()

function(ped_dpkg_buildflags kind out)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${PED_DPKG_BUILDFLAGS} --get ${kind}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-g|^-O|^-ffile-prefix-map=|^-fdebug-prefix-map=")
    set(${out} ${flags} PARENT_SCOPE)
endfunction()

ped_dpkg_buildflags(CPPFLAGS cppflags)
ped_dpkg_buildflags(CXXFLAGS cxxflags)
ped_dpkg_buildflags(LDFLAGS ldflags)
add_compile_options(${cppflags} ${cxxflags})
add_link_options(${ldflags})
message(STATUS "Debian hardening flags: ${cppflags} ${cxxflags} ${ldflags}")
