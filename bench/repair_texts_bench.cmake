# Repairs of a large appraisal store whose text index disagrees with its rows, beside one with a spoilt leaf.
add_executable(repair_texts_bench ${CMAKE_CURRENT_LIST_DIR}/repair_texts_bench.cpp)
target_link_libraries(repair_texts_bench PRIVATE project_options appraisaldb appraisaldb_records workflow appshell
                      settings_values platform_jet SQLite::SQLite3 Qt6::Core)
