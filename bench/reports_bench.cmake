# The report work table filled from a selection of 10,000 appraisals and paged through, against the same
# statements in raw SQLite.
add_executable(reports_bench ${CMAKE_CURRENT_LIST_DIR}/reports_bench.cpp)
target_link_libraries(reports_bench PRIVATE project_options reportprogram appraisaldb appraisaldb_records settings_values
                                            appshell platform_jet SQLite::SQLite3 Qt6::Widgets benchmark::benchmark)
