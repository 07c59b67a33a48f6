# A repair of a large store with one spoilt leaf: its time and peak memory.
add_executable(repair_bench ${CMAKE_CURRENT_LIST_DIR}/repair_bench.cpp)
target_link_libraries(repair_bench PRIVATE project_options platform_jet SQLite::SQLite3 Qt6::Core)
