# The advanced search and its results list against the same queries with raw prepared SQLite.
add_executable(search_bench ${CMAKE_CURRENT_LIST_DIR}/search_bench.cpp)
target_link_libraries(search_bench PRIVATE project_options workflow appraisaldb appraisaldb_records settings_values
                                           appshell platform_ui platform_jet platform_basic SQLite::SQLite3 Qt6::Widgets
                                           benchmark::benchmark)
