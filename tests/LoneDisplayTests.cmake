# Read by CTest after the discovered tests. Tests that read the screen's pixels or need the
# keyboard focus have the virtual display to themselves: the windows of tests running beside
# them, coming and going, would show in their pictures or take the focus. So do the modal
# dialog tests, some of which check what a dialog hears when its window is the program's only
# one: the windows of other tests make the X server send it events that would hide a fault.
# So do the tests of what the bridge does for a window that has the focus, and the zoom test,
# which waits for JUCE to let the zoomed window's picture go: the windows of other tests, coming
# and going over a window that covers the display, have it painted again.
# So do the tests that stop the window manager (in the middle of a slide), which would stop it
# for every other test's windows too, and the test that keeps every core busy.
foreach(test IN LISTS solewise_tests_TESTS solewise_engine_tests_TESTS)
    if(test MATCHES "^(WindowPicture|FileChooserTest|ModalDialogTest|RunningWindowInput|X11Bridge|X11WindowManagerProcess)\\."
       OR test MATCHES "^PreferencesFile\\.TheMainWindowStartsExactlyAtItsPlaceUnderLoad"
       OR test MATCHES "^PreferencesFile\\.TheMainWindowsPlaceOutlastsAZoom"
       OR test MATCHES "^ApplicationWindow\\.BroughtBack")
        set_tests_properties("${test}" PROPERTIES RUN_SERIAL TRUE)
    endif()
endforeach()
