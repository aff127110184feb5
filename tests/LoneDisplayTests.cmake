# Read by CTest after the discovered tests. Tests that read the screen's pixels or need the
# keyboard focus have the virtual display to themselves: the windows of tests running beside
# them, coming and going, would show in their pictures or take the focus. So do the modal
# dialog tests, some of which check what a dialog hears when its window is the program's only
# one: the windows of other tests make the X server send it events that would hide a fault.
foreach(test IN LISTS solewise_tests_TESTS solewise_engine_tests_TESTS)
    if(test MATCHES "^(WindowPicture|FileChooserTest|ModalDialogTest|RunningWindowInput)\\.")
        set_tests_properties("${test}" PROPERTIES RUN_SERIAL TRUE)
    endif()
endforeach()
