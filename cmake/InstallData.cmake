# Installs the shipped files into the program folder.
#   ALWAYS_FILES: files the programs never write, refreshed on every build ("src|dest" pairs, dest relative).
#   ONCE_FILES:   files users change (databases, appraise.ini), copied only where missing.
# PHOTOS and BMPS are created where missing.

# The lists arrive with escaped separators (they pass through a custom command).
string(REPLACE "\\;" ";" ALWAYS_FILES "${ALWAYS_FILES}")
string(REPLACE "\\;" ";" ONCE_FILES "${ONCE_FILES}")
foreach(pair IN LISTS ALWAYS_FILES)
    string(REPLACE "|" ";" parts "${pair}")
    list(GET parts 0 src)
    list(GET parts 1 dest)
    if(EXISTS "${src}")
        configure_file("${src}" "${BIN_DIR}/${dest}" COPYONLY)
    endif()
endforeach()
foreach(pair IN LISTS ONCE_FILES)
    string(REPLACE "|" ";" parts "${pair}")
    list(GET parts 0 src)
    list(GET parts 1 dest)
    if(EXISTS "${src}" AND NOT EXISTS "${BIN_DIR}/${dest}")
        get_filename_component(dir "${BIN_DIR}/${dest}" DIRECTORY)
        file(MAKE_DIRECTORY "${dir}")
        file(COPY_FILE "${src}" "${BIN_DIR}/${dest}")
    endif()
endforeach()
foreach(dir PHOTOS BMPS)
    file(MAKE_DIRECTORY "${BIN_DIR}/${dir}")
endforeach()
