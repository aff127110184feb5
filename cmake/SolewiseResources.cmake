# Builds files of resources/ into the program. A folder becomes a zip archive whose entry
# paths start with the folder's name ("icons/move_up.svg"); every embedded file becomes a
# byte array of the namespace SwBinaryData, declared in the generated header "SwBinaryData.h".
#
# To add a resource: zip a new folder with solewise_zip_folder, or name a file directly, and
# add a symbol and the file to the solewise_add_resources call of the top CMakeLists.txt.

set(SOLEWISE_RESOURCES_DIR ${CMAKE_SOURCE_DIR}/resources)
set(SOLEWISE_RESOURCES_BINARY_DIR ${CMAKE_BINARY_DIR}/resources)

# solewise_zip_folder(<out var> <folder below resources/>): the path of the archive built.
function(solewise_zip_folder out_var folder)
    file(GLOB_RECURSE entries CONFIGURE_DEPENDS RELATIVE ${SOLEWISE_RESOURCES_DIR}
        ${SOLEWISE_RESOURCES_DIR}/${folder}/*)
    list(FILTER entries EXCLUDE REGEX "(^|/)\\.")
    list(SORT entries)
    if(NOT entries)
        message(FATAL_ERROR "resources/${folder} holds no files to archive")
    endif()

    set(archive ${SOLEWISE_RESOURCES_BINARY_DIR}/${folder}.zip)
    list(TRANSFORM entries PREPEND ${SOLEWISE_RESOURCES_DIR}/ OUTPUT_VARIABLE sources)

    # The entries carry a fixed date rather than the checkout's.
    add_custom_command(OUTPUT ${archive}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${SOLEWISE_RESOURCES_BINARY_DIR}
        COMMAND ${CMAKE_COMMAND} -E rm -f ${archive}
        COMMAND ${CMAKE_COMMAND} -E tar cf ${archive} --format=zip --mtime=2000-01-01 -- ${entries}
        WORKING_DIRECTORY ${SOLEWISE_RESOURCES_DIR}
        DEPENDS ${sources}
        COMMENT "Archiving resources/${folder}"
        VERBATIM)

    set(${out_var} ${archive} PARENT_SCOPE)
endfunction()

# solewise_add_resources(<target> <symbol> <file> [<symbol> <file> ...]): a static library
# holding each file as SwBinaryData::<symbol> (bytes) and SwBinaryData::<symbol>Size.
function(solewise_add_resources target)
    set(args ${ARGN})
    list(LENGTH args count)
    math(EXPR odd "${count} % 2")
    if(count EQUAL 0 OR odd)
        message(FATAL_ERROR "solewise_add_resources needs pairs of a symbol and a file")
    endif()

    set(out_dir ${CMAKE_BINARY_DIR}/${target})
    set(manifest "")
    set(files "")
    math(EXPR last "${count} - 1")
    foreach(i RANGE 0 ${last} 2)
        math(EXPR j "${i} + 1")
        list(GET args ${i} symbol)
        list(GET args ${j} path)
        string(APPEND manifest "list(APPEND SYMBOLS \"${symbol}\")\nlist(APPEND FILES \"${path}\")\n")
        list(APPEND files ${path})
    endforeach()

    # Rewritten only when the list changes, so that the generated sources stay up to date.
    file(CONFIGURE OUTPUT ${out_dir}/manifest.cmake CONTENT "${manifest}")

    add_custom_command(
        OUTPUT ${out_dir}/SwBinaryData.h ${out_dir}/SwBinaryData.cpp
        COMMAND ${CMAKE_COMMAND} -DMANIFEST=${out_dir}/manifest.cmake -DOUT_DIR=${out_dir}
            -P ${CMAKE_SOURCE_DIR}/cmake/EmbedFiles.cmake
        DEPENDS ${files} ${out_dir}/manifest.cmake ${CMAKE_SOURCE_DIR}/cmake/EmbedFiles.cmake
        COMMENT "Embedding resources"
        VERBATIM)

    add_library(${target} STATIC ${out_dir}/SwBinaryData.cpp)
    target_include_directories(${target} PUBLIC ${out_dir})
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()
