# The client finder's search and a client's item list against the same queries with raw prepared SQLite.
add_executable(clients_bench ${CMAKE_CURRENT_LIST_DIR}/clients_bench.cpp)
target_link_libraries(clients_bench PRIVATE project_options appraisaldb appraisaldb_records settings_values appshell
                                            platform_jet SQLite::SQLite3 Qt6::Core benchmark::benchmark)
