# The mail merge of the worst stored client (every field full of the next field's tokens) in a
# description, expanded, and expanded and printed, against building a text of the same length.
add_executable(mailmerge_bench ${CMAKE_CURRENT_LIST_DIR}/mailmerge_bench.cpp)
target_link_libraries(mailmerge_bench PRIVATE project_options printing settings appraisaldb_records settings_values
                                              appshell platform_printer Qt6::Gui benchmark::benchmark)
