# tallowby_library(NAME DEPS dep...): one library from the .cpp files of the current folder.
# A folder without sources yet gives an interface library, so dependents link all the same.
function(tallowby_library name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(sources)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    endif()
endfunction()

# The shared corpus beside the source tree; a git worktree one folder further down
# (worktrees/<branch>) finds it one level up.
if(EXISTS "${PROJECT_SOURCE_DIR}/../shared/corpus"
   OR NOT EXISTS "${PROJECT_SOURCE_DIR}/../../shared/corpus")
    set(tallowby_default_corpus "${PROJECT_SOURCE_DIR}/../shared/corpus")
else()
    set(tallowby_default_corpus "${PROJECT_SOURCE_DIR}/../../shared/corpus")
endif()
set(TALLOWBY_CORPUS_DIR "${tallowby_default_corpus}" CACHE PATH "The shared corpus the tests read")

# tallowby_tests(PREFIX p LIBS lib... [QT]): one test program for each *_test.cpp of the
# current folder, named p_<file>. Test programs find the source tree and the shared corpus
# through TALLOWBY_SOURCE_DIR and TALLOWBY_CORPUS_DIR.
function(tallowby_tests)
    cmake_parse_arguments(ARG "QT" "PREFIX" "LIBS" ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
    file(GLOB support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_support.cpp)
    foreach(test_source ${tests})
        get_filename_component(stem ${test_source} NAME_WE)
        set(target ${ARG_PREFIX}_${stem})
        add_executable(${target} ${test_source} ${support})
        target_link_libraries(${target} PRIVATE ${ARG_LIBS} tallowby_test_support GTest::gtest GTest::gmock)
        if(NOT ARG_QT)
            target_link_libraries(${target} PRIVATE GTest::gtest_main)
        endif()
        target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
        target_compile_definitions(${target} PRIVATE
            TALLOWBY_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
            TALLOWBY_CORPUS_DIR="${TALLOWBY_CORPUS_DIR}")
        add_test(NAME ${target} COMMAND ${target})
        set_tests_properties(${target} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endforeach()
endfunction()
