# Upgrading a version-1 appraisal database to version 17, step by step, against the largest step's work
# done with raw SQLite statements.
add_executable(upgrade_bench ${CMAKE_CURRENT_LIST_DIR}/upgrade_bench.cpp)
target_link_libraries(upgrade_bench PRIVATE project_options maintenance appraisal_version1 appraisaldb
                                            appraisaldb_records appshell platform_jet platform_ui platform_system
                                            SQLite::SQLite3 Qt6::Core)
target_compile_definitions(upgrade_bench PRIVATE VELOR_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
