# Read by CTest after the discovered tests. Tests that read the screen's pixels or need the
# keyboard focus have the virtual display to themselves: the windows of tests running beside
# them, coming and going, would show in their pictures or take the focus.
foreach(test IN LISTS solewise_tests_TESTS solewise_engine_tests_TESTS)
    if(test MATCHES "^(WindowPicture|FileChooserTest)\\.")
        set_tests_properties("${test}" PROPERTIES RUN_SERIAL TRUE)
    endif()
endforeach()
