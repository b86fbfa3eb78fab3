# pedestrian-calc --segments on 10,000 and 100,000 generated segments against `cat`:
#   cmake --build <build> --target bench_segments
add_custom_target(bench_segments
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/segments.sh $<TARGET_FILE:pedestrian-calc>
    DEPENDS pedestrian-calc
    USES_TERMINAL
    COMMENT "pedestrian-calc --segments against cat on 10,000 and 100,000 segments")

# pedestrian-calc --segments on tables and layers made to exhaust memory: peak memory of each:
#   cmake --build <build> --target bench_segments_hostile
add_custom_target(bench_segments_hostile
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/segments_hostile.sh $<TARGET_FILE:pedestrian-calc>
    DEPENDS pedestrian-calc
    USES_TERMINAL
    COMMENT "pedestrian-calc --segments on hostile tables and layers: peak memory")
