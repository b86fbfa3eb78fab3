# pedestrian-calc on 10,000 generated projects against `cat` of the same files:
#   cmake --build <build> --target bench_calc
add_custom_target(bench_calc
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/calc_vs_cat.sh $<TARGET_FILE:pedestrian-calc> 10000
    DEPENDS pedestrian-calc
    USES_TERMINAL
    COMMENT "pedestrian-calc --format csv against cat on 10,000 projects")

# pedestrian-calc --pdf: seconds per PDF report on 100 generated projects:
#   cmake --build <build> --target bench_calc_pdf
add_custom_target(bench_calc_pdf
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/calc_pdf.sh $<TARGET_FILE:pedestrian-calc> 100
    DEPENDS pedestrian-calc
    USES_TERMINAL
    COMMENT "pedestrian-calc --pdf on 100 projects")
