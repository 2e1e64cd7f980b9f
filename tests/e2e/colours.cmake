# The fixed colours of every window of the programs, measured from the screen under Xvfb with no
# platform theme and under the gtk3 platform theme's dark Adwaita.
vndl_add_test(NAME colours_e2e
              COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/colours_e2e.sh ${VNDL_PROGRAM_DIR}
                      $<TARGET_FILE:galdur-ini-store>)
