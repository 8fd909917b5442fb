# kv_add_test(<name> SOURCES <files...> LIBS <targets...>)
# A QTest executable registered in CTest. Each test runs in a working folder of its own
# under the build tree, under the offscreen platform, with its own temporary folder.
function(kv_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
    set(work ${CMAKE_BINARY_DIR}/testwork/${name})
    file(MAKE_DIRECTORY ${work}/tmp)
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${work})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TMPDIR=${work}/tmp;KV_SOURCE_DIR=${CMAKE_SOURCE_DIR};KV_BINARY_DIR=${CMAKE_BINARY_DIR}"
        TIMEOUT 600)
endfunction()
