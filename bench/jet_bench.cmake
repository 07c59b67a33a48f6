# The database engine layer against raw prepared SQLite statements on the same data.
add_executable(jet_bench ${CMAKE_CURRENT_LIST_DIR}/jet_bench.cpp)
target_link_libraries(jet_bench PRIVATE project_options platform_jet SQLite::SQLite3 benchmark::benchmark)
