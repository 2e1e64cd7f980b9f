# run.sh from a folder of the user's: the programs work there, vndl-setup in the program
# directory.
vndl_add_test(NAME run_sh_e2e
              COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/run_sh_e2e.sh ${CMAKE_SOURCE_DIR}
                      ${VNDL_PROGRAM_DIR})
