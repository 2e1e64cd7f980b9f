# Tests of the backup program's controls (radio button, file list, combo box clearing and
# picking, directory dialog), against a small window built from brevoctl_form.json.
add_executable(brevoctl_ControlsTest
  ${CMAKE_CURRENT_LIST_DIR}/brevoctl_ControlsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/brevoctl_TestForm.h)
target_link_libraries(brevoctl_ControlsTest PRIVATE vndl_classlib Qt6::Test)
qt_add_resources(brevoctl_ControlsTest "brevoctl_forms" PREFIX "/"
  BASE ${CMAKE_CURRENT_LIST_DIR} FILES ${CMAKE_CURRENT_LIST_DIR}/brevoctl_form.json)
vndl_add_test(NAME brevoctl_Controls COMMAND brevoctl_ControlsTest)
