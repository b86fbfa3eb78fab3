# Start-up to the painted main window, against a bare Qt Widgets window (bench/startup.sh).
add_executable(bench_startup_bare ${CMAKE_CURRENT_LIST_DIR}/startup_bare.cpp)
target_link_libraries(bench_startup_bare PRIVATE Qt6::Widgets)
add_executable(bench_startup_main ${CMAKE_CURRENT_LIST_DIR}/startup_main.cpp)
target_link_libraries(bench_startup_main PRIVATE pedshell)
set_target_properties(bench_startup_bare bench_startup_main PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
