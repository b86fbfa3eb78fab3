# Analysis core: grading, the operational and planning computations, the obstacle catalogue.
add_executable(bench_core ${CMAKE_CURRENT_LIST_DIR}/core.cpp)
target_link_libraries(bench_core PRIVATE pedcore benchmark::benchmark_main)
