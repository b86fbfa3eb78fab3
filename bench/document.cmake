# Reading, writing and report writing of one project (document and report libraries).
add_executable(bench_document ${CMAKE_CURRENT_LIST_DIR}/document_bench.cpp)
target_link_libraries(bench_document PRIVATE pedreport benchmark::benchmark)
target_compile_definitions(bench_document PRIVATE PED_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures")
