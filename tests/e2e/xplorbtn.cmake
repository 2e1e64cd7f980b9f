# Kantil's flat button on a real screen: the pointer moved by xdotool under Xvfb.
if(TARGET kantil_xplorbtn_screen)
  vndl_add_test(NAME xplorbtn_e2e
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/xplorbtn_e2e.sh $<TARGET_FILE:kantil_xplorbtn_screen>)
endif()
