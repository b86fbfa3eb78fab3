# The Edit menu and its tool buttons on the analysis windows.
ped_add_test(test_edit GUI TIMEOUT 300 SOURCES test_edit.cpp windowtest.h LIBS pedshell)
