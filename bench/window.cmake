# A new analysis window showing its report, against a bare QWebEngineView loading a local page,
# and the memory of one against ten windows (bench/window.sh).
add_executable(bench_window_bare ${CMAKE_CURRENT_LIST_DIR}/window_bare.cpp)
target_link_libraries(bench_window_bare PRIVATE Qt6::WebEngineWidgets)
add_executable(bench_window_main ${CMAKE_CURRENT_LIST_DIR}/window_main.cpp)
target_link_libraries(bench_window_main PRIVATE pedshell)
set_target_properties(bench_window_bare bench_window_main PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
