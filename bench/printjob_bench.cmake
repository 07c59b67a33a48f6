# A whole certificate rendered to PDF and to preview pages, against the same primitives painted straight
# onto a QPainter.
add_executable(printjob_bench ${CMAKE_CURRENT_LIST_DIR}/printjob_bench.cpp)
target_link_libraries(printjob_bench PRIVATE project_options printing settings appraisaldb_records settings_values
                                             appshell platform_printer platform_profile platform_system Qt6::Gui Qt6::PrintSupport
                                             benchmark::benchmark)
