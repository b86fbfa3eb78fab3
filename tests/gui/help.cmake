# The help books as built, the help window, and the about box.
ped_add_test(test_help GUI TIMEOUT 300 SOURCES test_help.cpp windowtest.h LIBS pedshell Qt6::Help)
add_dependencies(test_help ped_help)
ped_add_test(test_about GUI TIMEOUT 120 SOURCES test_about.cpp windowtest.h LIBS pedshell)
