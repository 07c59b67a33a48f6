# The report program's printed list of 150, 1,500 and 15,000 appraisals, rendered as its preview does.
add_executable(list_bench ${CMAKE_CURRENT_LIST_DIR}/list_bench.cpp)
target_link_libraries(list_bench PRIVATE project_options reportprogram printing settings appraisaldb appraisaldb_records
                                         settings_values appshell platform_jet platform_printer platform_profile
                                         platform_system platform_basic Qt6::Widgets Qt6::PrintSupport benchmark::benchmark)
if(TARGET settings_database)
    add_dependencies(list_bench settings_database)
endif()
