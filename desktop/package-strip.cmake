# Run by cpack on the staged files before it packs them (CPACK_PRE_BUILD_SCRIPTS): the programs
# and modules, already stripped of their symbols, also lose the compiler's .comment and .note
# sections, as Debian's own packaging strips them (dh_strip).
file(GLOB files LIST_DIRECTORIES false
    "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/bin/*"
    "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/lib/pedestrian/*.so")
foreach(file IN LISTS files)
    execute_process(COMMAND "${CPACK_PED_STRIP}" --remove-section=.comment --remove-section=.note "${file}"
        COMMAND_ERROR_IS_FATAL ANY)
endforeach()
