# The start dialog and the recent-file list.
ped_add_test(recent_model SOURCES test_recent_model.cpp LIBS peddoc)
ped_add_test(recent_menu GUI SOURCES test_recent_menu.cpp test_start_support.h LIBS pedshell)
ped_add_test(start_dialog GUI SOURCES test_start.cpp test_start_support.h LIBS pedshell)
