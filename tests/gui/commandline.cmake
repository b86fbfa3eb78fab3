# Files named on the command line and handed to a running instance (runs the built programs).
ped_add_test(test_commandline GUI TIMEOUT 180 SOURCES test_commandline.cpp LIBS pedshell)
add_dependencies(test_commandline pedestrian pedestrian_en)
