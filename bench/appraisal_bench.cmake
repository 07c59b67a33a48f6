# Saving and loading a whole appraisal against the same rows with raw prepared SQLite statements.
add_executable(appraisal_bench ${CMAKE_CURRENT_LIST_DIR}/appraisal_bench.cpp)
target_link_libraries(appraisal_bench PRIVATE project_options appraisaldb appraisaldb_records settings_values appshell
                                              platform_jet SQLite::SQLite3 Qt6::Core benchmark::benchmark)
