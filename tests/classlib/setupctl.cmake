# Tests of the settings program's controls (notebook with pages, combo box, check box, group
# box), each against a small window built from setupctl_form.json.
foreach(name CheckBox ComboBox Notebook)
  add_executable(setupctl_${name}Test
    ${CMAKE_CURRENT_LIST_DIR}/setupctl_${name}Test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/setupctl_TestForm.h
    ${CMAKE_CURRENT_LIST_DIR}/setupctl_TestForm.cpp)
  target_link_libraries(setupctl_${name}Test PRIVATE classlib_test_support)
  qt_add_resources(setupctl_${name}Test "setupctl_${name}Test_forms" PREFIX "/"
    BASE ${CMAKE_CURRENT_LIST_DIR} FILES ${CMAKE_CURRENT_LIST_DIR}/setupctl_form.json)
  vndl_add_test(NAME setupctl_${name} COMMAND setupctl_${name}Test)
endforeach()
