# Whole-process benchmarks on an X display (bench/startup.sh, bench/window.sh): the watcher that
# times the programs from outside, and the bare Qt programs they are compared with.
find_package(X11 REQUIRED)
if(X11_Xtst_FOUND AND X11_Xdamage_FOUND)
    add_executable(bench_xwatch ${CMAKE_CURRENT_LIST_DIR}/xwatch.cpp)
    target_link_libraries(bench_xwatch PRIVATE X11::X11 X11::Xtst X11::Xdamage)
    add_executable(bench_bare_window ${CMAKE_CURRENT_LIST_DIR}/bare_window.cpp)
    target_link_libraries(bench_bare_window PRIVATE Qt6::Widgets)
    add_executable(bench_bare_view ${CMAKE_CURRENT_LIST_DIR}/bare_view.cpp)
    target_link_libraries(bench_bare_view PRIVATE Qt6::WebEngineWidgets)
    set_target_properties(bench_xwatch bench_bare_window bench_bare_view
        PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
else()
    message(STATUS "bench: libxtst-dev and libxdamage-dev missing, no whole-process benchmarks")
endif()
