add_executable(repair_window_shot ${CMAKE_CURRENT_LIST_DIR}/repair_window_shot.cpp)
target_link_libraries(repair_window_shot PRIVATE project_options appraisaldb appraisaldb_records workflow appshell
                      settings_values platform_jet platform_ui Qt6::Widgets)
