# Read by CTest after the discovered tests. Tests that read the screen's pixels or need the
# keyboard focus have the virtual display to themselves: the windows of tests running beside
# them, coming and going, would show in their pictures or take the focus. So do the modal
# dialog tests, some of which check what a dialog hears when its window is the program's only
# one: the windows of other tests make the X server send it events that would hide a fault.
# So do the tests of the main window's place to the pixel, through zooms, iconifying and
# restarts: the window manager, busy with the windows of other tests, leaves a new window's
# first notices a request behind.
foreach(test IN LISTS solewise_tests_TESTS solewise_engine_tests_TESTS)
    if(test MATCHES "^(WindowPicture|FileChooserTest|ModalDialogTest|RunningWindowInput)\\."
       OR test MATCHES "^PreferencesFile\\.(TheMainWindow|AQuitAsSoonAsTheWindowIsUp)"
       OR test MATCHES "^ApplicationWindow\\.BroughtBack")
        set_tests_properties("${test}" PROPERTIES RUN_SERIAL TRUE)
    endif()
endforeach()
