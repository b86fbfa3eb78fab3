# The report commands: preview, print, print setup and export, printing for real into PDF files.
ped_add_test(test_report_output GUI TIMEOUT 400 SOURCES test_report_output.cpp windowtest.h LIBS pedshell)
# The delivered font configuration, as the programs use it: the reports' Kai face is AR PL UKai.
set_property(TEST test_report_output APPEND PROPERTY ENVIRONMENT "FONTCONFIG_FILE=${CMAKE_SOURCE_DIR}/data/fonts.conf")
