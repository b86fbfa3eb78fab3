# The help books as built and the help window.
ped_add_test(test_help GUI TIMEOUT 300 SOURCES test_help.cpp windowtest.h LIBS pedshell Qt6::Help)
add_dependencies(test_help ped_help)
