# Compact and Backup of a large store with its search index, timed (a plain program: --rows, --runs, --dir).
add_executable(maintenance_timing ${CMAKE_CURRENT_LIST_DIR}/maintenance_timing.cpp)
target_link_libraries(maintenance_timing PRIVATE project_options platform_jet SQLite::SQLite3 Qt6::Core)
